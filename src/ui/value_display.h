#pragma once
// Value display: a position shown by a control's ValueKind, held in the kind's range, stored and,
// for the user's changes, sent.
#include "model/value_convert.h"
#include "platform/controls.h"
#include "ui/value_context.h"

namespace qv {

// Shows x on control by its kind, moves the bound track bar, stores and (UserOrigin) sends.
// Does nothing for the placeholder edit, for a pane of kind 5 or less, for a combo box with an
// empty Hint, for a Hint that is no number, and for any other class of control.
void FormatValue(ValueContext& ctx, Control& control, int step, int origin, double x);

}  // namespace qv
