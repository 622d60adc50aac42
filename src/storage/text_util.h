#pragma once
// Small text helpers of the preset files.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// The pieces between the occurrences of a one-character separator. A text without the separator
// gives one piece; two adjacent separators give an empty piece.
std::vector<std::string> SplitText(std::string_view text, char separator);

// The characters before the first ".", or the whole name when there is none.
std::string StemOf(std::string_view fileName);

// A decimal integer: an optional "-" and at least one digit, nothing else, within 32 bits.
std::optional<std::int32_t> ParseDecimal(std::string_view text);

}  // namespace qv
