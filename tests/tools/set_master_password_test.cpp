// quelvox-cli set-master-password, run as a program with the password on its standard input.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "native/ini_settings.h"
#include "platform/settings.h"
#include "storage/master_password.h"

#ifndef QV_CLI_PATH
#error "QV_CLI_PATH names the quelvox-cli program (set by tools/cli/CMakeLists.txt)"
#endif

namespace qv {
namespace {

struct CliResult {
  int status = -1;
  std::string out, err;
};

class SetMasterPasswordCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::path(::testing::TempDir()) /
           ("qv-master-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string SettingsFile() const { return (dir_ / "Quelvox.ini").string(); }

  // Runs the command with the given standard input; extra is added to the command line as is.
  CliResult Cli(const std::string& input, const std::string& extra) {
    const std::string in = (dir_ / "in.txt").string();
    const std::string out = (dir_ / "out.txt").string();
    const std::string err = (dir_ / "err.txt").string();
    std::ofstream(in, std::ios::binary) << input;
    const std::string cmd = std::string("'") + QV_CLI_PATH + "' set-master-password " + extra +
                            " <'" + in + "' >'" + out + "' 2>'" + err + "'";
    const int raw = std::system(cmd.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(out), Slurp(err)};
  }
  CliResult CliWithSettings(const std::string& input) {
    return Cli(input, "--settings '" + SettingsFile() + "'");
  }
  std::string Stored() const {
    return IniSettings(SettingsFile()).Get(setting::UsersGroup, setting::MasterPassword, "");
  }

 private:
  static std::string Slurp(const std::string& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  std::filesystem::path dir_;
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
  const CliResult r = Cli("", "482915 --settings '" + SettingsFile() + "'");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("usage:"), std::string::npos);
  EXPECT_EQ(Stored(), "");
}

}  // namespace
}  // namespace qv
