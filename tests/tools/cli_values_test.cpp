// quelvox-cli against quelvox-sim: set takes what the window shows, and a refused value names the
// parameter's values.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cli_harness.h"
#include "model/param_codes.h"

namespace qv {
namespace {

using clitest::CliResult;
using clitest::RunCli;
using clitest::Sim;
using clitest::TempDir;

class CliValues : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sim_.Started()) << "quelvox-sim: " << clitest::SimProgram();
    // A band 1 low shelf with its bypass box ticked, a muted output, inverted music, AUX, the
    // third gate level, a single echo.
    ASSERT_TRUE(sim_.Set(0, ChMusic, 24, 11));
    ASSERT_TRUE(sim_.Set(0, ChOut1, 7, 1));
    ASSERT_TRUE(sim_.Set(0, ChMusic, 2, 1));
    ASSERT_TRUE(sim_.Set(0, ChMusic, 0, 0));
    ASSERT_TRUE(sim_.Set(0, ChSystem, 41, 2));
    ASSERT_TRUE(sim_.Set(0, ChEcho, 0, 0));
  }
  int Word(int ch, int idx) {
    std::vector<std::string> got;
    if (!sim_.Control({"get " + std::to_string(ch) + " " + std::to_string(idx)}, &got) ||
        got.empty())
      return -1;
    return std::atoi(got[0].substr(got[0].rfind(' ') + 1).c_str());
  }

  Sim sim_{{"--tcp", "127.0.0.1:0"}};
  TempDir dir_;
};

// The program as a shell starts it: a text in Chinese through its arguments, the acknowledgement
// on its output and its exit status. The texts and positions set takes, and dump's texts in either
// language, are checked with the commands run in-process (tests/cli).
TEST_F(CliValues, SetTakesAChineseTextFromItsArguments) {
  const CliResult r =
      RunCli({"set", "3/24", "低棚架", "--device", sim_.Device(0), "--lang", "en"}, dir_);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Word(ChMusic, 24), 1);
  EXPECT_NE(r.out.find("\t1\tLow Shelf\n"), std::string::npos) << r.out;
}

TEST_F(CliValues, ARefusedValueNamesWhatTheParameterTakes) {
  struct Case {
    const char* code;
    const char* value;
    const char* named;  // in the refusal
  };
  const Case cases[] = {
      {"3/26", "+20dB", "-30.0dB..12.0dB"},
      {"3/26", "6Hz", "-30.0dB..12.0dB"},
      {"8/11", "loud", "Off, -39.8dB..15.0dB"},
      {"8/11", "300", "positions 0..275"},
      {"3/24", "Notch", "Parametric, Low Shelf, High Shelf (each also + bypass)"},
      {"0/41", "-90dB", "-50dB, -53dB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + c.value);
    const CliResult r = RunCli({"set", c.code, c.value, "--device", sim_.Device(0)}, dir_);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(std::string("'") + c.value + "'"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("usage:"), std::string::npos) << "a value refusal names the values only";
  }
  const CliResult help = RunCli({"set", "--help"}, dir_);
  EXPECT_EQ(help.status, 0);
  for (const char* unit : {"dB", "Hz", "ms", "%", "Off", "High Shelf", "position"})
    EXPECT_NE(help.out.find(unit), std::string::npos) << unit;
}

}  // namespace
}  // namespace qv
