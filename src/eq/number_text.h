#pragma once
// Number texts of the EQ graph: "." is the decimal separator whatever the locale.
#include <optional>
#include <string>
#include <string_view>

namespace qv {

// A decimal number with optional sign, fraction and exponent, surrounded by optional spaces.
// Nothing for any other text, and for values that are not finite.
std::optional<double> ParseFloatText(std::string_view text);

// At least one integer digit and exactly `decimals` decimals ("#0.0", "#0.00"), halves rounded
// away from zero.
std::string FormatFixed(double value, int decimals);

}  // namespace qv
