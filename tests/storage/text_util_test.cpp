/*
 * Checks the text helpers for splitting, file stems and strict decimal parsing with tables of
 * inputs and expected results. Each failure message shows the input concerned.
 */
#include "storage/text_util.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(SplitText, PiecesBetweenSeparators) {
  struct Case {
    const char* text;
    std::vector<std::string> pieces;
  };
  // Empty pieces are kept, so n separators give n + 1 pieces: "a  b" has two spaces and three
  // pieces, and empty text gives one empty piece.
  const Case cases[] = {
      {"Rulm 26954", {"Rulm", "26954"}},
      {"noseparator", {"noseparator"}},
      {"", {""}},
      {"a  b", {"a", "", "b"}},
      {" lead", {"", "lead"}},
      {"trail ", {"trail", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitText(c.text, ' '), c.pieces) << '"' << c.text << '"';
}

TEST(StemOf, TextBeforeTheFirstDot) {
  const std::pair<const char*, const char*> cases[] = {
      {"Party.Nddt", "Party"}, {"v1.2.Nddt", "v1"}, {"plain", "plain"},
      {".Nddt", ""},           {"a.Nddt.bak", "a"},
  };
  for (const auto& [name, stem] : cases) EXPECT_EQ(StemOf(name), stem) << name;
}

TEST(ParseDecimal, AcceptsOnlyWholeDecimalIntegers) {
  struct Case {
    const char* text;
    std::optional<std::int32_t> value;
  };
  // 2147483647 is the largest 32-bit value and parses; one more must give nullopt instead of
  // wrapping. Spaces, a plus sign and trailing characters are refused too.
  const Case cases[] = {
      {"0", 0},
      {"26954", 26954},
      {"-17", -17},
      {"2147483647", 2147483647},
      {"", std::nullopt},
      {"+5", std::nullopt},
      {"12a", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"0x10", std::nullopt},
      {"2147483648", std::nullopt},
      {"-", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseDecimal(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
}  // namespace qv
