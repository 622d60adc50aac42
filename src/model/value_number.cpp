/*
 * Turns numbers into decimal texts and back, and narrows doubles to int. FormatPattern takes
 * decimal digits from std::to_chars but rounds them itself on the digit string, with Increment
 * doing the carry. Both parsers accept a text only when all of it fits. The int conversions pass
 * through HoldInRange before the cast.
 */
#include "model/value_number.h"

#include <charconv>
#include <cmath>

namespace qv {

namespace {

constexpr double IntLimit = 1.0e9;
// At 15 digits 0.15, held in binary just below that, reads 150000000000000 and rounds to 0.2 at
// one decimal; 17 digits would expose 0.14999... and give 0.1.
constexpr int SignificantDigits = 15;

double HoldInRange(double v) {
  // NaN fails both comparisons below, so it needs its own test.
  if (std::isnan(v)) return 0.0;
  if (v < -IntLimit) return -IntLimit;
  if (v > IntLimit) return IntLimit;
  return v;
}

// Adds one to a string of decimal digits ("" counts as 0).
void Increment(std::string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return;
    }
    *it = '0';
  }
  // Reached when every digit was 9 or there was none: "99" becomes "100", "" becomes "1".
  digits.insert(digits.begin(), '1');
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

std::string FormatPattern(double value, int decimals) {
  if (!std::isfinite(value)) return "0";
  if (decimals < 0) decimals = 0;
  const bool negative = std::signbit(value);
  // d.dddddddddddddde+XX: the 15 significant digits and the decimal exponent.
  char buf[40];
  const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value),
                                 std::chars_format::scientific, SignificantDigits - 1);
  const std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
  const std::size_t e = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e))
    if (c != '.') digits += c;
  int exponent = 0;
  std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+' ? 1 : 0), sci.data() + sci.size(),
                  exponent);

  // Keep the digits down to the last decimal, rounding the first dropped one half up.
  const int keep = exponent + 1 + decimals;
  std::string kept;
  bool roundUp = false;
  if (keep <= 0) {
    // With keep at 0 the first digit is the one dropped: 0.05 at one decimal becomes "1", is
    // padded to "01" and shows 0.1.
    roundUp = keep == 0 && digits[0] >= '5';
  } else if (keep >= static_cast<int>(digits.size())) {
    kept = digits + std::string(static_cast<std::size_t>(keep) - digits.size(), '0');
  } else {
    kept = digits.substr(0, static_cast<std::size_t>(keep));
    roundUp = digits[static_cast<std::size_t>(keep)] >= '5';
  }
  if (roundUp) Increment(kept);
  if (kept.size() < static_cast<std::size_t>(decimals) + 1)
    kept.insert(0, static_cast<std::size_t>(decimals) + 1 - kept.size(), '0');

  // Decimals are counted from the right, so a carry that lengthens kept still splits correctly:
  // 9.96 gives "100", then 10.0.
  std::string integer = kept.substr(0, kept.size() - static_cast<std::size_t>(decimals));
  const std::string fraction = kept.substr(integer.size());
  const std::size_t firstNonZero = integer.find_first_not_of('0');
  integer = firstNonZero == std::string::npos ? "0" : integer.substr(firstNonZero);

  // -0.04 at one decimal leaves "00" and so loses its minus.
  const bool zero = kept.find_first_not_of('0') == std::string::npos;
  std::string out = negative && !zero ? "-" : "";
  out += integer;
  if (decimals > 0) out += "." + fraction;
  return out;
}

std::optional<double> ParseNumber(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && text[i] == '-') ++i;
  int digits = 0;
  int points = 0;
  // The text is screened first because from_chars would also take "inf" and "nan".
  for (std::size_t j = i; j < text.size(); ++j) {
    if (text[j] >= '0' && text[j] <= '9') {
      ++digits;
    } else if (text[j] == '.') {
      if (++points > 1) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  if (digits == 0) return std::nullopt;
  double value = 0.0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::fixed);
  if (ec == std::errc::result_out_of_range) {
    // More digits than a double holds in range: a typed value that large is clamped later anyway.
    return text.front() == '-' ? -IntLimit : IntLimit;
  }
  if (ec != std::errc() || ptr != last || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<int> ParseKindHint(std::string_view hint) {
  hint = Trim(hint);
  if (hint.empty()) return 0;
  // from_chars refuses a plus, so it is removed here; a lone "+" leaves an empty text, which fails
  // below.
  if (hint.front() == '+') hint.remove_prefix(1);
  int kind = 0;
  const auto [ptr, ec] = std::from_chars(hint.data(), hint.data() + hint.size(), kind);
  if (ec != std::errc() || ptr != hint.data() + hint.size()) return std::nullopt;
  return kind;
}

int TruncToInt(double v) { return static_cast<int>(std::trunc(HoldInRange(v))); }

// nearbyint breaks ties to even in the default rounding mode: 2.5 gives 2, 3.5 gives 4.
int NearestInt(double v) { return static_cast<int>(std::nearbyint(HoldInRange(v))); }

}  // namespace qv
