// quelvox-cli's values, its commands run in-process: dump prints each value as the window shows
// it, in the language asked for (or the locale's), and set takes what the window shows as well as
// a position and reports the word the device acknowledged.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "inproc_cli.h"
#include "model/param_codes.h"

namespace qv {
namespace {

using clitest::CommandResult;
using clitest::InProcessDevices;
using clitest::Lines;
using clitest::Port;

// The text column (the last) of the dump row of ch/idx; "(no row)" when there is none.
std::string TextOf(const std::vector<std::string>& rows, const std::string& code) {
  for (const std::string& r : rows)
    if (r.rfind(code + "\t", 0) == 0) return r.substr(r.rfind('\t') + 1);
  return "(no row)";
}

bool Ascii(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<signed char>(c) >= 0; });
}

// The locale variables as they were, put back at the end.
class LocaleGuard {
 public:
  LocaleGuard() {
    for (std::size_t i = 0; i < Names.size(); ++i)
      if (const char* v = std::getenv(Names[i])) saved_[i] = v;
  }
  ~LocaleGuard() {
    for (std::size_t i = 0; i < Names.size(); ++i) {
      if (saved_[i])
        ::setenv(Names[i], saved_[i]->c_str(), 1);
      else
        ::unsetenv(Names[i]);
    }
  }

 private:
  static constexpr std::array<const char*, 3> Names{"LC_ALL", "LC_MESSAGES", "LANG"};
  std::array<std::optional<std::string>, 3> saved_;
};

class CliValueTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    // A band 1 low shelf with its bypass box ticked, a muted output, inverted music, AUX, the
    // third gate level, a single echo.
    sim::Device& d = processor_.device();
    d.SetWord(ChMusic, 24, 11);
    d.SetWord(ChOut1, 7, 1);
    d.SetWord(ChMusic, 2, 1);
    d.SetWord(ChMusic, 0, 0);
    d.SetWord(ChSystem, 41, 2);
    d.SetWord(ChEcho, 0, 0);
  }
  std::vector<std::string> Dump(const std::string& lang) {
    std::vector<std::string> args{"--device", InProcessDevices::Name(Port)};
    if (!lang.empty()) args.insert(args.end(), {"--lang", lang});
    const CommandResult r = devices_.Command(cli::RunDump, args);
    EXPECT_EQ(r.status, 0) << r.err;
    return Lines(r.out);
  }
  int Word(int ch, int idx) const { return processor_.device().image()[ch][idx]; }

  InProcessDevices devices_;
  sim::SimProcessor& processor_ = devices_.Add(Port);
};

TEST_F(CliValueTexts, DumpShowsTheWindowsTextsInTheLanguageAsked) {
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

TEST_F(CliValueTexts, TheLocaleChoosesTheLanguageUnlessLangIsGiven) {
  const LocaleGuard guard;
  ::setenv("LC_ALL", "", 1);
  ::setenv("LC_MESSAGES", "", 1);
  ::setenv("LANG", "zh_CN.UTF-8", 1);
  EXPECT_EQ(TextOf(Dump(""), "8/7"), "静音");
  EXPECT_EQ(TextOf(Dump("en"), "8/7"), "MUTE");
  ::setenv("LC_ALL", "C", 1);
  EXPECT_EQ(TextOf(Dump(""), "8/7"), "MUTE");
  const CommandResult bad =
      devices_.Command(cli::RunDump, {"--device", InProcessDevices::Name(Port), "--lang", "fr"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("bad language 'fr' (en or zh)"), std::string::npos) << bad.err;
}

TEST_F(CliValueTexts, SetTakesTheShownTextOrAPosition) {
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
    const CommandResult r = devices_.Command(
        cli::RunSet, {c.code, c.value, "--device", InProcessDevices::Name(Port), "--lang", "en"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Word(c.ch, c.idx), c.word);
    EXPECT_NE(r.out.find("\t" + std::to_string(c.word) + "\t" + c.shown + "\n"), std::string::npos)
        << r.out;
  }
}

}  // namespace
}  // namespace qv
