// What the window shows for a parameter, in both languages, and the reading of a shown text back
// into a position: the one definition the window, the tool and the room service share.
#include "model/param_value_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <tuple>

#include "model/model.h"
#include "model/param_index_map.h"

namespace qv {
namespace {

constexpr TextLanguage En = TextLanguage::English;
constexpr TextLanguage Zh = TextLanguage::Chinese;

struct ShownCase {
  ParamCode code;
  int position;
  const char* english;
  const char* chinese;
};

// One row per way of showing: a kind's pane or edit, an option box (relabelled or not), a chosen
// button, a switch, a band mode with its bypass box, a volume pane without a kind.
TEST(ShownValue, IsWhatTheWindowShowsInEachLanguage) {
  const int band1 = EqStart[ChMusic];
  const ShownCase cases[] = {
      {MakeCode(ChMusic, band1 + 2), 180, "6.0dB", "6.0dB"},     // EQ band gain
      {MakeCode(ChMusic, band1 + 1), 1000, "1000Hz", "1000Hz"},  // EQ band frequency
      {MakeCode(ChMusic, band1), 2, "High Shelf", "高棚架"},     // band mode
      {MakeCode(ChMusic, band1), 11, "Low Shelf + bypass", "低棚架 + 直通"},
      {MakeCode(ChOut1, 11), 0, "Off", "Off"},  // output gain
      {MakeCode(ChOut1, 11), 200, "0.0dB", "0.0dB"},
      {MakeCode(ChOut1, 7), 1, "MUTE", "静音"},  // mute switch
      {MakeCode(ChOut1, 7), 0, "not muted", "未静音"},
      {MakeCode(ChMusic, 2), 1, "inverted", "反相"},  // phase switch
      {MakeCode(ChMic1, 4), 0, "normal", "正相"},
      {MakeCode(ChOut1, 8), 1, "phase -", "phase -"},  // output phase box
      {MakeCode(ChMusic, EqStart[ChMusic] - 1), 1, "EQ Bypass", "EQ直通"},
      {MakeCode(ChMusic, 0), 2, "COAX", "同轴"},  // music input buttons
      {MakeCode(ChMusic, 3), 1, "Manual", "手动"},
      {MakeCode(ChMusic, 4), 1, "Disco", "热舞"},
      {MakeCode(ChSystem, 33), 1, "Admin", "管理员"},
      {MakeCode(ChEcho, 0), 1, "Stereo echo", "立体声回声"},  // relabelled box
      {MakeCode(ChFactory, 81), 0, "No gain", "零增益"},
      {MakeCode(ChSystem, 25), 3, "-3.0dB", "-3.0dB"},  // bass boost
      {MakeCode(ChSystem, 29), 2, "100ms", "100ms"},    // gate attack
      {MakeCode(ChSystem, 41), 1, "-53dB", "-53dB"},    // gate level
      {MakeCode(ChSystem, 40), 1, "ON", "ON"},          // "ON " in the design
      {MakeCode(ChSystem, 15), 42, "42", "42"},         // volume pane, no kind
      {MakeCode(ChSystem, 14), 2, "slot 3", "预设 3"},
      {MakeCode(ChSystem, 35), 1234, "**", "**"},
      {MakeCode(ChMusic, band1), 5, "5", "5"},  // no band type
  };
  for (const ShownCase& c : cases) {
    SCOPED_TRACE(std::to_string(ChannelOf(c.code)) + "/" + std::to_string(IndexOf(c.code)) +
                 " at " + std::to_string(c.position));
    EXPECT_EQ(ShownValue(c.code, c.position, c.position, En), c.english);
    EXPECT_EQ(ShownValue(c.code, c.position, c.position, Zh), c.chinese);
  }
}

// No English row carries a Chinese item, and no row shows a control's name.
TEST(ShownValue, EnglishTextsAreAsciiAndNoRowShowsAControlName) {
  for (int ch = 0; ch <= MaxChannel; ++ch) {
    for (int idx = 0; idx < ParamCount[static_cast<std::size_t>(ch)]; ++idx) {
      const ParamCode code = MakeCode(ch, idx);
      const ParamEntry& e = FindParam(code);
      if (!e.Listed()) continue;
      const PositionRange r = PositionsOf(code);
      for (int p = r.min; p <= r.max && p <= r.min + 300; ++p) {
        const std::string text = ShownWord(code, p, En);
        SCOPED_TRACE(std::to_string(ch) + "/" + std::to_string(idx) + " " + text);
        for (char c : text) ASSERT_GE(static_cast<signed char>(c), 0);
        for (std::string_view name : e.choices) ASSERT_EQ(text.find(name), std::string::npos);
        if (!e.control.empty()) {
          ASSERT_EQ(text.find(e.control), std::string::npos);
        }
      }
    }
  }
}

TEST(ShownWord, AnOutputMixerWordShowsBothScenes) {
  const ParamCode code = MakeCode(ChOut1, 2);
  const int word = 200 + 0 * 256;  // Sing in the low byte, Disco in the high byte
  EXPECT_EQ(ShownWord(code, word, En), "Sing 0.0dB, Disco Off");
  EXPECT_EQ(ShownWord(code, word, Zh), "唱歌 0.0dB, 热舞 Off");
  EXPECT_EQ(ShownWord(code, 150 * 256 + 1, En), "Sing -39.8dB, Disco -10.0dB");
}

struct EntryCase {
  ParamCode code;
  const char* text;
  std::optional<int> position;
};

TEST(ShownValueEntry, ReadsTheShownTextBackInEitherLanguage) {
  const int band1 = EqStart[ChMusic];
  const EntryCase cases[] = {
      {MakeCode(ChMusic, band1 + 2), "+6dB", 180},
      {MakeCode(ChMusic, band1 + 2), "6.0dB", 180},
      {MakeCode(ChMusic, band1 + 2), "-3.5 dB", 132},  // nearest shown: -3.6dB
      {MakeCode(ChMusic, band1 + 2), "12.1dB", 210},   // within one step of the end
      {MakeCode(ChMusic, band1 + 2), "13dB", std::nullopt},
      {MakeCode(ChMusic, band1 + 2), "6Hz", std::nullopt},  // another unit
      {MakeCode(ChMusic, band1 + 1), "1000Hz", 1000},
      {MakeCode(ChMusic, band1 + 1), "1000 hz", 1000},
      {MakeCode(ChMusic, EqStart[ChMusic] - 7), "1000Hz", 1000},  // filter: "1000.0Hz"
      {MakeCode(ChMusic, band1), "High Shelf", 2},
      {MakeCode(ChMusic, band1), "high shelf", 2},
      {MakeCode(ChMusic, band1), "高棚架", 2},
      {MakeCode(ChMusic, band1), "Low Shelf + bypass", 11},
      {MakeCode(ChMusic, band1 + 3), "8.00", 61},
      {MakeCode(ChOut1, 11), "Off", 0},
      {MakeCode(ChOut1, 11), "off", 0},
      {MakeCode(ChOut1, 11), "-10dB", 150},
      {MakeCode(ChOut1, 7), "MUTE", 1},
      {MakeCode(ChOut1, 7), "静音", 1},
      {MakeCode(ChMusic, 0), "coax", 2},
      {MakeCode(ChMusic, 0), "光纤", 3},
      {MakeCode(ChSystem, 25), "-6dB", 6},
      {MakeCode(ChSystem, 29), "1000ms", 11},
      {MakeCode(ChEcho, 0), "Single echo", 0},
      {MakeCode(ChMusic, band1 + 2), "loud", std::nullopt},
      {MakeCode(ChMusic, band1 + 2), "", std::nullopt},
      {MakeCode(ChSystem, 35), "**", std::nullopt},  // the password is never read from a text
      {MakeCode(ChSystem, 1), "5", std::nullopt},    // carries no parameter
      {MakeCode(ChSystem, 15), "42", 42},            // a volume: the number itself
      {MakeCode(ChSystem, 15), "101", std::nullopt},
      {MakeCode(ChSystem, 15), "4.5", std::nullopt},
  };
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(std::to_string(ChannelOf(c.code)) + "/" + std::to_string(IndexOf(c.code)) + " '" +
                 c.text + "'");
    EXPECT_EQ(ShownValueEntry(c.code, c.text), c.position);
  }
}

// Every text a parameter shows reads back to a position that shows the same text. One parameter
// of each way of showing (kind, list, range) stands for the others; a sample of its positions.
TEST(ShownValueEntry, EveryShownTextReadsBackToItself) {
  std::set<std::tuple<int, const void*, const void*, int, int>> seen;
  for (int ch = 0; ch <= MaxChannel; ++ch) {
    for (int idx = 0; idx < ParamCount[static_cast<std::size_t>(ch)]; ++idx) {
      const ParamCode code = MakeCode(ch, idx);
      const ParamEntry& e = FindParam(code);
      if (!e.Listed() || IsPasswordCode(code)) continue;
      const PositionRange r = PositionsOf(code);
      if (!seen.insert({e.kind, e.items.data(), e.choices.data(), r.min, r.max}).second) continue;
      const int step = r.max - r.min > 60 ? (r.max - r.min) / 12 : 1;
      for (int p = r.min; p <= r.max; p += step) {
        const std::string english = ShownValue(code, p, p, En);
        const std::string chinese = ShownValue(code, p, p, Zh);
        // A text both languages show (most numbers) is read once: the entry depends on the text
        // alone, and what it reads back to must show that text in both.
        std::vector<std::pair<std::string, std::vector<TextLanguage>>> texts{{english, {En}}};
        if (chinese == english)
          texts[0].second.push_back(Zh);
        else
          texts.push_back({chinese, {Zh}});
        for (const auto& [shown, languages] : texts) {
          SCOPED_TRACE(std::to_string(ch) + "/" + std::to_string(idx) + " '" + shown + "'");
          const std::optional<int> back = ShownValueEntry(code, shown);
          ASSERT_TRUE(back.has_value());
          for (TextLanguage lang : languages)
            EXPECT_EQ(ShownValue(code, *back, *back, lang), shown);
        }
      }
    }
  }
}

TEST(ShownRange, NamesTheValuesAsShown) {
  const int band1 = EqStart[ChMusic];
  EXPECT_EQ(ShownRange(MakeCode(ChOut1, 11), En), "Off, -39.8dB..15.0dB");
  EXPECT_EQ(ShownRange(MakeCode(ChMusic, band1 + 2), En), "-30.0dB..12.0dB");
  EXPECT_EQ(ShownRange(MakeCode(ChMusic, band1 + 1), En), "20Hz..20000Hz");
  EXPECT_EQ(ShownRange(MakeCode(ChMusic, band1), En),
            "Parametric, Low Shelf, High Shelf (each also + bypass)");
  EXPECT_EQ(ShownRange(MakeCode(ChOut1, 7), Zh), "未静音, 静音");
  EXPECT_EQ(ShownRange(MakeCode(ChEcho, 14), En), "3000.0Hz..20200.0Hz, Off");
  EXPECT_EQ(ShownRange(MakeCode(ChSystem, 14), En),
            "slot 1, slot 2, slot 3, slot 4, slot 5, slot 6, slot 7, slot 8, slot 9, slot 10");
  EXPECT_EQ(ShownRange(MakeCode(ChMusic, 0), En), "AUX, BGM, COAX, OPTI");
}

}  // namespace
}  // namespace qv
