// Slot names as the device holds them (GBK bytes) read back as UTF-8, with "?" for every byte
// that is not part of a character.
#include "model/code_page_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv {
namespace {

TEST(CodePageText, NamesReadBackAsWritten) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::string text;
  };
  const Case cases[] = {
      {"ASCII with blanks", {'K', 'T', 'V', ' ', ' '}, "KTV  "},
      {"Chinese and ASCII", {0xBF, 0xA8, 0xC0, 0xAD, 'O', 'K'}, "卡拉OK"},
      {"four characters", {0xBB, 0xB6, 0xD3, 0xAD, 0xB9, 0xE2, 0xC1, 0xD9}, "欢迎光临"},
      {"a lead byte cut off at the end", {'A', 0xBF}, "A?"},
      {"a lead byte before a byte that cannot follow it",
       {0xBF, 0x7F, 'B'},
       "?\x7f"
       "B"},
      {"a lead byte before a blank", {0xC0, ' ', 'C'}, "? C"},
      {"bytes no character starts with", {0x80, 0xFF, 'D'}, "??D"},
      {"control bytes",
       {0x00, 0x1D, 0x1E, 'E'},
       "??\x1e"
       "E"},
  };
  for (const Case& c : cases) EXPECT_EQ(FromCodePage(c.bytes), c.text) << c.what;
}

}  // namespace
}  // namespace qv
