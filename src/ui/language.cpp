#include "ui/language.h"

#include <string>
#include <vector>

#include "model/param_items.h"
#include "ui/channel_refresh.h"
#include "ui/form_texts.h"
#include "ui/main_window.h"

namespace qv {

namespace {

constexpr const char *LanguageButton = "AdvGlassButton2";
// A combo box with this Hint is an EQ band type box.
constexpr const char *BandTypeHint = "1";

void Exchange(Control &c) {
  const std::string caption = c.Caption();
  c.SetCaption(c.Hint());
  c.SetHint(caption);
}

template <std::size_t N>
void Relabel(ComboBox &box, const std::array<std::string_view, N> &items) {
  const int index = box.ItemIndex();
  box.ClearItems();
  for (std::string_view item : items) box.AddItem(std::string(item));
  box.SetItemIndex(index);
}

// Other boxes whose items are words rather than numbers, relabelled the same
// way.
struct BilingualItems {
  const char *box;
  std::array<std::string_view, 2> chinese, english;
};
constexpr std::array<BilingualItems, 3> WordBoxes{{
    {"EchoATypeBox", EchoTypeItems, EchoTypeItemsEnglish},
    {"SysEchoIOBox", EffectGainItems, EffectGainItemsEnglish},
    {"SysRvbIOBox", EffectGainItems, EffectGainItemsEnglish},
}};

// Exchanges or relabels one control by the first rule that matches it.
void SwitchControl(Control &c, bool chinese) {
  switch (c.Class()) {
    case ControlClass::Label:
    case ControlClass::MenuItem:
      if (!c.Hint().empty()) Exchange(c);
      break;
    case ControlClass::PushButton:
      Exchange(c);
      break;
    case ControlClass::GlassButton:
      // The phase and mute switches keep their one-digit Hint.
      if (Utf8Length(c.Hint()) > 1) Exchange(c);
      break;
    case ControlClass::ComboBox:
      if (c.Hint() == BandTypeHint) {
        Relabel(*As<ComboBox>(&c), chinese ? BandTypeChinese : BandTypeEnglish);
      } else {
        for (const BilingualItems &b : WordBoxes)
          if (c.Name() == b.box) Relabel(*As<ComboBox>(&c), chinese ? b.chinese : b.english);
      }
      break;
    default:
      break;
  }
}

void SetFixedTexts(MainWindow &w, bool chinese) {
  for (std::size_t tag = 0; tag < w.map.PageButtons.size(); ++tag) {
    const PageButtonSpec &entry = PageButtonSpecs[tag];
    Control *button = w.map.PageButtons[tag];
    if (!button) button = w.form.Find(std::string(entry.name));
    if (button) button->SetCaption(std::string(chinese ? entry.chinese : entry.english));
  }
  for (const FixedText &t : FixedTexts) {
    if (Control *c = w.form.Find(std::string(t.control)))
      c->SetCaption(std::string(chinese ? t.chinese : t.english));
  }
  if (w.WindowShown) {
    // The status window's wait sentence; the status window shows it the next
    // time it appears.
    w.link.LanguageChanged();
  }
}

}  // namespace

void ApplyLanguage(MainWindow &w, int language) {
  if (language == w.UiLanguage) return;
  w.UiLanguage = language;
  if (Control *button = w.form.Find(LanguageButton)) button->SetTag(language);

  const bool chinese = language == LanguageChinese;
  // Handlers may add controls to the form; walk the ones there now.
  const std::vector<Control *> controls = w.form.Controls();
  for (Control *c : controls) SwitchControl(*c, chinese);
  SetFixedTexts(w, chinese);
  WriteChannelCaption(w);
  if (w.OnLanguageApplied) {
    auto applied = w.OnLanguageApplied;
    applied();
  }
}

void ToggleLanguage(MainWindow &w) {
  Control *button = w.form.Find(LanguageButton);
  if (!button) return;
  button->SetTag(1 - button->Tag());
  ApplyLanguage(w, button->Tag());
}

void AttachLanguageButton(MainWindow &w) {
  if (auto *button = w.form.Find<GlassButton>(LanguageButton))
    button->OnClick = [&w](GlassButton &) { ToggleLanguage(w); };
}

}  // namespace qv
