#include "storage/line_cipher.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(LineCipher, StoredLineIsUppercaseHexOfTwiceTheLength) {
  const std::string plain = "Intoal: 1246";
  const std::string stored = EncipherLine(plain, LineKeyByte);
  ASSERT_EQ(stored.size(), plain.size() * 2);
  for (char c : stored) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << c;
  EXPECT_EQ(DecipherLine(stored, LineKeyByte), plain);
}

TEST(LineCipher, EachByteUsesItsKeyPositionAndTheKeyByte) {
  // Byte i is plain XOR key[i mod 8] XOR keyByte: a line of zero bytes shows the key itself.
  const std::string zeros(10, '\0');
  const std::string stored = EncipherLine(zeros, 0);
  for (std::size_t i = 0; i < zeros.size(); ++i) {
    EXPECT_EQ(std::stoi(stored.substr(2 * i, 2), nullptr, 16), LineCipherKey[i % 8]) << i;
  }
  // The key position restarts with every line: enciphering a prefix gives a prefix.
  EXPECT_EQ(EncipherLine("CCCCK: 0", LineKeyByte).substr(0, 8), EncipherLine("CCCC", LineKeyByte));
  EXPECT_NE(EncipherLine("x", 0x01), EncipherLine("x", 0x02));
}

TEST(LineCipher, DecipherEdgeCases) {
  const std::string stored = EncipherLine("Rulm 1", LineKeyByte);
  struct Case {
    std::string stored;
    std::optional<std::string> plain;
  };
  const Case cases[] = {
      {stored + "7", "Rulm 1"},  // a trailing odd digit is ignored
      {"", ""},
      {stored.substr(0, 2) + "G1", std::nullopt},  // not a hex digit
      {stored.substr(0, 2) + " 1", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(DecipherLine(c.stored, LineKeyByte), c.plain) << c.stored;
  // Lower-case digits are read as well.
  std::string lower = stored;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(DecipherLine(lower, LineKeyByte), "Rulm 1");
}

}  // namespace
}  // namespace qv
