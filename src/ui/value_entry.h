#pragma once
// Value entry: the text typed into an EQ edit, reduced to a number, converted to a position and
// handed to FormatValue.
#include "model/value_convert.h"
#include "ui/value_context.h"

namespace qv {

// Applies the typed text of CurrentEdit with a step (0, 1 up, 11 down). Text without a number, or
// an edit without a kind ("error" is shown), puts LastGoodText back and stores nothing.
void CommitEntry(ValueContext& ctx, int step);

}  // namespace qv
