// Number texts of the graph: parsing the user Q edits and the fixed-decimal label formats.
#include "eq/number_text.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Spaces around a number, a single sign and an exponent are accepted, but the whole text must be a
// finite decimal number: a trailing letter, a decimal comma, hex, or an overflow such as 1e999
// yields no value.
TEST(ParseFloatText, AcceptsPlainDecimalNumbersOnly) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {"2.50", true, 2.5}, {" 0.71 ", true, 0.71}, {"+1.5", true, 1.5}, {"-3", true, -3},
      {"1e1", true, 10},   {".5", true, 0.5},      {"", false, 0},      {" ", false, 0},
      {"1,5", false, 0},   {"abc", false, 0},      {"1.5x", false, 0},  {"++1", false, 0},
      {"nan", false, 0},   {"inf", false, 0},      {"1e999", false, 0}, {"0x10", false, 0}};
  for (const Case& c : cases) {
    const auto v = ParseFloatText(c.text);
    // This must be fatal, because the value is dereferenced below.
    ASSERT_EQ(v.has_value(), c.ok) << '"' << c.text << '"';
    if (c.ok) {
      EXPECT_DOUBLE_EQ(*v, c.value) << c.text;
    }
  }
}

// 0.125 is exact in binary, so it is a true tie: rounding to even would print 0.12. A negative
// value that rounds to zero loses its sign, as -0.04 does.
TEST(FormatFixed, KeepsOneIntegerDigitAndRoundsHalvesAway) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  } cases[] = {{3.2f, 1, "3.2"},       {-6.0, 1, "-6.0"},         {0.0, 1, "0.0"},
               {0.1f, 2, "0.10"},      {0.125, 2, "0.13"},        {-0.125, 2, "-0.13"},
               {1000.0, 2, "1000.00"}, {19998.0f, 2, "19998.00"}, {-0.04, 1, "0.0"},
               {128.0, 2, "128.00"}};
  for (const Case& c : cases) {
    EXPECT_EQ(FormatFixed(c.value, c.decimals), c.text) << c.value;
  }
}

}  // namespace
}  // namespace qv
