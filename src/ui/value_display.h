#pragma once
// Value display: a position shown by a control's ValueKind, held in the kind's range, stored and,
// for the user's changes, sent.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/controls.h"
#include "ui/value_context.h"

namespace qv {

// What a conversion needs beyond the position.
struct KindInput {
  int step = StepNone;
  int origin = UserOrigin;
  int qLimit = 109;       // kind 4: 109 for a parametric or allpass band, 30 otherwise
  std::int32_t word = 0;  // kinds 4 and 5 refreshed: the device word of the code
};

struct KindResult {
  bool known = false;               // the kind is in the table
  std::optional<std::string> text;  // what the control shows; nothing: left as it is
  double held = 0;                  // the position after stepping and holding in range
  int stored = 0;                   // the position stored and sent
};

// The conversion of one position by one kind, without any control.
KindResult ConvertKind(int kind, double x, const KindInput& in = {});

// A Q position as text: its QTable entry, or the number itself outside the table (a device word
// above 109 must not index past it).
std::string QText(int index);

// Shows x on control by its kind, moves the bound track bar, stores and (UserOrigin) sends.
// Does nothing for the placeholder edit, for a pane of kind 5 or less, for a combo box with an
// empty Hint, for a Hint that is no number, and for any other class of control.
void FormatValue(ValueContext& ctx, Control& control, int step, int origin, double x);

}  // namespace qv
