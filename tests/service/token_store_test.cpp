// Tokens: made once, stored only as salted hashes, checked by hash, listed and withdrawn.
#include "service/token_store.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace qv::service {
namespace {

// Takes TokenStore through its life cycle on an ini file: Add returns the plain token, Save writes
// the entries, a second store on the same path Loads them, and Check finds the entry that belongs
// to a presented token. The fixture gives each test its own temporary directory, so no test sees
// another's file.
class TokenStoreTest : public testing::Test {
 protected:
  std::string Path() const { return dir_.filePath("tokens.ini").toStdString(); }
  // Gives an empty string when the file can't be opened, so a test that looks for absent text has
  // to assert a successful Save first.
  std::string FileText() const {
    QFile f(QString::fromStdString(Path()));
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
  }
  QTemporaryDir dir_;
};

TEST_F(TokenStoreTest, ATokenIsCheckedByItsSaltedHashAndNeverStored) {
  TokenStore store(Path());
  const std::string ops = store.Add("ops", Role::Operator);
  const std::string desk = store.Add("desk", Role::Viewer);
  std::string why;
  ASSERT_TRUE(store.Save(why)) << why;

  const std::string text = FileText();
  EXPECT_EQ(text.find(ops), std::string::npos);
  EXPECT_EQ(text.find(desk), std::string::npos);
  // Without its first four characters the token must be absent as well, so storing just the part
  // after the prefix would fail here.
  EXPECT_EQ(text.find(ops.substr(4)), std::string::npos);
  // The mask keeps the read bits of group and others; both must be clear, whatever the owner may
  // do.
  EXPECT_EQ(QFile(QString::fromStdString(Path())).permissions() &
                (QFileDevice::ReadOther | QFileDevice::ReadGroup),
            QFileDevice::Permissions());

  // A new store knows only what Load reads, so the checks below show that name, role, salt and
  // hash survive the file.
  TokenStore again(Path());
  std::vector<std::string> errors;
  ASSERT_TRUE(again.Load(errors));
  EXPECT_TRUE(errors.empty());
  ASSERT_NE(again.Check(ops), nullptr);
  EXPECT_EQ(again.Check(ops)->name, "ops");
  EXPECT_EQ(again.Check(ops)->role, Role::Operator);
  EXPECT_EQ(again.Check(desk)->role, Role::Viewer);
  // Same token under another salt hashes differently; every salt is different.
  EXPECT_NE(again.entries()[0].salt, again.entries()[1].salt);
  EXPECT_NE(TokenHash(again.entries()[0].salt, ops), TokenHash(again.entries()[1].salt, ops));
}

TEST_F(TokenStoreTest, WrongTokensAreRefused) {
  TokenStore store(Path());
  const std::string token = store.Add("ops", Role::Admin);
  std::string flipped = token;
  // The new last character depends on the old one so that it differs in each case: 0 becomes 1,
  // anything else becomes 0.
  flipped.back() = flipped.back() == '0' ? '1' : '0';
  for (const std::string& wrong : {flipped, token.substr(0, token.size() - 1), token + "0",
                                   std::string(), std::string("qvt_"), "x" + token.substr(1)}) {
    SCOPED_TRACE(wrong);
    EXPECT_EQ(store.Check(wrong), nullptr);
  }
}

TEST_F(TokenStoreTest, AddingANameAgainReplacesItsTokenAndRemoveWithdrawsIt) {
  TokenStore store(Path());
  const std::string first = store.Add("ops", Role::Operator);
  const std::string second = store.Add("ops", Role::Admin);
  EXPECT_NE(first, second);
  EXPECT_EQ(store.entries().size(), 1U);
  EXPECT_EQ(store.Check(first), nullptr);
  EXPECT_EQ(store.Check(second)->role, Role::Admin);
  EXPECT_TRUE(store.Remove("ops"));
  // Nothing is left to withdraw the second time; the result tells whether an entry was removed.
  EXPECT_FALSE(store.Remove("ops"));
  EXPECT_EQ(store.Check(second), nullptr);
}

TEST_F(TokenStoreTest, LinesThatAreNoTokenEntryAreSkippedAndReported) {
  {
    // The inner scope ends before the store loads: QFile writes out its buffer when it is
    // destroyed, and until then the text may not be on disk.
    QFile f(QString::fromStdString(Path()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    TokenStore maker(dir_.filePath("other.ini").toStdString());
    const std::string good = maker.Add("good", Role::Viewer);
    const TokenEntry& e = maker.entries()[0];
    // One good entry and three bad ones: an unknown role with a valid salt and hash, a salt and
    // hash that are too short, and a plain token.
    const std::string text = "[tokens]\ngood=viewer:" + e.salt + ":" + e.hash +
                             "\nbadrole=root:" + e.salt + ":" + e.hash +
                             "\nshort=viewer:00:11\nplain=" + good + "\n";
    f.write(text.data(), static_cast<qint64>(text.size()));
  }
  TokenStore store(Path());
  std::vector<std::string> errors;
  // Load still succeeds with bad lines in the file; they show up in errors, and the good entry is
  // kept.
  ASSERT_TRUE(store.Load(errors));
  EXPECT_EQ(store.entries().size(), 1U);
  EXPECT_EQ(errors.size(), 3U);
}

TEST(RoleTest, NamesRoundTrip) {
  for (Role r : {Role::Viewer, Role::Operator, Role::Admin}) EXPECT_EQ(ParseRole(RoleName(r)), r);
  // Unknown names give no role, and the case of the letters counts.
  EXPECT_EQ(ParseRole("root"), std::nullopt);
  EXPECT_EQ(ParseRole("Admin"), std::nullopt);
}

}  // namespace
}  // namespace qv::service
