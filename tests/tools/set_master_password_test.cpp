// quelvox-cli set-master-password, run as a program with the password on its standard input.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "cli_harness.h"
#include "native/ini_settings.h"
#include "platform/settings.h"
#include "storage/master_password.h"

namespace qv {
namespace {

using clitest::CliResult;

class SetMasterPasswordCommand : public ::testing::Test {
 protected:
  std::string SettingsFile() const { return dir_ / "Quelvox.ini"; }

  // Runs the command with the given standard input and the further arguments extra.
  CliResult Cli(const std::string& input, const std::vector<std::string>& extra) {
    const std::string in = dir_ / "in.txt";
    std::ofstream(in, std::ios::binary) << input;
    std::vector<std::string> args{"set-master-password"};
    args.insert(args.end(), extra.begin(), extra.end());
    return clitest::RunCli(args, dir_, in);
  }
  CliResult CliWithSettings(const std::string& input) {
    return Cli(input, {"--settings", SettingsFile()});
  }
  std::string Stored() const {
    return IniSettings(SettingsFile()).Get(setting::UsersGroup, setting::MasterPassword, "");
  }

 private:
  clitest::TempDir dir_;
};

TEST_F(SetMasterPasswordCommand, StoresOnlyAHashOfSixDigitsReadFromInput) {
  // A line ended as on another system is taken without its CR (each hash is slow by design, so
  // one run covers it).
  const CliResult r = CliWithSettings("482915\r\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string stored = Stored();
  EXPECT_EQ(stored.find("482915"), std::string::npos) << stored;
  EXPECT_TRUE(IsMasterPassword(IniSettings(SettingsFile()), "482915"));
  EXPECT_FALSE(IsMasterPassword(IniSettings(SettingsFile()), "482916"));
}

TEST_F(SetMasterPasswordCommand, RefusedInputLeavesTheSettingAsItWas) {
  ASSERT_EQ(CliWithSettings("135790\n").status, 0);
  const std::string before = Stored();
  struct Case {
    const char* input;
    int status;
  } cases[] = {{"13579\n", 1}, {"1357900\n", 1}, {"13579a\n", 1}, {" 135790\n", 1}, {"", 1}};
  for (const Case& c : cases) {
    const CliResult r = CliWithSettings(c.input);
    EXPECT_EQ(r.status, c.status) << '"' << c.input << '"';
    EXPECT_NE(r.err, "") << c.input;
    EXPECT_EQ(Stored(), before) << c.input;
  }
}

TEST_F(SetMasterPasswordCommand, AnEmptyLineRemovesTheMasterPassword) {
  ASSERT_EQ(CliWithSettings("246810\n").status, 0);
  ASSERT_TRUE(HasMasterPassword(IniSettings(SettingsFile())));
  EXPECT_EQ(CliWithSettings("\n").status, 0);
  EXPECT_FALSE(HasMasterPassword(IniSettings(SettingsFile())));
}

TEST_F(SetMasterPasswordCommand, ThePasswordIsNeverTakenFromTheCommandLine) {
  const CliResult r = Cli("", {"482915", "--settings", SettingsFile()});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("usage:"), std::string::npos);
  EXPECT_EQ(Stored(), "");
}

}  // namespace
}  // namespace qv
