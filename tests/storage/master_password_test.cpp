#include "storage/master_password.h"

#include <gtest/gtest.h>

#include "storage/text_util.h"

namespace qv {
namespace {

constexpr int FewIterations = 1000;  // keeps the tests quick; the format carries the count

std::string Stored(const Settings& s) {
  return s.Get(setting::UsersGroup, setting::MasterPassword, "");
}

TEST(MasterPassword, SetThenVerify) {
  MemorySettings settings;
  ASSERT_EQ(SetMasterPassword(settings, "482915", FewIterations), MasterPasswordStatus::Ok);
  EXPECT_TRUE(HasMasterPassword(settings));
  const std::string stored = Stored(settings);
  EXPECT_EQ(stored.find("482915"), std::string::npos);
  const auto parts = SplitText(stored, '$');
  ASSERT_EQ(parts.size(), 4u);
  EXPECT_EQ(parts[0], "pbkdf2-sha256");
  EXPECT_EQ(parts[1], std::to_string(FewIterations));
  EXPECT_EQ(parts[2].size(), 32u);
  EXPECT_EQ(parts[3].size(), 64u);

  const std::pair<const char*, bool> typed[] = {
      {"482915", true}, {"482916", false}, {"48291", false}, {"4829150", false}, {"", false},
  };
  for (const auto& [password, accepted] : typed)
    EXPECT_EQ(IsMasterPassword(settings, password), accepted) << password;
}

TEST(MasterPassword, DefaultStrengthRoundTrip) {
  MemorySettings settings;
  ASSERT_EQ(SetMasterPassword(settings, "700513"), MasterPasswordStatus::Ok);
  EXPECT_EQ(SplitText(Stored(settings), '$').at(1), std::to_string(MasterPasswordIterations));
  EXPECT_TRUE(IsMasterPassword(settings, "700513"));
}

TEST(MasterPassword, EachHashHasItsOwnSalt) {
  const std::string a = HashPassword("123456", FewIterations);
  const std::string b = HashPassword("123456", FewIterations);
  EXPECT_NE(a, b);
  EXPECT_TRUE(VerifyPasswordHash(a, "123456"));
  EXPECT_TRUE(VerifyPasswordHash(b, "123456"));
}

TEST(MasterPassword, EmptySettingAcceptsNothing) {
  MemorySettings settings;
  EXPECT_FALSE(HasMasterPassword(settings));
  EXPECT_FALSE(IsMasterPassword(settings, ""));
  EXPECT_FALSE(IsMasterPassword(settings, "000000"));

  ASSERT_EQ(SetMasterPassword(settings, "135790", FewIterations), MasterPasswordStatus::Ok);
  ASSERT_EQ(SetMasterPassword(settings, ""), MasterPasswordStatus::Ok);
  EXPECT_EQ(Stored(settings), "");
  EXPECT_FALSE(IsMasterPassword(settings, "135790"));
}

TEST(MasterPassword, OnlySixDigitsCanBeSet) {
  MemorySettings settings;
  ASSERT_EQ(SetMasterPassword(settings, "246810", FewIterations), MasterPasswordStatus::Ok);
  const std::string before = Stored(settings);
  for (const char* bad : {"12345", "1234567", "12a456", "12 456", "-12345"}) {
    EXPECT_EQ(SetMasterPassword(settings, bad, FewIterations), MasterPasswordStatus::NotSixDigits)
        << bad;
  }
  EXPECT_EQ(Stored(settings), before);
}

TEST(MasterPassword, StoreFailureIsReported) {
  class RefusingSettings : public MemorySettings {
   public:
    bool Set(const std::string&, const std::string&, const std::string&) override { return false; }
  } settings;
  EXPECT_EQ(SetMasterPassword(settings, "246810", FewIterations),
            MasterPasswordStatus::StoreFailed);
}

// PBKDF2-HMAC-SHA256 of "Password" with salt "NaCl" and 80000 iterations, the first 32 bytes
// (RFC 7914, section 11).
constexpr const char* KnownHash =
    "pbkdf2-sha256$80000$4e61436c$4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56";

TEST(MasterPassword, PublishedTestVectorVerifies) {
  EXPECT_TRUE(VerifyPasswordHash(KnownHash, "Password"));
  EXPECT_FALSE(VerifyPasswordHash(KnownHash, "Passwore"));
}

TEST(MasterPassword, MalformedStoredTextsMatchNothing) {
  const std::string salt(2 * 65, 'a');
  const std::string cases[] = {
      "Password",  // a clear password written by hand is never compared in the clear
      "pbkdf2-sha1$80000$4e61436c$4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56",
      "pbkdf2-sha256$x$4e61436c$4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56",
      "pbkdf2-sha256$80000$4e61zz6c$"
      "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56",
      "pbkdf2-sha256$80000$$4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56",
      "pbkdf2-sha256$80000$" + salt +
          "$4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56",
      "pbkdf2-sha256$80000$4e61436c$4ddcd8f60b98be21830cee5ef22701f9",
      "pbkdf2-sha256$80000$4e61436c$"
      "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56$",
      "",
  };
  for (const std::string& stored : cases)
    EXPECT_FALSE(VerifyPasswordHash(stored, "Password")) << stored;
}

// A hand-edited work factor outside the accepted range is refused at once: a huge one would
// otherwise stall the login for hours, a tiny one is no protection. (With the count 1 the hash is
// the published one for "passwd" and salt "salt": only the count is wrong.)
TEST(MasterPassword, WorkFactorsOutsideTheRangeMatchNothing) {
  const std::string tail =
      "$73616c74$55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc";
  for (const char* count : {"0", "1", "999", "2000001", "2147483647", "99999999999", "-600000"})
    EXPECT_FALSE(VerifyPasswordHash("pbkdf2-sha256$" + std::string(count) + tail, "passwd"))
        << count;
  // The same password hashed at the range's bottom and at a count beyond its top.
  EXPECT_TRUE(VerifyPasswordHash(HashPassword("123456", MinPasswordIterations), "123456"));
  EXPECT_EQ(HashPassword("123456", MinPasswordIterations - 1), "");
  EXPECT_EQ(HashPassword("123456", MaxPasswordIterations + 1), "");
}

}  // namespace
}  // namespace qv
