#include "storage/preset_list.h"

#include <gtest/gtest.h>

#include "preset_fixture.h"

namespace qv {
namespace {

using testing::FilledModel;

class PresetListTest : public testing::PresetFolderTest {
 protected:
  void Touch(const std::string& fileName) { testing::WriteWhole(folder() / fileName, "x"); }
};

TEST_F(PresetListTest, MatchingFilesSortedWithoutRegardToCase) {
  for (const char* f : {"beta.Nddt", "Alpha.Nddt", "gamma.txt", "delta.Nddt.bak", "Nddt",
                        "epsilon.nddt", ".qv-save-0000abcd.tmp"})
    Touch(f);
  std::filesystem::create_directory(folder() / "folder.Nddt");
  EXPECT_EQ(ListPresetNames(folder()),
            (std::vector<std::string>{"Alpha", "beta", "delta", "epsilon"}));
}

// Numbers by value, letters without regard to case, ASCII before Chinese and Chinese in pinyin
// order (阿 a, 卡 ka, 中 zhong), as a file manager shows them.
TEST_F(PresetListTest, NamesSortAsAUserExpectsForAsciiAndChinese) {
  for (const char* f : {"p10.Nddt", "中文.Nddt", "p2.NDDT", "卡拉.Nddt", "Zeta.nddt", "P1.Nddt",
                        "阿里.Nddt", "b.Nddt", "p02.Nddt"})
    Touch(f);
  EXPECT_EQ(ListPresetNames(folder()), (std::vector<std::string>{"b", "P1", "p02", "p2", "p10",
                                                                 "Zeta", "阿里", "卡拉", "中文"}));
}

// A preset copied from another system keeps its upper- or lower-case extension: it loads under
// its listed name, and saving that name replaces it rather than adding a second file.
TEST_F(PresetListTest, FileWithTheExtensionInAnotherCaseLoadsAndIsReplacedBySave) {
  // A file carries the parameters of channels 1..17.
  auto sameChannels = [](const Model& a, const Model& b) {
    for (int ch = 1; ch <= MaxChannel; ++ch)
      if (testing::SavedWords(a, ch) != testing::SavedWords(b, ch)) return false;
    return true;
  };
  ASSERT_EQ(SavePresetFile(folder(), "room", FilledModel(1)), PresetStatus::Ok);
  std::filesystem::rename(folder() / "room.Nddt", folder() / "room.NDDT");
  ASSERT_EQ(ListPresetNames(folder()), std::vector<std::string>{"room"});

  Model m = FilledModel(2);
  EXPECT_EQ(LoadPresetFile(folder(), "room", m).status, PresetStatus::Ok);
  EXPECT_TRUE(sameChannels(m, FilledModel(1)));

  ASSERT_EQ(SavePresetFile(folder(), "room", FilledModel(3)), PresetStatus::Ok);
  EXPECT_EQ(ListPresetNames(folder()), std::vector<std::string>{"room"});
  EXPECT_FALSE(std::filesystem::exists(folder() / "room.Nddt"));
  Model back = FilledModel(2);
  EXPECT_EQ(LoadPresetFile(folder(), "room", back).status, PresetStatus::Ok);
  EXPECT_TRUE(sameChannels(back, FilledModel(3)));
}

TEST_F(PresetListTest, MissingFolderGivesNoNames) {
  EXPECT_TRUE(ListPresetNames(folder() / "absent").empty());
}

TEST_F(PresetListTest, ListGrowsBeyondTwoHundredAndOneNames) {
  for (int i = 0; i < 250; ++i) Touch("p" + std::to_string(1000 + i) + ".Nddt");
  const auto names = ListPresetNames(folder());
  ASSERT_EQ(names.size(), 250u);
  EXPECT_EQ(names.front(), "p1000");
  EXPECT_EQ(names.back(), "p1249");
}

TEST_F(PresetListTest, NameWithADotIsListedUpToTheDotAndThatStemIsNotFound) {
  ASSERT_EQ(SavePresetFile(folder(), "live.v2", FilledModel(1)), PresetStatus::Ok);
  EXPECT_TRUE(std::filesystem::exists(folder() / "live.v2.Nddt"));
  const auto names = ListPresetNames(folder());
  EXPECT_EQ(names, std::vector<std::string>{"live"});

  Model m = FilledModel(2);
  const Model before = m;
  EXPECT_EQ(LoadPresetFile(folder(), names.front(), m).status, PresetStatus::NotFound);
  EXPECT_EQ(m.DeviceImage, before.DeviceImage);
  EXPECT_EQ(LoadPresetFile(folder(), "live.v2", m).status, PresetStatus::Ok);
}

// File names are case-sensitive here: a name differing only in case is another file, so a
// save under it never replaces the existing preset, and each loads its own words.
TEST_F(PresetListTest, NamesDifferingOnlyInCaseAreSeparatePresets) {
  const Model upper = FilledModel(3);
  const Model lower = FilledModel(4);
  ASSERT_EQ(SavePresetFile(folder(), "Party", upper), PresetStatus::Ok);
  const auto names = ListPresetNames(folder());
  EXPECT_TRUE(PresetNameTaken(names, "Party"));
  EXPECT_FALSE(PresetNameTaken(names, "party"));
  ASSERT_EQ(SavePresetFile(folder(), "party", lower), PresetStatus::Ok);

  EXPECT_EQ(ListPresetNames(folder()), (std::vector<std::string>{"Party", "party"}));
  for (const auto& [name, expected] : {std::pair{"Party", &upper}, std::pair{"party", &lower}}) {
    Model m;
    ASSERT_EQ(LoadPresetFile(folder(), name, m).status, PresetStatus::Ok) << name;
    EXPECT_EQ(testing::SavedWords(m, ChOut8), testing::SavedWords(*expected, ChOut8)) << name;
  }
}

TEST(NameAfterRefresh, TheRowBeforeTheCurrentOne) {
  const std::vector<std::string> names{"A", "B", "C"};
  const std::pair<int, const char*> cases[] = {{0, ""}, {1, "A"}, {3, "C"}, {4, ""}, {-1, ""}};
  for (const auto& [row, name] : cases) EXPECT_EQ(NameAfterRefresh(names, row), name) << row;
  EXPECT_EQ(NameAfterRefresh({}, 1), "");
}

}  // namespace
}  // namespace qv
