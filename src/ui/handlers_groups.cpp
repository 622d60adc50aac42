// The output group boxes and the copy buttons, each behind a question on a non-Chinese locale.
#include <string>

#include "ui/channel_refresh.h"
#include "ui/handlers_params.h"
#include "ui/main_window.h"
#include "ui/navigation.h"

namespace qv {

namespace {

// The text a part of a copy question shows: a label's caption, a box's selected item.
std::string PartText(const Control* c) {
  if (!c) return {};
  if (auto* box = dynamic_cast<const ComboBox*>(c)) return box->Text();
  return c->Caption();
}

bool Confirmed(MainWindow& w, const std::string& question) {
  if (w.NonChineseLocale != 1) return true;
  return w.dialogs.MessageBox(question, std::string(QuestionCaption), BoxButtons::YesNo) ==
         BoxAnswer::Yes;
}

}  // namespace

void ParamHandlers::Chn1LinkBoxChange(ComboBox& box) {
  const ParamCode code = box.Tag();
  const int value = box.ItemIndex();
  const std::string group = std::to_string(value + 1);
  const std::string text =
      w_.UiLanguage == 1 ? "确定选择:编组" + group : "Sure to select group " + group;
  if (Confirmed(w_, text + " ?"))
    w_.link.SendParam(code, value);
  else
    box.SetItemIndex(w_.model.Value(code));

  // Outputs whose group changed now show their new group leader's EQ.
  RefreshChannel(w_, w_.model.CurrentEqChannel);
  if (w_.CurrentPage != SystemPage) SelectFirstBand();
}

void ParamHandlers::SelectFirstBand() {
  const int ch = w_.model.CurrentEqChannel;
  if (!ValidChannel(ch)) return;
  auto* edit = As<Edit>(w_.map.Primary(MakeCode(ch, EqStart[static_cast<std::size_t>(ch)] + 1)));
  if (edit && edit != w_.map.Example) w_.eqEditor.SelectEdit(*edit);
}

void ParamHandlers::MicCopyBtnClick(GlassButton& button) {
  const CopyQuestion* question = nullptr;
  for (const CopyQuestion& q : CopyQuestions)
    if (q.button == button.Name()) question = &q;
  if (!question) return;

  std::string text;
  for (std::string_view part : question->parts) text += PartText(w_.form.Find(std::string(part)));
  if (!Confirmed(w_, text)) return;

  const auto* from = w_.form.Find<ComboBox>(std::string(question->parts[1]));
  const auto* type = w_.form.Find<ComboBox>(std::string(question->parts[3]));
  const auto* to = w_.form.Find<ComboBox>(std::string(question->parts[5]));
  if (!from || !type || !to) return;
  const std::optional<int> source = SelectedNumber(*from);
  const std::optional<int> target = SelectedNumber(*to);
  const int mode = type->ItemIndex();
  // Nothing is copied without a channel on both sides and a copy type chosen.
  if (!source || !target || (mode != 0 && mode != 1)) return;
  CopyChannel(w_.model, *source, *target, mode);
  RefreshChannel(w_, w_.model.CurrentEqChannel);
}

}  // namespace qv
