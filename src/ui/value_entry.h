#pragma once
// Value entry: the text typed into an EQ edit, reduced to a number, converted to a position and
// handed to FormatValue.
#include <string>
#include <string_view>

#include "ui/value_context.h"

namespace qv {

// The position of a typed number for a kind: gains in dB (3) and compressor levels (15) to their
// positions (nearest, ties to even), Q values (4, 5) to the smallest table index not below them;
// every other kind takes the number as it is (the frequency kinds take hertz).
double ParseEntry(int kind, double number);

// The characters "-", "." and "0".."9" of text, in order.
std::string DigitsOnly(std::string_view text);

// Applies the typed text of CurrentEdit with a step (0, 1 up, 11 down). Text without a number, or
// an edit without a kind ("error" is shown), puts LastGoodText back and stores nothing.
void CommitEntry(ValueContext& ctx, int step);

}  // namespace qv
