// quelvox-cli stopped by a real SIGINT or SIGTERM while restore writes to the simulator: the first
// signal lets the write under way end and then stops, the second stops at once and says which
// channels were written; either way the device is told goodbye.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <regex>
#include <thread>

#include "cli_harness.h"
#include "link/wire_protocol.h"
#include "model/model.h"
#include "storage/preset_file.h"

namespace qv {
namespace {

using clitest::CliResult;
using clitest::Sim;
using clitest::SimImage;
using clitest::TempDir;

// The words of channels 1..17 a block read carries, different from every marked word.
Model FileWords() {
  Model m;
  for (int ch = 1; ch <= MaxChannel; ++ch)
    for (int i = 0; i <= ParamCount[ch]; ++i) m.DeviceImage[ch][i] = 50000 + ch * 100 + i;
  return m;
}

// The channels of the image that hold the file's words, and those that hold the old ones; a
// channel in neither is a mix.
struct Written {
  std::vector<int> file, old;
};
Written Compare(const SimImage& image, const Model& file, const SimImage& before) {
  Written w;
  for (int ch = 1; ch <= MaxChannel; ++ch) {
    bool asFile = true, asOld = true;
    for (int i = 0; i < BlockReplyLimit && i <= ParamCount[ch]; ++i) {
      asFile = asFile && image[ch][i] == file.DeviceImage[ch][i];
      asOld = asOld && image[ch][i] == before[ch][i];
    }
    if (asFile) w.file.push_back(ch);
    if (asOld) w.old.push_back(ch);
  }
  return w;
}

std::vector<int> Range(int first, int last) {
  std::vector<int> r;
  for (int ch = first; ch <= last; ++ch) r.push_back(ch);
  return r;
}

struct Case {
  const char* what;
  int signal;
  int count;
};

class CliSignals : public ::testing::TestWithParam<Case> {};

TEST_P(CliSignals, RestoreStopsCleanlyAndSaysGoodbye) {
  const Case c = GetParam();
  TempDir dir;
  const std::string log = dir / "sim.log";
  Sim sim({"--tcp", "127.0.0.1:0", "--log", log});
  ASSERT_TRUE(sim.Started()) << "quelvox-sim: " << clitest::SimProgram();
  ASSERT_TRUE(clitest::MarkImage(sim, 0, 1));
  const std::optional<SimImage> before = sim.Dump();
  ASSERT_TRUE(before);
  const Model file = FileWords();
  ASSERT_EQ(SavePresetFile(dir.path(), "room", file), PresetStatus::Ok);

  clitest::CliChild cli({"restore", dir / "room.Nddt", "--device", sim.Device(0)}, dir);
  ASSERT_TRUE(cli.Started());
  // The write has reached channel 3: the first words of the file are on the device.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  bool writing = false;
  while (!writing && std::chrono::steady_clock::now() < until) {
    const std::optional<SimImage> now = sim.Dump();
    ASSERT_TRUE(now);
    writing = (*now)[3][0] == file.DeviceImage[3][0];
    if (!writing) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(writing) << "the restore never wrote channel 3";
  // Signals of one kind sent together arrive as one: the second waits until the first is heard.
  cli.Signal(c.signal);
  if (c.count == 2) {
    const auto heard = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (cli.Err().find("ends first") == std::string::npos &&
           std::chrono::steady_clock::now() < heard)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    cli.Signal(c.signal);
  }
  const CliResult r = cli.Wait();
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  const std::string name = c.signal == SIGINT ? "SIGINT" : "SIGTERM";
  EXPECT_NE(r.err.find(name), std::string::npos) << r.err;
  EXPECT_NE(clitest::Slurp(log).find(" bye"), std::string::npos) << "no goodbye";

  const std::optional<SimImage> after = sim.Dump();
  ASSERT_TRUE(after);
  const Written w = Compare(*after, file, *before);
  if (c.count == 1) {
    EXPECT_EQ(w.file, Range(1, MaxChannel)) << "the write under way ends";
    EXPECT_NE(r.err.find("channels 1-17 written"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("not read back"), std::string::npos) << r.err;
    return;
  }
  std::smatch m;
  ASSERT_TRUE(std::regex_search(r.err, m, std::regex("channels 1-([0-9]+) written"))) << r.err;
  const int last = std::stoi(m[1]);
  EXPECT_GE(last, 2) << r.err;
  EXPECT_LT(last, MaxChannel) << "stopped at once, not after the write";
  EXPECT_EQ(
      std::vector<int>(w.file.begin(), w.file.begin() + std::min<std::size_t>(w.file.size(), last)),
      Range(1, last));
  // The channel under way may be partly written; every later one is as it was.
  for (int ch = last + 2; ch <= MaxChannel; ++ch)
    EXPECT_NE(std::find(w.old.begin(), w.old.end(), ch), w.old.end()) << ch << r.err;
}

INSTANTIATE_TEST_SUITE_P(Signals, CliSignals,
                         ::testing::Values(Case{"IntOnce", SIGINT, 1}, Case{"TermOnce", SIGTERM, 1},
                                           Case{"IntTwice", SIGINT, 2}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace qv
