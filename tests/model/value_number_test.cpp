/*
 * Pins the conversions between doubles, text and ints, mostly with tables of literal inputs walked
 * by a loop that prints the failing one. The two rounding rules differ on purpose of use:
 * FormatPattern sends halves away from zero, NearestInt sends them to the even neighbour, so 2.5
 * shows as "3" but converts to 2. The tests share no state.
 */
#include "model/value_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace qv {
namespace {

struct PatternCase {
  double value;
  int decimals;
  const char* text;
};

TEST(FormatPattern, RoundsHalvesAwayFromZeroWithAPoint) {
  // NaN gives a bare "0" even with one decimal asked, while a real zero gives "0.0".
  const PatternCase cases[] = {
      {0, 1, "0.0"},
      {0, 0, "0"},
      {132.0 / 5 - 30, 1, "-3.6"},  // binary noise below the last decimal
      {1000, 1, "1000.0"},
      {16 * 62.5, 1, "1000.0"},
      {0.5, 0, "1"},
      {-0.5, 0, "-1"},
      {2.5, 0, "3"},
      {0.25, 1, "0.3"},
      {0.35, 1, "0.4"},     // 0.34999.. in binary, a half on 15 digits
      {99.95, 1, "100.0"},  // carry into a new integer digit
      {0.06, 1, "0.1"},
      {0.004, 1, "0.0"},
      {-0.04, 1, "0.0"},  // no minus sign on a zero
      {-39.8, 1, "-39.8"},
      {1.0e9, 0, "1000000000"},
      {std::numeric_limits<double>::quiet_NaN(), 1, "0"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatPattern(c.value, c.decimals), c.text) << c.value << " with " << c.decimals;
}

// The whole text must match: an optional minus, then digits with at most one point and at least
// one digit. Exponents and spaces are refused.
TEST(ParseNumber, AcceptsOnlyWellFormedDecimals) {
  const struct {
    const char* text;
    std::optional<double> value;
  } cases[] = {
      {"12", 12},
      {"-3.5", -3.5},
      {".5", 0.5},
      {"5.", 5},
      {"0025", 25},
      {"-", std::nullopt},
      {"", std::nullopt},
      {".", std::nullopt},
      {"1.2.3", std::nullopt},
      {"1-2", std::nullopt},
      {"--1", std::nullopt},
      {"1e3", std::nullopt},
      {" 1", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseNumber(c.text), c.value) << '"' << c.text << '"';
}

// 400 nines exceed the largest double, about 1.8e308, so a plain conversion would overflow to
// infinity.
TEST(ParseNumber, HugeTypedNumbersStayFinite) {
  const std::string many(400, '9');
  ASSERT_TRUE(ParseNumber(many).has_value());
  EXPECT_TRUE(std::isfinite(*ParseNumber(many)));
  EXPECT_LT(*ParseNumber("-" + many), 0);
}

// Blanks around the number are ignored here, unlike in ParseNumber.
TEST(ParseKindHint, EmptyIsKindZeroAndTextIsNoKind) {
  const struct {
    const char* hint;
    std::optional<int> kind;
  } cases[] = {
      {"", 0},
      {"  ", 0},
      {"13", 13},
      {" 4 ", 4},
      {"-1", -1},
      {"abc", std::nullopt},
      {"1x", std::nullopt},
      {"Music", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseKindHint(c.hint), c.kind) << '"' << c.hint << '"';
}

// Values beyond an int are held at plus or minus 1000000000, since casting them directly would be
// undefined; NaN becomes 0.
TEST(IntConversions, TruncateTowardZeroAndRoundTiesToEven) {
  const struct {
    double v;
    int trunc, nearest;
  } cases[] = {
      {2.5, 2, 2},
      {3.5, 3, 4},
      {-2.5, -2, -2},
      {-2.7, -2, -3},
      {0.49, 0, 0},
      {1e20, 1000000000, 1000000000},
      {-1e20, -1000000000, -1000000000},
      {std::numeric_limits<double>::quiet_NaN(), 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TruncToInt(c.v), c.trunc) << c.v;
    EXPECT_EQ(NearestInt(c.v), c.nearest) << c.v;
  }
}

}  // namespace
}  // namespace qv
