// The two buttons above the graph: the whole-EQ bypass and the EQ reset.
#include <string>

#include "ui/eq_edit.h"

namespace qv {

namespace {

constexpr const char* ResetQuestionChinese = "重置所有EQ参数?";
constexpr const char* ResetQuestionEnglish = "Reset all EQ parameters?";
constexpr const char* ConfirmCaption = "Confirm";

}  // namespace

bool EqEditor::MusicLocked() const {
  return ctx_.model.CurrentEqChannel <= ChMusic && ctx_.model.Word(ManualModeCode) == 0;
}

void EqEditor::BypassClick(BitmapButton& button) {
  // In automatic mode the device owns the music EQ; a refresh (NoSend set) always passes.
  if (MusicLocked() && !window_.NoSend()) return;
  const ParamCode code = ResolveCode(ctx_.model, button.Tag());
  if (!ValidCode(code)) return;
  if (Control* music = ctx_.form.Find("MusEQAllPassBtn"))
    music->SetVisible(window_.CurrentPage() == 0);

  // The button keeps its state as "0" or "1" in its Hint; a click flips it and its face.
  const int value = button.Hint() == "0" ? 1 : 0;
  button.SetHint(std::to_string(value));
  button.SetFace(value ? ButtonFace::Down : ButtonFace::Up);

  const int channel = ChannelOf(code);
  state_.EqBypassFlags[static_cast<std::size_t>(channel)] = value;
  ctx_.link.SendParam(code, value);

  const bool pass = state_.EqBypassFlags[static_cast<std::size_t>(channel)] != 0;
  if (Control* label = ctx_.form.Find("EQPassLabel")) label->SetVisible(pass);
  graph_.Scene().passLabel.visible = pass;
}

void EqEditor::ResetClick() {
  if (MusicLocked()) return;
  const std::string question =
      window_.UiLanguage() == 1 ? ResetQuestionChinese : ResetQuestionEnglish;
  if (window_.NonChineseLocale() &&
      ctx_.dialogs.MessageBox(question, ConfirmCaption, BoxButtons::YesNo) != BoxAnswer::Yes) {
    return;
  }
  // The edit the user had selected shows its new value and its band becomes the last edit again.
  Edit* current = ctx_.CurrentEdit;
  ResetEq(ctx_.model, ctx_.model.CurrentEqChannel);
  if (current && !IsPlaceholder(current)) SelectEdit(*current);
}

}  // namespace qv
