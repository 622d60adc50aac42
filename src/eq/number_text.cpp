/*
 * Converts between edit text and doubles; the two functions share no state, and neither lets an
 * infinity or NaN through.
 */
#include "eq/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace qv {

std::optional<double> ParseFloatText(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // from_chars takes a minus but no plus, so one plus is dropped here and a second one is refused.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return std::nullopt;
  double value = 0.0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
  // The number must use up the whole text, so "12x" fails, and the words "inf" and "nan", which
  // from_chars accepts, fail as not finite.
  if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string FormatFixed(double value, int decimals) {
  if (!std::isfinite(value)) return "0";
  if (decimals < 0) decimals = 0;
  // Rounds before printing because printf would turn the exact tie 0.25 into "0.2"; here 2.5
  // becomes 3 and prints as "0.3".
  const double scaled = std::round(value * std::pow(10.0, decimals));
  const double shown = std::isfinite(scaled) ? scaled / std::pow(10.0, decimals) : value;
  char buf[400];
  // A result of minus zero, such as -0.04 at one decimal, prints without its sign.
  std::snprintf(buf, sizeof buf, "%.*f", decimals, shown == 0.0 ? 0.0 : shown);
  return buf;
}

}  // namespace qv
