// quelvox-cli against quelvox-sim: values are printed as the window shows them, in the language
// asked for (or the locale's), and set takes what the window shows as well as a position, with the
// parameter's values named in a refusal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli_harness.h"
#include "model/param_codes.h"

namespace qv {
namespace {

using clitest::CliResult;
using clitest::Lines;
using clitest::RunCli;
using clitest::Sim;
using clitest::TempDir;

// The text column (the last) of the dump row of ch/idx; "(no row)" when there is none.
std::string TextOf(const std::vector<std::string>& rows, const std::string& code) {
  for (const std::string& r : rows)
    if (r.rfind(code + "\t", 0) == 0) return r.substr(r.rfind('\t') + 1);
  return "(no row)";
}

bool Ascii(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<signed char>(c) >= 0; });
}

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
  std::vector<std::string> Dump(const std::string& lang) {
    std::vector<std::string> args{"dump", "--device", sim_.Device(0)};
    if (!lang.empty()) args.insert(args.end(), {"--lang", lang});
    const CliResult r = RunCli(args, dir_);
    EXPECT_EQ(r.status, 0) << r.err;
    return Lines(r.out);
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

TEST_F(CliValues, DumpShowsTheWindowsTextsInTheLanguageAsked) {
  struct Row {
    const char* code;
    const char* english;
    const char* chinese;
  };
  const Row expected[] = {
      {"3/24", "Low Shelf + bypass", "低棚架 + 直通"},
      {"8/7", "MUTE", "静音"},
      {"3/2", "inverted", "反相"},
      {"3/0", "AUX", "AUX"},
      {"3/3", "Manual", "手动"},
      {"0/41", "-56dB", "-56dB"},
      {"6/0", "Single echo", "单回声"},
  };
  const std::vector<std::string> english = Dump("en");
  const std::vector<std::string> chinese = Dump("zh");
  for (const Row& r : expected) {
    EXPECT_EQ(TextOf(english, r.code), r.english) << r.code;
    EXPECT_EQ(TextOf(chinese, r.code), r.chinese) << r.code;
  }
  ASSERT_GT(english.size(), 1000u);
  for (const std::string& row : english) EXPECT_TRUE(Ascii(row)) << row;
  for (const char* name : {"RadioButton", "ModeBtn", "Btn\t", "Box\t"})
    for (const std::string& row : english) EXPECT_EQ(row.find(name), std::string::npos) << row;
}

TEST_F(CliValues, TheLocaleChoosesTheLanguageUnlessLangIsGiven) {
  ::setenv("LC_ALL", "", 1);
  ::setenv("LC_MESSAGES", "", 1);
  ::setenv("LANG", "zh_CN.UTF-8", 1);
  EXPECT_EQ(TextOf(Dump(""), "8/7"), "静音");
  EXPECT_EQ(TextOf(Dump("en"), "8/7"), "MUTE");
  ::setenv("LC_ALL", "C", 1);
  EXPECT_EQ(TextOf(Dump(""), "8/7"), "MUTE");
  const CliResult bad = RunCli({"dump", "--device", sim_.Device(0), "--lang", "fr"}, dir_);
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("bad language 'fr' (en or zh)"), std::string::npos) << bad.err;
}

TEST_F(CliValues, SetTakesTheShownTextOrAPosition) {
  struct Case {
    const char* code;
    const char* value;
    int ch, idx, word;
    const char* shown;  // the acknowledgement's text
  };
  const Case cases[] = {
      {"3/26", "+6dB", ChMusic, 26, 180, "6.0dB"},
      {"6/13", "1000Hz", ChEcho, 13, 205, "1000.0Hz"},
      {"3/24", "High Shelf", ChMusic, 24, 2, "High Shelf"},
      {"3/24", "低棚架", ChMusic, 24, 1, "Low Shelf"},
      {"8/11", "Off", ChOut1, 11, 0, "Off"},
      {"8/11", "-10dB", ChOut1, 11, 150, "-10.0dB"},
      {"8/11", "150", ChOut1, 11, 150, "-10.0dB"},
      {"8/7", "mute", ChOut1, 7, 1, "MUTE"},
      {"3/0", "COAX", ChMusic, 0, 2, "COAX"},
      {"3/26", "-3.5dB", ChMusic, 26, 132, "-3.6dB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " " + c.value);
    const CliResult r =
        RunCli({"set", c.code, c.value, "--device", sim_.Device(0), "--lang", "en"}, dir_);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Word(c.ch, c.idx), c.word);
    EXPECT_NE(r.out.find("\t" + std::to_string(c.word) + "\t" + c.shown + "\n"), std::string::npos)
        << r.out;
  }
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
