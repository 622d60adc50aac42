#include "ui/value_entry.h"

#include <optional>

#include "model/value_tables.h"
#include "ui/value_display.h"
#include "ui/value_number.h"

namespace qv {

namespace {

constexpr double GainZero = 30;  // kind 3: position = (dB + 30) * 5
constexpr double GainSteps = 5;
constexpr double LevelZero = 25;  // kind 15: position = dB + 25

}  // namespace

double ParseEntry(int kind, double number) {
  switch (kind) {
    case 3:
      return NearestInt((number + GainZero) * GainSteps);
    case 4:
    case 5:
      return QIndexFor(number);
    case 15:
      return NearestInt(number + LevelZero);
    default:
      return number;
  }
}

std::string DigitsOnly(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '-' || c == '.' || (c >= '0' && c <= '9')) out += c;
  }
  return out;
}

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
