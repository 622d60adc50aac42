// The name field of the save command: 16 bytes in the 8-bit code page, blank-padded.
#include "ui/presets_name_field.h"

#include <gtest/gtest.h>

#include <string>

namespace qv {
namespace {

std::string Padded(std::string bytes) {
  bytes.resize(NameFieldSize, ' ');
  return bytes;
}

TEST(SlotNameField, HoldsTheFirstSixteenBytesOfTheNameInTheCodePage) {
  struct Case {
    const char* name;
    std::string field;
  } cases[] = {
      {"", Padded("")},
      {"Party", Padded("Party")},
      {"ExactlySixteen16", "ExactlySixteen16"},
      {"A name longer than sixteen bytes", "A name longer th"},
      // GB 2312 codes of the characters.
      {"演唱模式", Padded("\xD1\xDD\xB3\xAA\xC4\xA3\xCA\xBD")},
      {"KTV包房", Padded("KTV\xB0\xFC\xB7\xBF")},
      // A two-byte character that would be cut in half is left out.
      {"ABCDEFGHIJKLMNO中", Padded("ABCDEFGHIJKLMNO")},
      {"ABCDEFGHIJKLMN中x", "ABCDEFGHIJKLMN\xD6\xD0"},
      {"中中中中中中中中中", "\xD6\xD0\xD6\xD0\xD6\xD0\xD6\xD0\xD6\xD0\xD6\xD0\xD6\xD0\xD6\xD0"},
      // A character the code page lacks, and bytes that are no UTF-8, become "?".
      {"Mix\xF0\x9F\x8E\xA4", Padded("Mix?")},
      {"A\xFF"
       "B",
       Padded("A?B")},
      {"\xE4\xB8", Padded("??")},
      // A character the converter drops without a word (a tag character, U+E001E) is one "?"
      // as well: it never vanishes from the name.
      {"Tag\xF3\xA0\x80\x9E"
       "x",
       Padded("Tag?x")},
  };
  for (const Case& c : cases) {
    const std::string field = SlotNameField(c.name);
    EXPECT_EQ(field.size(), NameFieldSize) << c.name;
    EXPECT_EQ(field, c.field) << c.name;
  }
}

TEST(SlotNameField, CodePageTextOfAWholeName) {
  EXPECT_EQ(ToCodePage("KTV包房 ü"), "KTV\xB0\xFC\xB7\xBF \xA8\xB9");
  EXPECT_EQ(ToCodePage("plain ASCII ~"), "plain ASCII ~");
}

}  // namespace
}  // namespace qv
