#pragma once
// Text controls: label, value pane, edit (also the masked password edits), memo.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/controls.h"

namespace qv {

// A static text: Caption is the text. Labels of the window carry the other language in Hint.
class Label : public Control {
 public:
  explicit Label(const ControlInit& init) : Control(init, ControlClass::Label) {}
};

// A read-only status pane beside a track bar; Caption is the value shown, Hint its ValueKind.
class ValuePane : public Control {
 public:
  explicit ValuePane(const ControlInit& init) : Control(init, ControlClass::ValuePane) {}
};

// A single-line text entry.
// - SetText from code runs OnChange when the text changes.
// - UserClick: takes the focus (OnExit of the old control, OnEnter of this one), then OnClick.
// - UserKeyDown(key): runs OnKeyDown with the virtual key code (37..40 the arrows), which the
//   handler may change; returns it. Keys are never consumed by the edit itself.
// - UserKeyPress(ch): runs OnKeyPress with the character (8 backspace, 13 Enter), which the handler
//   may set to 0 to discard it; a character that survives edits the text at its end (backspace
//   removes the last character, Enter and other control characters insert nothing, a printable
//   character is appended unless the edit is read-only or MaxLength characters long) and runs
//   OnChange when the text changed. Returns the character after the handler (0 when ignored).
// - UserSetText: the view's own editing produced this text; refused when read-only, cut to
//   MaxLength, runs OnChange when it differs.
class Edit : public Control {
 public:
  explicit Edit(const ControlInit& init) : Control(init, ControlClass::Edit) {}
  bool CanFocus() const override { return true; }

  const std::string& Text() const { return text_; }
  void SetText(const std::string& text);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool on);
  // Characters the user may type, 0 for no limit (code may set any text).
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int n) { maxLength_ = n < 0 ? 0 : n; }
  // Character shown in place of each typed one (masked password edits), 0 for none.
  char32_t PasswordChar() const { return passwordChar_; }
  void SetPasswordChar(char32_t c);

  void UserClick();
  int UserKeyDown(int key);
  char32_t UserKeyPress(char32_t ch);
  void UserSetText(const std::string& text);

  std::function<void(Edit&)> OnChange;
  std::function<void(Edit&)> OnClick;
  std::function<void(Edit&, int& key)> OnKeyDown;
  std::function<void(Edit&, char32_t& ch)> OnKeyPress;

 private:
  void ChangeText(const std::string& text);
  std::string text_;
  bool readOnly_ = false;
  int maxLength_ = 0;
  char32_t passwordChar_ = 0;
};

// A multi-line text, filled by code (debug and file buffers). It keeps the newest lines only: at
// least LineLimit of them, and never more than LineLimit + TrimStep (the oldest go TrimStep at a
// time, so that adding a line stays cheap however long the memo has run).
class Memo : public Control {
 public:
  static constexpr std::size_t LineLimit = 5000;
  static constexpr std::size_t TrimStep = 500;

  explicit Memo(const ControlInit& init) : Control(init, ControlClass::Memo) {}
  bool CanFocus() const override { return true; }
  const std::vector<std::string>& Lines() const { return lines_; }
  void SetLines(std::vector<std::string> lines);
  void AddLine(const std::string& line);
  void ClearLines() { SetLines({}); }

  // For a view that appends rather than rewrites: Revision changes with every SetLines that
  // changes the lines; Appended counts the lines added since (including any trimmed since).
  std::uint64_t Revision() const { return revision_; }
  std::uint64_t Appended() const { return appended_; }

 private:
  void Trim();

  std::vector<std::string> lines_;
  std::uint64_t revision_ = 0;
  std::uint64_t appended_ = 0;
};

// Number of characters (code points) of a UTF-8 text.
int Utf8Length(const std::string& text);
// The first n characters of a UTF-8 text.
std::string Utf8Prefix(const std::string& text, int n);

}  // namespace qv
