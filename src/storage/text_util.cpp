/*
 * Independent string helpers with no shared state: each takes a view and returns owned strings or
 * a checked number, so a result outlives its input.
 */
#include "storage/text_util.h"

#include <charconv>

namespace qv {

std::vector<std::string> SplitText(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      pieces.emplace_back(text.substr(start));
      return pieces;
    }
    pieces.emplace_back(text.substr(start, at - start));
    start = at + 1;
  }
}

std::string StemOf(std::string_view fileName) {
  return std::string(fileName.substr(0, fileName.find('.')));
}

std::optional<std::int32_t> ParseDecimal(std::string_view text) {
  if (text.empty() || text.front() == '+') return std::nullopt;
  std::int32_t value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(first, last, value, 10);
  // Both tests are needed: from_chars stops quietly at the first non-digit, so "12a" ends short of
  // last, while "3000000000" reports a range error.
  if (error != std::errc() || end != last) return std::nullopt;
  return value;
}

}  // namespace qv
