#pragma once
// Number texts of the value display and entry. "." is the decimal separator whatever the locale:
// nothing here goes through the C locale (no printf, no strtod).
#include <optional>
#include <string>
#include <string_view>

namespace qv {

// The "#0" (decimals 0) and "#0.0" (decimals 1) patterns: at least one integer digit, exactly
// `decimals` decimals, halves rounded away from zero on the value's 15 significant digits, a
// minus sign for values that are negative after rounding. Not finite: "0".
std::string FormatPattern(double value, int decimals);

// A typed decimal number: an optional "-", digits with at most one ".", at least one digit
// ("12", "-3.5", ".5", "5."). Anything else, "-", "1.2.3" and the empty text give nothing.
std::optional<double> ParseNumber(std::string_view text);

// A Hint read as a ValueKind: a decimal integer with an optional sign, spaces around allowed;
// the empty (or blank) Hint is kind 0. Nothing for any other text.
std::optional<int> ParseKindHint(std::string_view hint);

// Truncation toward zero and nearest with ties to even, held inside +-1e9 (NaN gives 0), so that
// a wild position never converts with undefined behaviour.
int TruncToInt(double v);
int NearestInt(double v);

}  // namespace qv
