// Saving: refused names, atomic replacement and reported failures.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include "preset_fixture.h"

namespace qv {
namespace {

using testing::FilledModel;
using testing::FolderEntries;

// The table marks the edges of the rule. One dot inside a name, a space and non-ASCII letters
// pass; an empty name, two dots in a row anywhere, either kind of slash and control characters,
// 0x7f included, do not.
TEST(PresetName, NamesThatCouldLeaveTheFolderAreUnsafe) {
  const std::pair<const char*, bool> cases[] = {
      {"Party", true},    {"live.v2", true}, {"a b", true},        {"混音模式", true},
      {"", false},        {"..", false},     {"../Party", false},  {"a/b", false},
      {"a\\b", false},    {"x..y", false},   {"tab\there", false}, {"line\n", false},
      {"del\x7f", false}, {"/abs", false},
  };
  for (const auto& [name, safe] : cases) EXPECT_EQ(IsSafePresetName(name), safe) << name;
}

// The presets live one level below the temporary folder, so a name that climbs out with "../"
// still lands where the test can see it.
class PresetSaveTest : public testing::PresetFolderTest {
 protected:
  std::filesystem::path presets() const { return folder() / "KModeFile"; }
  void SetUp() override { std::filesystem::create_directory(presets()); }
};

TEST_F(PresetSaveTest, UnsafeNamesWriteAndReadNothing) {
  // A file where "../Outside" would lead, to prove the load does not reach it.
  ASSERT_EQ(SavePresetFile(folder(), "Outside", FilledModel(1)), PresetStatus::Ok);
  // Taken after Outside is saved, so the comparison at the end shows any entry added to or removed
  // from the outer folder.
  const auto outsideBefore = FolderEntries(folder());
  for (const char* name : {"../Outside", "..", "a/b", "a\\b", "bad\rname"}) {
    EXPECT_EQ(SavePresetFile(presets(), name, FilledModel(2)), PresetStatus::UnsafeName) << name;
    Model m = FilledModel(3);
    // Seed 3 differs from the seed 1 of Outside, so a load that got through would change the
    // image.
    const Model before = m;
    EXPECT_EQ(LoadPresetFile(presets(), name, m).status, PresetStatus::UnsafeName) << name;
    EXPECT_EQ(m.DeviceImage, before.DeviceImage) << name;
  }
  EXPECT_TRUE(FolderEntries(presets()).empty());
  EXPECT_EQ(FolderEntries(folder()), outsideBefore);
}

TEST_F(PresetSaveTest, SaveReplacesAnExistingFileAndLeavesNoTemporary) {
  ASSERT_EQ(SavePresetFile(presets(), "Show", FilledModel(4)), PresetStatus::Ok);
  const Model second = FilledModel(5);
  ASSERT_EQ(SavePresetFile(presets(), "Show", second), PresetStatus::Ok);
  // FolderEntries lists every entry whatever its extension, so a leftover temporary would show up
  // beside Show.Nddt.
  EXPECT_EQ(FolderEntries(presets()), std::vector<std::string>{"Show.Nddt"});
  Model m;
  ASSERT_EQ(LoadPresetFile(presets(), "Show", m).status, PresetStatus::Ok);
  // Seeds 4 and 5 give different words, so a match proves that the second save is the one on disk.
  EXPECT_EQ(testing::SavedWords(m, ChMusic), testing::SavedWords(second, ChMusic));
}

// A write that fails part-way (here: the file size limit is below the size of a preset file)
// is reported and leaves the old file whole.
TEST_F(PresetSaveTest, FailedWriteKeepsTheOldFile) {
  ASSERT_EQ(SavePresetFile(presets(), "Show", FilledModel(6)), PresetStatus::Ok);
  const std::string old = testing::ReadWhole(PresetPath(presets(), "Show"));

  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default SIGXFSZ ends the process. Ignoring it turns the oversized write into an ordinary
  // error, so this must come before the limit is lowered.
  const auto previousHandler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit drops to 1000 bytes; the hard limit stays, which lets the process raise it
  // again afterwards.
  small.rlim_cur = 1000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is checked only after the limit and the handler are restored, so a failed check
  // cannot leave them in force for later tests.
  const PresetStatus status = SavePresetFile(presets(), "Show", FilledModel(7));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, previousHandler);

  EXPECT_EQ(status, PresetStatus::WriteFailed);
  EXPECT_EQ(testing::ReadWhole(PresetPath(presets(), "Show")), old);
  EXPECT_EQ(FolderEntries(presets()), std::vector<std::string>{"Show.Nddt"});
}

TEST_F(PresetSaveTest, SaveIntoAMissingFolderIsReported) {
  EXPECT_EQ(SavePresetFile(presets() / "absent", "Show", FilledModel(8)),
            PresetStatus::WriteFailed);
  // The save must not create the missing folder on its own.
  EXPECT_FALSE(std::filesystem::exists(presets() / "absent"));
}

}  // namespace
}  // namespace qv
