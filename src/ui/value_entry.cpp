#include "ui/value_entry.h"

#include <optional>

#include "model/value_number.h"
#include "ui/value_display.h"

namespace qv {

void CommitEntry(ValueContext& ctx, int step) {
  Edit* edit = ctx.CurrentEdit;
  if (!edit || IsPlaceholder(edit)) return;
  const std::string typed = DigitsOnly(edit->Text());
  const std::optional<double> number = typed.empty() ? std::nullopt : ParseNumber(typed);
  if (!number) {
    edit->SetText(ctx.LastGoodText);
    return;
  }
  if (edit->Hint().empty()) {
    ctx.dialogs.ShowMessage("error");
    edit->SetText(ctx.LastGoodText);
    return;
  }
  const std::optional<int> kind = ParseKindHint(edit->Hint());
  if (!kind) {
    edit->SetText(ctx.LastGoodText);
    return;
  }
  FormatValue(ctx, *edit, step, UserOrigin, ParseEntry(*kind, *number));
  ctx.LastGoodText = edit->Text();
}

}  // namespace qv
