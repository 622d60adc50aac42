// The administrator password as the device holds it, and the password change payload.
#include "ui/users_password.h"

#include <gtest/gtest.h>

#include <string>

namespace qv {
namespace {

// The first value gives four zero-padded digits and the second gives two: 42 and 7 become 0042 and
// 07, read together as "004207".
TEST(DevicePassword, FourDigitsOfIndex35ThenTwoOfIndex36) {
  struct Case {
    int first, last;
    const char* text;
  } cases[] = {
      {0, 0, "000000"},     {1234, 56, "123456"}, {42, 7, "004207"},
      {9999, 99, "999999"}, {12, 156, "001256"},  // index 36 is taken mod 100
  };
  for (const Case& c : cases) EXPECT_EQ(DevicePassword(c.first, c.last), c.text);
}

TEST(PasswordKeys, OnlyDigitsBackspaceAndEnterPass) {
  for (char32_t ch : {U'0', U'5', U'9', char32_t{8}, char32_t{13}})
    EXPECT_TRUE(PasswordKeyAccepted(ch)) << static_cast<int>(ch);
  // '/' and ':' sit just below '0' and just above '9' in ASCII, so they catch a digit range that
  // is one too wide at either end.
  for (char32_t ch : {U'a', U' ', U'-', U'/', U':', char32_t{9}, char32_t{27}, U'\u4E2D'})
    EXPECT_FALSE(PasswordKeyAccepted(ch)) << static_cast<int>(ch);
}

TEST(PasswordChangePayload, SplitsTheNewPasswordIntoItsDigitPairs) {
  struct Case {
    int n;
    std::uint8_t b2, b3, b5;
  } cases[] = {{123456, 12, 34, 56}, {0, 0, 0, 0}, {999999, 99, 99, 99}, {10203, 1, 2, 3}};
  for (const Case& c : cases) {
    // 123456 splits into 12, 34 and 56, and 10203 into 1, 2 and 3. The last pair goes to byte 5,
    // with byte 4 kept at 0.
    const auto p = PasswordChangePayload(c.n);
    EXPECT_EQ(p[0], 0) << c.n;
    EXPECT_EQ(p[1], PasswordChangeCommand) << c.n;
    EXPECT_EQ(p[2], c.b2) << c.n;
    EXPECT_EQ(p[3], c.b3) << c.n;
    EXPECT_EQ(p[4], 0) << c.n;
    EXPECT_EQ(p[5], c.b5) << c.n;
  }
}

}  // namespace
}  // namespace qv
