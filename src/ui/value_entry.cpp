/*
 * Takes typed text to a stored value. CommitEntry reduces the text to a number, lets ParseEntry
 * turn it into a position of the edit's kind, and hands that to FormatValue as a user's change.
 * LastGoodText is what a refused entry falls back to, and an accepted one renews it.
 */
#include "ui/value_entry.h"

#include <optional>
#include <string>

#include "model/value_convert.h"
#include "model/value_kinds.h"
#include "model/value_number.h"
#include "ui/value_display.h"

namespace qv {

std::string RefusedEntryText(int kind, bool chinese) {
  std::string range;
  // The limits go through ConvertKind like a shown value, so the message words them as that
  // conversion does; a kind that is not found leaves the range out.
  if (const std::optional<KindSpec> found = FindKind(kind)) {
    const KindInput in{.step = StepNone, .origin = RefreshOrigin};
    const KindResult lo = ConvertKind(kind, found->min, in);
    const KindResult hi = ConvertKind(kind, found->max, in);
    if (lo.text && hi.text)
      range = chinese ? "（" + *lo.text + " 至 " + *hi.text + "）"
                      : " from " + *lo.text + " to " + *hi.text;
  }
  return chinese ? "请输入一个数值" + range + "!" : "Enter a number" + range + "!";
}

void CommitEntry(ValueContext& ctx, int step) {
  Edit* edit = ctx.CurrentEdit;
  if (!edit || IsPlaceholder(edit)) return;
  const std::string typed = DigitsOnly(edit->Text());
  const std::optional<double> number = typed.empty() ? std::nullopt : ParseNumber(typed);
  if (!number) {
    // The accepted value comes back, and the user learns why the entry was not taken.
    edit->SetText(ctx.LastGoodText);
    const std::optional<int> kind = ParseKindHint(edit->Hint());
    ctx.dialogs.ShowMessage(RefusedEntryText(kind.value_or(-1), ctx.host.Chinese()));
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
  // Read back after FormatValue, so a text it rewrote is kept as rewritten, not as typed.
  ctx.LastGoodText = edit->Text();
}

}  // namespace qv
