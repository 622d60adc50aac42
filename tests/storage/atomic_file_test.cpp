// Temporary files of the atomic save: a writer ended by a quit signal leaves none, one killed
// outright leaves one that the next write into the folder removes, and nothing else is touched.
#include "storage/atomic_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "temp_folder.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

std::vector<std::string> Temporaries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder))
    if (IsSaveTemporaryName(e.path().filename().string())) names.push_back(e.path().filename());
  return names;
}

TEST(SaveTemporaries, OnlyTheProgramsOwnPatternCounts) {
  const std::pair<const char*, bool> cases[] = {
      {".qv-save-0000abcd.tmp", true},   {".qv-save-deadbeef.tmp", true},
      {".qv-save-DEADBEEF.tmp", false},  {".qv-save-0000abc.tmp", false},
      {".qv-save-0000abcdg.tmp", false}, {".qv-save-0000abcd.tmp.bak", false},
      {"qv-save-0000abcd.tmp", false},   {"Show.Nddt", false},
      {".qv-save-0000abcz.tmp", false},
  };
  for (const auto& [name, ours] : cases) EXPECT_EQ(IsSaveTemporaryName(name), ours) << name;
}

TEST(SaveTemporaries, TheNextWriteRemovesOnlyStaleOnes) {
  TempFolder dir;
  const fs::path folder = dir.path();
  TempFolder outside;
  testing::WriteWhole(outside.path() / "precious", "keep");
  for (const char* name : {".qv-save-00000001.tmp", ".qv-save-00000002.tmp", "notes.tmp",
                           ".qv-save-0000abcd.tmp.bak", "Show.Nddt"})
    testing::WriteWhole(folder / name, "old");
  // A temporary file another writer is still writing: it holds the lock.
  testing::WriteWhole(folder / ".qv-save-00000003.tmp", "in progress");
  const int busy = ::open((folder / ".qv-save-00000003.tmp").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(busy, 0);
  ASSERT_EQ(::flock(busy, LOCK_EX), 0);
  // A link under the pattern is not followed, and what it points at stays.
  fs::create_symlink(outside.path() / "precious", folder / ".qv-save-00000004.tmp");
  fs::create_directory(folder / ".qv-save-00000005.tmp");

  ASSERT_TRUE(WriteFileAtomically(folder / "New.Nddt", "new"));
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(folder)) left.push_back(e.path().filename());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{".qv-save-00000003.tmp", ".qv-save-00000004.tmp",
                                            ".qv-save-00000005.tmp", ".qv-save-0000abcd.tmp.bak",
                                            "New.Nddt", "Show.Nddt", "notes.tmp"}));
  EXPECT_EQ(testing::ReadWhole(outside.path() / "precious"), "keep");
  ::close(busy);
  // Once its writer is gone, the next clean-up takes it.
  EXPECT_EQ(RemoveStaleSaveTemporaries(folder), 1);
}

// A child that saves a large file over and over; the parent ends it by a signal while a temporary
// file exists.
pid_t StartSavingChild(const fs::path& folder) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const std::string content(16 << 20, 'x');
    for (int i = 0; i < 1000; ++i) WriteFileAtomically(folder / "Big.Nddt", content);
    ::_exit(0);
  }
  return pid;
}

bool WaitForTemporary(const fs::path& folder) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < until) {
    if (!Temporaries(folder).empty()) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return false;
}

TEST(SaveTemporaries, AWriterEndedBySignalLeavesNoneAndOneKilledOutrightIsCleanedUp) {
  struct Case {
    int signal;
    bool leftBehind;
  } cases[] = {{SIGTERM, false}, {SIGINT, false}, {SIGHUP, false}, {SIGKILL, true}};
  for (const Case& c : cases) {
    TempFolder dir;
    const pid_t child = StartSavingChild(dir.path());
    ASSERT_GT(child, 0);
    ASSERT_TRUE(WaitForTemporary(dir.path())) << c.signal;
    ::kill(child, c.signal);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << c.signal;
    EXPECT_EQ(WTERMSIG(status), c.signal);
    EXPECT_EQ(Temporaries(dir.path()).size(), c.leftBehind ? 1u : 0u) << c.signal;
    ASSERT_TRUE(WriteFileAtomically(dir.path() / "Next.Nddt", "next"));
    EXPECT_EQ(Temporaries(dir.path()), std::vector<std::string>{}) << c.signal;
  }
}

}  // namespace
}  // namespace qv
