// The band and filter edits, the mouse wheel and the common EQ track bars.
#include <optional>
#include <string>

#include "model/value_number.h"
#include "model/value_tables.h"
#include "ui/eq_edit.h"
#include "ui/value_display.h"
#include "ui/value_entry.h"

namespace qv {

namespace {

bool PassesFilter(char32_t ch) {
  return ch == CharBackspace || ch == CharEnter || ch == U'-' || ch == U'.' ||
         (ch >= U'0' && ch <= U'9');
}

// Restores a flag when the scope ends.
class NoSendScope {
 public:
  explicit NoSendScope(EqEditWindow& w) : w_(w), before_(w.NoSend()) { w_.SetNoSend(true); }
  ~NoSendScope() { w_.SetNoSend(before_); }
  NoSendScope(const NoSendScope&) = delete;
  NoSendScope& operator=(const NoSendScope&) = delete;

 private:
  EqEditWindow& w_;
  bool before_;
};

}  // namespace

EqEditor::EqEditor(ValueContext& ctx, EqGraph& graph, EqEditWindow& window, EqEditState& state)
    : ctx_(ctx), graph_(graph), window_(window), state_(state) {}

Edit* EqEditor::PrimaryEdit(ParamCode code) const {
  return As<Edit>(ctx_.host.PrimaryControl(code));
}

std::optional<std::string> EqEditor::StoredText(const Edit& edit) const {
  const std::optional<int> kind = ParseKindHint(edit.Hint());
  if (!kind || edit.Hint().empty()) return std::nullopt;
  const ParamCode code = ResolveCode(ctx_.model, edit.Tag());
  if (!ValidCode(code)) return std::nullopt;
  const KindInput in{
      .step = StepNone, .origin = UserOrigin, .qLimit = QIndexMax, .word = ctx_.model.Word(code)};
  return ConvertKind(*kind, ctx_.model.Value(code), in).text;
}

void EqEditor::SelectEdit(Control& edit) {
  Edit* c = PrimaryEdit(edit.Tag());
  if (!c) return;
  state_.BandEditSelected = true;
  // The focus moves first, so that leaving the previous edit commits that edit's own text.
  c->SetFocus();
  ctx_.CurrentEdit = c;
  ctx_.LastGoodText = c->Text();
  // Re-read and re-format the edit and record its band as the last edit; nothing is sent.
  NoSendScope quiet(window_);
  CommitEntry(ctx_, StepNone);
}

void EqEditor::LeaveEdit(Edit&) {
  Edit* current = ctx_.CurrentEdit;
  if (!current) return;
  if (current->Text().empty()) {
    // The text of the stored value: a drag or a common bar may have changed it since the edit's
    // text was last accepted.
    current->SetText(StoredText(*current).value_or(ctx_.LastGoodText));
    return;
  }
  // Text that already shows the stored value has nothing to commit: no frame for an unchanged
  // value.
  if (!IsPlaceholder(current) && StoredText(*current) == current->Text()) return;
  CommitEntry(ctx_, StepNone);
}

void EqEditor::EditKeyDown(Edit&, int& key) {
  if (key == KeyUp || key == KeyRight) {
    CommitEntry(ctx_, StepUp);
  } else if (key == KeyDown || key == KeyLeft) {
    CommitEntry(ctx_, StepDown);
  }
}

void EqEditor::EditKeyPress(Edit& edit, char32_t& ch) {
  if (ctx_.CurrentEdit != &edit) {
    // Typing into an edit that was not current (reached without a click): a rejected entry falls
    // back to this edit's own value, not to the text of the edit that was current.
    ctx_.CurrentEdit = &edit;
    ctx_.LastGoodText = StoredText(edit).value_or(edit.Text());
  }
  if (!PassesFilter(ch)) {
    ch = 0;
    return;
  }
  if (ch == CharEnter) LeaveEdit(edit);
}

// The wheel steps only an edit the user can see and change: one on the EQ page or the effect page
// that is shown, and that is not locked (the music EQ in automatic mode). Anything else (the system
// page, a band of a hidden page, a locked band) keeps the wheel's default handling.
bool EqEditor::WheelTargetsCurrentEdit() const {
  const int page = window_.CurrentPage();
  if (page != 0 && page != 1) return false;
  const Edit* edit = ctx_.CurrentEdit;
  return edit && !IsPlaceholder(edit) && edit->Showing() && edit->EffectivelyEnabled();
}

void EqEditor::MouseWheel(int delta, bool& handled) {
  if (!state_.BandEditSelected || !WheelTargetsCurrentEdit()) return;
  if (delta > 0) {
    CommitEntry(ctx_, StepUp);
  } else if (delta < 0) {
    CommitEntry(ctx_, StepDown);
  }
  handled = true;
}

void EqEditor::CommonBarChange(TrackBar& bar) {
  if (ctx_.SuppressEvents) return;
  Edit* edit = PrimaryEdit(bar.Tag());
  if (!edit) return;
  ctx_.CurrentEdit = edit;
  FormatValue(ctx_, *edit, StepNone, UserOrigin, bar.Position());
  // The edit now shows the accepted value: a rejected entry falls back to it.
  ctx_.LastGoodText = edit->Text();
}

}  // namespace qv
