// quelvox-cli backup over a faulty line, over TCP and a pseudo-terminal: the device stopped and
// continued or killed mid-transfer, bit flips on the line, and peers that send random bytes, flood,
// never answer or hang up at once. Whatever happens the tool ends within its time-out; it either
// succeeds with a complete backup equal to the device, or fails with a reason and leaves no file
// (not even a temporary one).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <thread>

#include "cli_harness.h"
#include "fault_line.h"
#include "link/wire_protocol.h"
#include "model/model.h"
#include "storage/preset_file.h"

namespace qv {
namespace {

using clitest::Sim;
using clitest::TempDir;
using faulttest::Fault;
using faulttest::FaultLine;

constexpr int TimeoutSeconds = 10;
// How long past its time-out the tool may take to say goodbye and end before the test gives up.
constexpr int GraceSeconds = 5;
enum class Expect { Fails, SucceedsOrFails };

struct FaultCase {
  const char* name;
  bool serial;
  Fault fault;
  Expect expect;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

// A stopped device comes back in time for the transfer's own repeat; bit flips cost repeats. Both
// may also end in a failure: what may never happen is a backup that differs from the device.
constexpr FaultCase FaultCases[] = {
    {"TcpStopContinue", false, Fault::StopContinue, Expect::SucceedsOrFails},
    {"TcpKill", false, Fault::Kill, Expect::Fails},
    {"TcpRandomBytes", false, Fault::RandomBytes, Expect::Fails},
    {"TcpFlood", false, Fault::Flood, Expect::Fails},
    {"TcpSilent", false, Fault::Silent, Expect::Fails},
    {"TcpCloseAtOnce", false, Fault::CloseAtOnce, Expect::Fails},
    {"TcpBitFlips", false, Fault::BitFlips, Expect::SucceedsOrFails},
    {"SerialStopContinue", true, Fault::StopContinue, Expect::SucceedsOrFails},
    {"SerialBitFlips", true, Fault::BitFlips, Expect::SucceedsOrFails},
    {"SerialKill", true, Fault::Kill, Expect::Fails},
    {"SerialRandomBytes", true, Fault::RandomBytes, Expect::Fails},
    {"SerialFlood", true, Fault::Flood, Expect::Fails},
    {"SerialSilent", true, Fault::Silent, Expect::Fails},
    {"SerialCloseAtOnce", true, Fault::CloseAtOnce, Expect::Fails},
};

struct BoundedRun {
  int status = -1;     // exit status; -1 when killed or not started
  bool ended = false;  // ended by itself within the limit
  double seconds = 0;
  std::string out, err;
};

// quelvox-cli with args, killed when it runs past limitSeconds.
BoundedRun RunCliWithin(const std::vector<std::string>& args, const TempDir& dir,
                        int limitSeconds) {
  std::vector<std::string> all{QV_CLI_PATH};
  all.insert(all.end(), args.begin(), args.end());
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (dir / "cli.out").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (dir / "cli.err").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> argv = clitest::Argv(all);
  BoundedRun r;
  pid_t pid = -1;
  const auto start = std::chrono::steady_clock::now();
  if (posix_spawn(&pid, all[0].c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    const auto limit = start + std::chrono::seconds(limitSeconds);
    int raw = 0;
    while (true) {
      const pid_t done = ::waitpid(pid, &raw, WNOHANG);
      if (done == pid) {
        r.ended = true;
        if (WIFEXITED(raw)) r.status = WEXITSTATUS(raw);
        break;
      }
      if (std::chrono::steady_clock::now() >= limit) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &raw, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.out = clitest::Slurp(dir / "cli.out");
  r.err = clitest::Slurp(dir / "cli.err");
  return r;
}

std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec))
    names.push_back(e.path().filename().string());
  return names;
}

class FaultMatrixTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultMatrixTest, BackupEndsInTimeWithACompleteFileOrAReason) {
  const FaultCase& c = GetParam();
  std::unique_ptr<Sim> sim;
  std::optional<clitest::SimImage> image;
  std::string device;
  if (faulttest::Relays(c.fault)) {
    sim = std::make_unique<Sim>(
        c.serial ? std::vector<std::string>{"--pty", "--id", "1"}
                 : std::vector<std::string>{"--tcp", "127.0.0.1:0", "--id", "1"});
    ASSERT_TRUE(sim->Started()) << "quelvox-sim: " << clitest::SimProgram();
    ASSERT_TRUE(clitest::MarkImage(*sim, 0, 3));
    image = sim->Dump();
    ASSERT_TRUE(image);
    device = c.serial ? sim->Device(0).substr(9) : sim->Device(0).substr(6);
  }
  FaultLine line(c.serial, c.fault, device, sim ? sim->Pid() : -1);
  ASSERT_TRUE(line.Ok());
  TempDir dir;
  const std::filesystem::path out = dir.path() / "backups";

  const BoundedRun run = RunCliWithin({"backup", "--out", out.string(), "--device", line.Address(),
                                       "--timeout", std::to_string(TimeoutSeconds)},
                                      dir, TimeoutSeconds + GraceSeconds);
  ASSERT_TRUE(run.ended) << "still running after " << run.seconds << " s\n" << run.err;
  if (c.fault == Fault::StopContinue || c.fault == Fault::Kill) {
    EXPECT_TRUE(line.Struck()) << "the fault never came: " << line.BytesToProgram() << " bytes";
  }

  if (run.status == 0) {
    EXPECT_EQ(c.expect, Expect::SucceedsOrFails) << run.out << run.err;
    const std::vector<std::string> files = FilesIn(out);
    ASSERT_EQ(files.size(), 1u);
    const std::filesystem::path file = files[0];
    ASSERT_EQ(file.extension(), ".Nddt");
    ASSERT_TRUE(image);
    Model m;
    ASSERT_EQ(LoadPresetFile(out, file.stem().string(), m).status, PresetStatus::Ok);
    for (int ch = 1; ch < clitest::SimChannels; ++ch)
      for (int i = 0; i < BlockReplyLimit && i <= ParamCount[ch]; ++i)
        ASSERT_EQ(m.DeviceImage[ch][i], (*image)[ch][i]) << "word " << ch << "/" << i;
  } else {
    EXPECT_EQ(run.status, 1) << run.err;
    // The reason names the device and says what went wrong.
    const std::size_t named = run.err.find(line.Address() + ": ");
    ASSERT_NE(named, std::string::npos) << run.err;
    EXPECT_GT(run.err.find('\n', named), named + line.Address().size() + 2) << run.err;
    EXPECT_EQ(FilesIn(out), std::vector<std::string>{});
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultMatrixTest, ::testing::ValuesIn(FaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qv
