#include "storage/folders.h"

#include <gtest/gtest.h>

#include "temp_folder.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

TEST(Folders, PresetFolderLiesBesideTheProgram) {
  const StorageFolders f = FoldersBeside("/opt/quelvox/bin");
  EXPECT_EQ(f.ExeDir, fs::path("/opt/quelvox/bin"));
  EXPECT_EQ(f.ModeRoot, fs::path("/opt/quelvox/bin/Mode"));
  EXPECT_EQ(f.PresetFolder, fs::path("/opt/quelvox/bin/Mode/KModeFile"));
}

TEST(Folders, FallbackRootFollowsTheDataHome) {
  struct Case {
    const char* xdg;
    const char* home;
    std::optional<fs::path> root;
  };
  const Case cases[] = {
      {"/data", "/home/u", fs::path("/data/Quelvox/Mode")},
      {"", "/home/u", fs::path("/home/u/.local/share/Quelvox/Mode")},
      {"relative/data", "/home/u", fs::path("/home/u/.local/share/Quelvox/Mode")},
      {"", "", std::nullopt},
      {"", "relative", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FallbackModeRoot({c.xdg, c.home}), c.root) << c.xdg << " | " << c.home;
}

class PrepareStorageTest : public ::testing::Test {
 protected:
  fs::path root() const { return temp_.path(); }
  UserDataDirs dataDirs() const { return {(root() / "data").string(), (root() / "home").string()}; }

 private:
  testing::TempFolder temp_;
};

TEST_F(PrepareStorageTest, CreatesTheFoldersBesideAWritableProgram) {
  const fs::path exe = root() / "bin";
  fs::create_directory(exe);
  const StorageSetup s = PrepareStorage(exe, dataDirs(), "en_US.UTF-8");
  EXPECT_FALSE(s.usingFallback);
  EXPECT_TRUE(s.writable);
  EXPECT_EQ(s.folders.PresetFolder, exe / "Mode" / "KModeFile");
  EXPECT_TRUE(fs::is_directory(s.folders.PresetFolder));
  EXPECT_EQ(testing::FolderEntries(s.folders.PresetFolder), std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(root() / "data"));
  EXPECT_EQ(s.localeFlag, "0409");
  EXPECT_EQ(s.NonChineseLocale, 1);
}

TEST_F(PrepareStorageTest, FallsBackToTheDataHomeWhenTheProgramFolderCannotBeWritten) {
  struct Case {
    const char* what;
    fs::path exe;
    void (*arrange)(const fs::path& root);
  };
  const Case cases[] = {
      {"the program folder lies under a file", root() / "file" / "bin",
       [](const fs::path& r) { testing::WriteWhole(r / "file", "x"); }},
      {"Mode is a file", root() / "bin",
       [](const fs::path& r) {
         fs::create_directory(r / "bin");
         testing::WriteWhole(r / "bin" / "Mode", "x");
       }},
  };
  for (const Case& c : cases) {
    fs::remove_all(root() / "data");
    c.arrange(root());
    const StorageSetup s = PrepareStorage(c.exe, dataDirs(), "zh_TW.UTF-8");
    EXPECT_TRUE(s.usingFallback) << c.what;
    EXPECT_TRUE(s.writable) << c.what;
    EXPECT_EQ(s.folders.ExeDir, c.exe) << c.what;
    EXPECT_EQ(s.folders.ModeRoot, root() / "data" / "Quelvox" / "Mode") << c.what;
    EXPECT_EQ(s.folders.PresetFolder, root() / "data" / "Quelvox" / "Mode" / "KModeFile");
    EXPECT_TRUE(fs::is_directory(s.folders.PresetFolder)) << c.what;
    EXPECT_EQ(s.NonChineseLocale, 0) << c.what;
  }
}

TEST_F(PrepareStorageTest, NoWritableFolderKeepsTheProgramFolder) {
  testing::WriteWhole(root() / "file", "x");
  const fs::path exe = root() / "file" / "bin";
  const StorageSetup s = PrepareStorage(exe, {"", ""}, "zh_CN.UTF-8");
  EXPECT_FALSE(s.usingFallback);
  EXPECT_FALSE(s.writable);
  EXPECT_EQ(s.folders.PresetFolder, exe / "Mode" / "KModeFile");
  EXPECT_EQ(s.localeFlag, "0804");
}

}  // namespace
}  // namespace qv
