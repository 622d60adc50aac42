// The window program itself (quelvox, on the offscreen platform) while a peer on 127.0.0.1 floods
// its TCP connection with bytes: a SIGTERM still ends it, by itself and with status 0, well within
// a generous bound. The program runs with a settings folder of its own, pointed at the flooding
// peer; it looks for USB and serial devices as it always does on the way to TCP.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cli_harness.h"
#include "fault_line.h"

namespace qv {
namespace {

using clitest::TempDir;
using faulttest::Fault;
using faulttest::FaultLine;
using Clock = std::chrono::steady_clock;

// The flood is under way (well past the first reads) before the signal, and the window is still
// taking it: a receiver that stopped reading would stop the flood within its socket buffers.
constexpr std::uint64_t FloodBytesBeforeSignal = 4u << 20;
constexpr auto StillTakingOver = std::chrono::milliseconds(500);
constexpr auto FloodReachedWithin = std::chrono::seconds(60);
// A quit honoured at once takes a fraction of a second; this bound only tells a program that
// ignores the signal under the flood from one that honours it.
constexpr auto EndsWithin = std::chrono::seconds(10);

// This process's environment with the window's own settings and data folders, the offscreen
// platform and the device address of the flooding peer in place of anything of the same name.
std::vector<std::string> WindowEnvironment(const TempDir& dir, const std::string& port) {
  const std::vector<std::string> own{
      "HOME=" + dir / "home",          "XDG_CONFIG_HOME=" + dir / "config",
      "XDG_DATA_HOME=" + dir / "data", "QT_QPA_PLATFORM=offscreen",
      "QV_DEVICE_ADDRESS=127.0.0.1",   "QV_DEVICE_PORT=" + port};
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry(*e);
    bool replaced = false;
    for (const std::string& o : own)
      replaced = replaced || entry.compare(0, o.find('=') + 1, o, 0, o.find('=') + 1) == 0;
    if (!replaced) env.push_back(entry);
  }
  env.insert(env.end(), own.begin(), own.end());
  return env;
}

// Waits up to limit for the child to end; its wait status, or nothing.
std::optional<int> WaitFor(pid_t pid, Clock::duration limit) {
  const auto until = Clock::now() + limit;
  while (true) {
    int raw = 0;
    if (::waitpid(pid, &raw, WNOHANG) == pid) return raw;
    if (Clock::now() >= until) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

TEST(WindowSignals, SigtermEndsTheWindowWhileAPeerFloodsIt) {
  TempDir dir;
  FaultLine line(false, Fault::Flood);
  ASSERT_TRUE(line.Ok());

  std::vector<std::string> args{QV_WINDOW_PATH};
  std::vector<std::string> env = WindowEnvironment(dir, line.Port());
  std::vector<char*> argv = clitest::Argv(args);
  std::vector<char*> envp = clitest::Argv(env);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (dir / "window.out").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (dir / "window.err").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  const int spawned =
      posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ASSERT_EQ(spawned, 0) << args[0];

  // The window finds no USB or serial device and connects to the peer, which floods it.
  const auto until = Clock::now() + FloodReachedWithin;
  std::optional<int> early;
  while (line.BytesToProgram() < FloodBytesBeforeSignal && Clock::now() < until && !early)
    early = WaitFor(pid, std::chrono::milliseconds(50));
  if (early || line.BytesToProgram() < FloodBytesBeforeSignal) {
    if (!early) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    FAIL() << "the flood did not reach the window (" << line.BytesToProgram()
           << " bytes); it ended early: " << early.has_value() << "\n"
           << clitest::Slurp(dir / "window.err");
  }

  const std::uint64_t before = line.BytesToProgram();
  std::this_thread::sleep_for(StillTakingOver);
  ASSERT_GT(line.BytesToProgram(), before) << "the window stopped reading the flood";

  const auto signalled = Clock::now();
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  const std::optional<int> status = WaitFor(pid, EndsWithin);
  const double seconds = std::chrono::duration<double>(Clock::now() - signalled).count();
  if (!status) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  ASSERT_TRUE(status) << "the window was still running " << seconds
                      << " s after SIGTERM under the flood";
  EXPECT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
  EXPECT_EQ(WEXITSTATUS(*status), 0) << clitest::Slurp(dir / "window.err");
  RecordProperty("seconds_to_end", std::to_string(seconds));
}

}  // namespace
}  // namespace qv
