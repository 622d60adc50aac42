/*
 * Works on UTF-8 text by code point and applies edits to a single-line entry and a bounded list of
 * lines. Text set from code, typed characters and whole texts from the view all end in ChangeText,
 * which stores a differing text, notifies observers and then runs OnChange. The user paths check
 * read-only and the length limit before that point, so code is not bound by them. The memo keeps a
 * revision and an append count that let a view tell a rewrite from growth.
 */
#include "platform/controls_text.h"

#include <utility>

namespace qv {

namespace {
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Does no range check of its own; UserKeyPress passes it only characters that Printable accepts.
// U+20AC takes the three-byte branch and becomes E2 82 AC.
void AppendUtf8(std::string& s, char32_t c) {
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Continuation bytes go first, then the lead byte: E2 82 AC loses AC, 82 and finally E2. An empty
// text stays empty.
void DropLastUtf8(std::string& s) {
  while (!s.empty() && IsContinuation(static_cast<unsigned char>(s.back()))) s.pop_back();
  if (!s.empty()) s.pop_back();
}

// Surrogates and values above 0x10FFFF have no valid UTF-8 form, so they must be stopped here.
bool Printable(char32_t c) {
  return c >= 0x20 && c != 0x7F && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
}
}  // namespace

int Utf8Length(const std::string& text) {
  int n = 0;
  for (unsigned char c : text)
    if (!IsContinuation(c)) ++n;
  return n;
}

std::string Utf8Prefix(const std::string& text, int n) {
  int seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!IsContinuation(static_cast<unsigned char>(text[i]))) {
      // The cut falls just before the lead byte of character n + 1, so no character is split: C3
      // A9 61 with n = 1 gives C3 A9.
      if (seen == n) return text.substr(0, i);
      ++seen;
    }
  }
  return text;
}

void Edit::SetText(const std::string& text) { ChangeText(text); }

void Edit::ChangeText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  Notify(Property::Text);
  Fire(OnChange, *this);
}

void Edit::SetReadOnly(bool on) {
  if (on == readOnly_) return;
  readOnly_ = on;
  Notify(Property::ReadOnly);
}

void Edit::SetPasswordChar(char32_t c) {
  if (c == passwordChar_) return;
  passwordChar_ = c;
  Notify(Property::Text);
}

void Edit::UserClick() {
  const UserActionScope userAction(OwnerForm(), this, UserAction::Click);
  if (!AcceptsUserInput()) return;
  SetFocus();
  Fire(OnClick, *this);
}

int Edit::UserKeyDown(int key) {
  const UserActionScope userAction(OwnerForm(), this, UserAction::Key);
  if (!AcceptsUserInput()) return 0;
  Fire(OnKeyDown, *this, key);
  return key;
}

char32_t Edit::UserKeyPress(char32_t ch) {
  const UserActionScope userAction(OwnerForm(), this, UserAction::Key);
  if (!AcceptsUserInput()) return 0;
  Fire(OnKeyPress, *this, ch);
  // The read-only flag and the text are read after the handler has run, so changes it made to
  // either take effect for this same key.
  if (ch == 0 || readOnly_) return ch;
  std::string next = text_;
  if (ch == 8) {
    DropLastUtf8(next);
  } else if (Printable(ch) && (maxLength_ == 0 || Utf8Length(text_) < maxLength_)) {
    AppendUtf8(next, ch);
  }
  ChangeText(next);
  return ch;
}

void Edit::UserSetText(const std::string& text) {
  const UserActionScope userAction(OwnerForm(), this, UserAction::Text);
  if (!AcceptsUserInput() || readOnly_) return;
  ChangeText(maxLength_ > 0 ? Utf8Prefix(text, maxLength_) : text);
}

void Memo::SetLines(std::vector<std::string> lines) {
  if (lines.size() > LineLimit)
    lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(LineLimit));
  // Compared after the cut to LineLimit, so an overlong list whose newest lines equal the current
  // ones counts as no change.
  if (lines == lines_) return;
  lines_ = std::move(lines);
  ++revision_;
  appended_ = 0;
  Notify(Property::Lines);
}

void Memo::AddLine(const std::string& line) {
  lines_.push_back(line);
  ++appended_;
  Trim();
  Notify(Property::Lines);
}

void Memo::Trim() {
  // Nothing happens up to 5500 lines; the 5501st makes the erase drop 501 and leave 5000.
  if (lines_.size() <= LineLimit + TrimStep) return;
  lines_.erase(lines_.begin(), lines_.end() - static_cast<std::ptrdiff_t>(LineLimit));
}

}  // namespace qv
