#pragma once
// Texts that exist in two languages. A label or menu item shows one language in its caption and
// keeps the other in its hint; the language switch of the main window exchanges the two.
#include <string>
#include <utility>

#include "platform/controls.h"

namespace qv {

enum class ComponentKind { Label, MenuItem, Other };

// The part of a window component that carries a bilingual text: a control of a form (ControlText)
// or a component that only remembers its texts (TextLabel), as the link and the tools hold.
class TextComponent {
 public:
  virtual ~TextComponent() = default;
  virtual ComponentKind Kind() const = 0;
  virtual std::string Caption() const = 0;
  virtual void SetCaption(const std::string& text) = 0;
  virtual std::string Hint() const = 0;
  virtual void SetHint(const std::string& text) = 0;
};

// A component that only remembers its caption and hint.
class TextLabel : public TextComponent {
 public:
  explicit TextLabel(ComponentKind kind = ComponentKind::Label, std::string caption = {},
                     std::string hint = {})
      : kind_(kind), caption_(std::move(caption)), hint_(std::move(hint)) {}
  ComponentKind Kind() const override { return kind_; }
  std::string Caption() const override { return caption_; }
  void SetCaption(const std::string& text) override { caption_ = text; }
  std::string Hint() const override { return hint_; }
  void SetHint(const std::string& text) override { hint_ = text; }

 private:
  ComponentKind kind_;
  std::string caption_;
  std::string hint_;
};

// A control of a form seen as a text component: labels and menu items are what they are, every
// other class is Other.
class ControlText : public TextComponent {
 public:
  explicit ControlText(Control& control) : c_(control) {}
  ComponentKind Kind() const override;
  std::string Caption() const override { return c_.Caption(); }
  void SetCaption(const std::string& text) override { c_.SetCaption(text); }
  std::string Hint() const override { return c_.Hint(); }
  void SetHint(const std::string& text) override { c_.SetHint(text); }

 private:
  Control& c_;
};

// language 1 shows the Chinese text and keeps the English one in the hint; any other value the
// reverse. Components other than labels and menu items are left unchanged.
void SetBilingualText(TextComponent& component, int language, const std::string& english,
                      const std::string& chinese);

// The same for a control of a form.
inline void SetBilingualText(Control& control, int language, const std::string& english,
                             const std::string& chinese) {
  ControlText text(control);
  SetBilingualText(text, language, english, chinese);
}

}  // namespace qv
