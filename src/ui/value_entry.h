#pragma once
// Value entry: the text typed into an EQ edit, reduced to a number, converted to a position and
// handed to FormatValue.
#include "model/value_convert.h"
#include "ui/value_context.h"

namespace qv {

// What a refused entry of a kind shows: that a number is wanted, and its range when the kind has
// one ("Enter a number from 20Hz to 20000Hz!").
std::string RefusedEntryText(int kind, bool chinese);

// Applies the typed text of CurrentEdit with a step (0, 1 up, 11 down). Text without a number puts
// LastGoodText back, stores nothing and says why (RefusedEntryText); an edit without a kind
// ("error" is shown) puts LastGoodText back as well.
void CommitEntry(ValueContext& ctx, int step);

}  // namespace qv
