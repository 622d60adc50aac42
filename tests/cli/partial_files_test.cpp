// quelvox-cli restore and diff with files that carry some channels only, the commands run
// in-process: restore writes the words the file carries and leaves every other word as the device
// holds it; diff compares only what the file carries.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../storage/preset_fixture.h"
#include "inproc_cli.h"
#include "link/wire_protocol.h"
#include "model/model.h"

namespace qv {
namespace {

using clitest::CommandResult;
using clitest::InProcessDevices;
using clitest::Port;

// A distinct word at every index of channels 1..17 a block read carries, so that a word moved to
// the wrong place shows. The scene word stays Sing.
void MarkImage(sim::Device& device, int seed) {
  for (int ch = 1; ch < ChannelCount; ++ch)
    for (int i = 0; i < BlockReplyLimit; ++i)
      device.SetWord(ch, i, static_cast<std::uint16_t>((ch * 1009 + i * 37 + seed * 7919) % 65536));
  device.SetWord(ChMusic, 4, 0);
}

bool Holds(const std::vector<int>& channels, int channel) {
  return std::find(channels.begin(), channels.end(), channel) != channels.end();
}

// Files that carry no channel and one channel.
TEST(CliPartialFiles, RestoreAndDiffTouchOnlyTheWordsTheFileCarries) {
  InProcessDevices devices;
  sim::SimProcessor& processor = devices.Add(Port);
  const std::string device = InProcessDevices::Name(Port);
  MarkImage(processor.device(), 1);
  const sim::Image before = processor.device().image();
  Model room;  // what the file holds for output CH1: another room's words
  for (int i = 0; i <= ParamCount[ChOut1]; ++i) room.DeviceImage[ChOut1][i] = 40000 + 3 * i;
  const testing::TempFolder dir;
  struct Case {
    const char* what;
    std::vector<int> channels;
  };
  const Case cases[] = {{"no channel", {}}, {"output CH1", {ChOut1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = (dir.path() / "part.Nddt").string();
    testing::WritePlainLines(file, testing::ChannelFileLines(room, c.channels));
    const CommandResult restore = devices.Command(cli::RunRestore, {file, "--device", device});
    EXPECT_EQ(restore.status, 0) << restore.err;
    const sim::Image after = processor.device().image();
    for (int ch = 0; ch < ChannelCount; ++ch) {
      for (int i = 0; i < BlockReplyLimit; ++i) {
        const int expected =
            Holds(c.channels, ch) && i <= ParamCount[ch] ? room.DeviceImage[ch][i] : before[ch][i];
        ASSERT_EQ(after[ch][i], expected) << ch << "/" << i;
      }
    }
    const CommandResult diff = devices.Command(cli::RunDiff, {file, "--device", device});
    EXPECT_EQ(diff.status, 0) << diff.out << diff.err;
    processor.device().SetWord(ChOut1, 11, 7);
    const CommandResult changed = devices.Command(cli::RunDiff, {file, "--device", device});
    EXPECT_EQ(changed.status, Holds(c.channels, ChOut1) ? 1 : 0) << changed.out;
    processor.device().SetWord(ChOut1, 11, after[ChOut1][11]);
  }
}

}  // namespace
}  // namespace qv
