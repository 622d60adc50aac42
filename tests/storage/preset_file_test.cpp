#include "storage/preset_file.h"

#include <gtest/gtest.h>

#include "preset_fixture.h"
#include "storage/text_util.h"

namespace qv {
namespace {

using testing::FilledModel;
using testing::PlainLinesOf;
using testing::WritePlainLines;
using Lines = std::vector<std::string>;

// The units digit of the word field changes the word's low byte, so the checksum must catch it.
void BumpLastDigit(std::string& line) {
  char& d = line.back();
  d = d == '9' ? '8' : static_cast<char>(d + 1);
}

// A data line with another code and the word field of the line kept.
void ReplaceCode(Lines& lines, std::size_t k, int code) {
  lines[k] = std::to_string(code ^ static_cast<int>(k)) + " " + SplitText(lines[k], ' ')[1];
}

// A data line carrying word with the code of the line kept; the checksum line is made to match
// again, so that only the word itself can make the file fail.
void ReplaceWordResealed(Lines& lines, std::size_t k, std::int64_t word) {
  const auto line = static_cast<std::int64_t>(k);
  lines[k] = SplitText(lines[k], ' ')[0] + " " + std::to_string(word ^ line);
  std::int64_t sum = 0;
  for (std::size_t n = 2; n + 2 < lines.size(); ++n)
    sum += std::stoll(SplitText(lines[n], ' ')[1]) ^ static_cast<std::int64_t>(n);
  lines.back() = "CCCCK: " + std::to_string(((sum ^ 0xFFFF) + 1) & 0xFF);
}

// Data lines k and k + 1 exchange their codes (each XORed with its own line number).
void SwapCodes(Lines& lines, std::size_t k) {
  const int a = std::stoi(SplitText(lines[k], ' ')[0]) ^ static_cast<int>(k);
  const int b = std::stoi(SplitText(lines[k + 1], ' ')[0]) ^ static_cast<int>(k + 1);
  ReplaceCode(lines, k, b);
  ReplaceCode(lines, k + 1, a);
}

class PresetFileTest : public testing::PresetFolderTest {};

TEST_F(PresetFileTest, RoundTripRestoresChannels1To17AndLeavesSystemAlone) {
  const Model saved = FilledModel(1);
  ASSERT_EQ(SavePresetFile(folder(), "Party", saved), PresetStatus::Ok);

  Model loaded = FilledModel(2);
  const Model before = loaded;
  const PresetLoadResult result = LoadPresetFile(folder(), "Party", loaded);
  ASSERT_EQ(result.status, PresetStatus::Ok);

  EXPECT_EQ(loaded.DeviceImage[ChSystem], before.DeviceImage[ChSystem]);
  for (int ch = 1; ch <= MaxChannel; ++ch) {
    for (int idx = 0; idx < ImageWidth; ++idx) {
      const auto& expected = idx <= ParamCount[ch] ? saved : before;
      EXPECT_EQ(loaded.DeviceImage[ch][idx], expected.DeviceImage[ch][idx]) << ch << "/" << idx;
    }
  }
  EXPECT_TRUE(result.listingReplaced);
  EXPECT_EQ(result.listing.size(), 1244u);
}

TEST_F(PresetFileTest, FileLayoutHeaderCountAndListing) {
  Model m;
  m.DeviceImage[1][0] = 4660;
  m.DeviceImage[MaxChannel][ParamCount[MaxChannel]] = 7;
  ASSERT_EQ(SavePresetFile(folder(), "Layout", m), PresetStatus::Ok);

  const std::string content = testing::ReadWhole(file("Layout"));
  ASSERT_GE(content.size(), 2u);
  EXPECT_EQ(content.substr(content.size() - 2), "\r\n");
  const auto lines = PlainLinesOf(file("Layout"));
  ASSERT_EQ(lines.size(), 1248u);
  EXPECT_EQ(lines[0], "Rulm " + std::to_string(0x6914 ^ HeaderMask));
  EXPECT_EQ(lines[1], "Tavik " + std::to_string(1 ^ HeaderMask));
  EXPECT_EQ(lines[2], std::to_string(0x0100 ^ 2) + " " + std::to_string(4660 ^ 2));
  EXPECT_EQ(lines[1246], "Intoal: 1246");
  // The sum of the words is 4667 = 0x123B; 0x3B + 0xC5 = 0x100.
  EXPECT_EQ(lines[1247], "CCCCK: " + std::to_string(0xC5));

  Model loaded;
  const PresetLoadResult result = LoadPresetFile(folder(), "Layout", loaded);
  ASSERT_EQ(result.status, PresetStatus::Ok);
  EXPECT_EQ(result.listing.front(), "0100 4660");
  EXPECT_EQ(result.listing.back(), "1154 7");
}

TEST_F(PresetFileTest, MinimalFourLineFilePassesAndChangesNothing) {
  WritePlainLines(file("Empty"),
                  {"Rulm " + std::to_string(0x6914 ^ HeaderMask),
                   "Tavik " + std::to_string(1 ^ HeaderMask), "Intoal: 2", "CCCCK: 0"});
  Model m = FilledModel(3);
  const Model before = m;
  const PresetLoadResult result = LoadPresetFile(folder(), "Empty", m);
  EXPECT_EQ(result.status, PresetStatus::Ok);
  EXPECT_EQ(m.DeviceImage, before.DeviceImage);
  EXPECT_TRUE(result.listing.empty());
}

// Each case damages a good file; the load must fail with the status and leave the image alone.
TEST_F(PresetFileTest, DamagedFilesAreRefusedWithTheImageUnchanged) {
  struct Case {
    const char* what;
    void (*damage)(Lines&);
    PresetStatus status;
  };
  const Case cases[] = {
      {"a word digit of the first data line", [](Lines& l) { BumpLastDigit(l[2]); },
       PresetStatus::Corrupted},
      {"a word digit of a middle data line", [](Lines& l) { BumpLastDigit(l[700]); },
       PresetStatus::Corrupted},
      {"a word digit of the last data line", [](Lines& l) { BumpLastDigit(l[l.size() - 3]); },
       PresetStatus::Corrupted},
      {"a removed data line", [](Lines& l) { l.erase(l.begin() + 500); }, PresetStatus::Corrupted},
      {"the count line off by one", [](Lines& l) { l[l.size() - 2] = "Intoal: 1245"; },
       PresetStatus::Corrupted},
      {"the checksum changed", [](Lines& l) { l.back() = "CCCCK: 256"; }, PresetStatus::Corrupted},
      {"a code beyond channel 17", [](Lines& l) { ReplaceCode(l, 2, 18 * 256); },
       PresetStatus::Corrupted},
      {"a code beyond index 112", [](Lines& l) { ReplaceCode(l, 900, 1 * 256 + 113); },
       PresetStatus::Corrupted},
      {"a negative code", [](Lines& l) { ReplaceCode(l, 2, -1); }, PresetStatus::Corrupted},
      {"a System word (the administrator flag)", [](Lines& l) { ReplaceCode(l, 2, 33); },
       PresetStatus::Corrupted},
      {"a field that is not decimal", [](Lines& l) { l[3] = "0x105 12"; }, PresetStatus::Corrupted},
      {"a data line of three fields", [](Lines& l) { l[3] += " 0"; }, PresetStatus::Corrupted},
      {"a data line of one field", [](Lines& l) { l[3] = "261"; }, PresetStatus::Corrupted},
      {"a count that is not decimal", [](Lines& l) { l[l.size() - 2] = "Intoal: x"; },
       PresetStatus::Corrupted},
      {"three lines only",
       [](Lines& l) {
         l = {l[0], l[1], "Intoal: 2"};
       },
       PresetStatus::Corrupted},
      {"an empty file", [](Lines& l) { l.clear(); }, PresetStatus::Corrupted},
      {"another product id", [](Lines& l) { l[0] = "Rulm " + std::to_string(0x6915 ^ HeaderMask); },
       PresetStatus::FormatError},
      {"another model id", [](Lines& l) { l[1] = "Tavik " + std::to_string(2 ^ HeaderMask); },
       PresetStatus::FormatError},
      {"a header without its number", [](Lines& l) { l[1] = "Tavik"; }, PresetStatus::FormatError},
      // The device takes 16-bit words: a wider or negative word is damage, not a value.
      {"a word of 70000", [](Lines& l) { ReplaceWordResealed(l, 600, 70000); },
       PresetStatus::Corrupted},
      {"a word of 65536", [](Lines& l) { ReplaceWordResealed(l, 600, 65536); },
       PresetStatus::Corrupted},
      {"a word of -5", [](Lines& l) { ReplaceWordResealed(l, 600, -5); }, PresetStatus::Corrupted},
      {"a word of 2147483647", [](Lines& l) { ReplaceWordResealed(l, 600, 2147483647); },
       PresetStatus::Corrupted},
      // The order of codes is fixed: a code at another line's place moves a word.
      {"two codes exchanged", [](Lines& l) { SwapCodes(l, 300); }, PresetStatus::Corrupted},
      {"a code of the channel repeated", [](Lines& l) { ReplaceCode(l, 301, 3 * 256 + 0); },
       PresetStatus::Corrupted},
      {"a code of another channel", [](Lines& l) { ReplaceCode(l, 301, 9 * 256 + 40); },
       PresetStatus::Corrupted},
  };
  const Model saved = FilledModel(4);
  ASSERT_EQ(SavePresetFile(folder(), "Good", saved), PresetStatus::Ok);
  const Lines good = PlainLinesOf(file("Good"));
  for (const Case& c : cases) {
    Lines lines = good;
    c.damage(lines);
    WritePlainLines(file("Bad"), lines);
    Model m = FilledModel(5);
    const Model before = m;
    EXPECT_EQ(LoadPresetFile(folder(), "Bad", m).status, c.status) << c.what;
    EXPECT_EQ(m.DeviceImage, before.DeviceImage) << c.what;
  }
}

// A file may hold some whole channels only (the minimal file holds none): it changes exactly the
// words it carries, and says which ones they are.
TEST_F(PresetFileTest, FilesOfSomeWholeChannelsChangeOnlyTheirWords) {
  const Model saved = FilledModel(20);
  struct Case {
    const char* what;
    std::vector<int> channels;
  };
  const Case cases[] = {
      {"no channel", {}},
      {"the factory channel", {ChFactory}},
      {"output CH1", {ChOut1}},
      {"the two effects", {ChEcho, ChReverb}},
      {"the first and the last", {ChFactory, ChMic4}},
  };
  for (const Case& c : cases) {
    Model m = FilledModel(21);
    const Model before = m;
    const PresetLoadResult r =
        ParsePresetFile(testing::EncipheredFile(testing::ChannelFileLines(saved, c.channels)), m);
    ASSERT_EQ(r.status, PresetStatus::Ok) << c.what;
    std::vector<ParamCode> carried;
    for (int ch = 0; ch <= MaxChannel; ++ch) {
      const bool inFile = std::find(c.channels.begin(), c.channels.end(), ch) != c.channels.end();
      for (int idx = 0; idx < ImageWidth; ++idx) {
        const bool taken = inFile && idx <= ParamCount[ch];
        if (taken) carried.push_back(MakeCode(ch, idx));
        EXPECT_EQ(m.DeviceImage[ch][idx], (taken ? saved : before).DeviceImage[ch][idx])
            << c.what << ": " << ch << "/" << idx;
      }
    }
    EXPECT_EQ(r.codes, carried) << c.what;
  }
}

// Files that are not whole channels in ascending order are refused, though every count and
// checksum matches.
TEST_F(PresetFileTest, ChannelsOutOfOrderOrCutShortAreRefused) {
  const Model saved = FilledModel(22);
  struct Case {
    const char* what;
    Lines lines;
  };
  const std::vector<ParamCode> echo = testing::ChannelCodes({ChEcho});
  const std::vector<ParamCode> cut(echo.begin(), echo.end() - 1);
  const std::vector<ParamCode> late(echo.begin() + 1, echo.end());
  const Case cases[] = {
      {"channels descending", testing::ChannelFileLines(saved, {ChReverb, ChEcho})},
      {"a channel twice", testing::ChannelFileLines(saved, {ChEcho, ChEcho})},
      {"a channel without its last word", testing::FileLines(saved, cut)},
      {"a channel from its second word", testing::FileLines(saved, late)},
  };
  for (const Case& c : cases) {
    Model m = FilledModel(23);
    const Model before = m;
    EXPECT_EQ(ParsePresetFile(testing::EncipheredFile(c.lines), m).status, PresetStatus::Corrupted)
        << c.what;
    EXPECT_EQ(m.DeviceImage, before.DeviceImage) << c.what;
  }
}

// Every digit of every line, changed to each other digit, makes the file fail and leaves the
// image as it was. The file holds two small channels, so that a channel border is crossed.
TEST_F(PresetFileTest, EveryOneDigitChangeIsRefused) {
  const Model saved = FilledModel(24);
  const Lines good = testing::ChannelFileLines(saved, {ChEcho, ChReverb});
  const Model before = FilledModel(25);
  // The file enciphered line by line once; each change enciphers its own line only.
  std::vector<std::string> stored;
  for (const std::string& line : good) stored.push_back(testing::EncipheredFile({line}));
  int changes = 0;
  for (std::size_t k = 0; k < good.size(); ++k) {
    std::string head, tail;  // the stored lines before and after line k
    for (std::size_t n = 0; n < k; ++n) head += stored[n];
    for (std::size_t n = k + 1; n < good.size(); ++n) tail += stored[n];
    for (std::size_t at = 0; at < good[k].size(); ++at) {
      const char digit = good[k][at];
      if (digit < '0' || digit > '9') continue;
      for (char other = '0'; other <= '9'; ++other) {
        if (other == digit) continue;
        std::string line = good[k];
        line[at] = other;
        Model m = before;
        const PresetStatus status =
            ParsePresetFile(head + testing::EncipheredFile({line}) + tail, m).status;
        ++changes;
        ASSERT_NE(status, PresetStatus::Ok) << "line " << k << " '" << line << "'";
        ASSERT_EQ(m.DeviceImage, before.DeviceImage) << "line " << k << " '" << line << "'";
      }
    }
  }
  EXPECT_GT(changes, 9 * static_cast<int>(good.size()));
}

TEST_F(PresetFileTest, StoredLinesThatAreNotHexAreRefused) {
  ASSERT_EQ(SavePresetFile(folder(), "Good", FilledModel(6)), PresetStatus::Ok);
  std::string content = testing::ReadWhole(file("Good"));
  struct Case {
    const char* what;
    std::size_t line;
    PresetStatus status;
  };
  const Case cases[] = {
      {"header line", 0, PresetStatus::FormatError},
      {"data line", 40, PresetStatus::Corrupted},
  };
  for (const Case& c : cases) {
    std::string damaged = content;
    std::size_t at = 0;
    for (std::size_t i = 0; i < c.line; ++i) at = damaged.find("\r\n", at) + 2;
    damaged[at] = 'Z';
    testing::WriteWhole(file("Bad"), damaged);
    Model m = FilledModel(7);
    const Model before = m;
    EXPECT_EQ(LoadPresetFile(folder(), "Bad", m).status, c.status) << c.what;
    EXPECT_EQ(m.DeviceImage, before.DeviceImage) << c.what;
  }
}

TEST_F(PresetFileTest, LinesEndingInLfOrCrAloneAreReadToo) {
  const Model saved = FilledModel(8);
  ASSERT_EQ(SavePresetFile(folder(), "Good", saved), PresetStatus::Ok);
  const std::string content = testing::ReadWhole(file("Good"));
  for (const char* separator : {"\n", "\r"}) {
    std::string converted;
    for (std::size_t i = 0; i < content.size(); ++i) {
      if (content.compare(i, 2, "\r\n") == 0) {
        converted += separator;
        ++i;
      } else {
        converted += content[i];
      }
    }
    Model m;
    EXPECT_EQ(ParsePresetFile(converted, m).status, PresetStatus::Ok);
    EXPECT_EQ(testing::SavedWords(m, ChMic4), testing::SavedWords(saved, ChMic4));
  }
}

TEST_F(PresetFileTest, MissingFileIsNotFound) {
  Model m = FilledModel(9);
  const Model before = m;
  std::filesystem::create_directory(file("Folder"));
  for (const char* name : {"Nothing", "", "Folder"}) {
    const PresetLoadResult result = LoadPresetFile(folder(), name, m);
    EXPECT_EQ(result.status, PresetStatus::NotFound) << name;
    EXPECT_FALSE(result.listingReplaced);
  }
  EXPECT_EQ(m.DeviceImage, before.DeviceImage);
}

TEST(PresetMessages, EveryFailureHasBothTexts) {
  const std::pair<PresetStatus, const char*> cases[] = {
      {PresetStatus::NotFound, "File not found!"},
      {PresetStatus::FormatError, "File format error!"},
      {PresetStatus::Corrupted, "Data file is corrupted!"},
      {PresetStatus::UnsafeName, nullptr},
      {PresetStatus::WriteFailed, nullptr},
  };
  for (const auto& [status, english] : cases) {
    const StorageText text = MessageFor(status);
    EXPECT_FALSE(text.chinese.empty());
    EXPECT_FALSE(text.english.empty());
    if (english) {
      EXPECT_EQ(text.english, english);
    }
  }
  EXPECT_EQ(MessageFor(PresetStatus::NotFound).chinese, "文件不存在");
  EXPECT_EQ(MessageFor(PresetStatus::Corrupted).chinese, "数据文件损坏!");
}

}  // namespace
}  // namespace qv
