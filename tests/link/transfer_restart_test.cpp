// A transfer started while another one is part-way through channel 0's slot names (a refresh or a
// read-again raised during a download): the new transfer asks for each of its blocks once, in
// order, only blocks the device has, and comes online.
#include <gtest/gtest.h>

#include <vector>

#include "controller_fakes.h"
#include "link/link_probe.h"

namespace qv::test {
namespace {

// A request the device received: a block read by its address, a slot name as -1 - slot.
std::vector<int> Requests(const std::vector<DeviceFrame>& frames) {
  std::vector<int> out;
  for (const auto& f : frames) {
    if (f.hello || f.command != CmdRead) continue;
    if (f.address == RegBlockRead) out.push_back(f.value);
    if (f.address == RegModeName) out.push_back(-1 - f.value);
  }
  return out;
}

// Every block of channels first..17, in order.
std::vector<int> BlocksFrom(int first) {
  std::vector<int> out;
  for (int c = first; c < ChannelCount; ++c)
    for (int b = 0; b <= ExpectedBlockCounts[c]; ++b) out.push_back(MakeCode(c, b * BlockWords));
  return out;
}

struct Restart {
  const char* what;
  LinkEvent event;
  std::vector<int> expected;
};

std::vector<int> ReadAgainOrder() {
  // Its first request is channel 1's first block; then channel 0 from its second block, the ten
  // slot names, and channels 1..17.
  std::vector<int> out{MakeCode(ChFactory, 0)};
  for (int b = 1; b <= 5; ++b) out.push_back(MakeCode(ChSystem, b * BlockWords));
  for (int s = 0; s < 10; ++s) out.push_back(-1 - s);
  for (int code : BlocksFrom(ChFactory)) out.push_back(code);
  return out;
}

TEST(TransferRestartTest, ADownloadInterruptedAtASlotNameRestartsFromTheFirstBlock) {
  const Restart cases[] = {
      {"refresh", LinkEvent::Refresh, BlocksFrom(ChMusic)},
      {"read again", LinkEvent::ReadAgain, ReadAgainOrder()},
  };
  for (const Restart& r : cases) {
    SCOPED_TRACE(r.what);
    ControllerRig rig;
    rig.Create();
    // The connect's download has asked for the name of slot 5 (the 12th block of channel 0).
    while (Requests(rig.device.frames).size() < 12 && rig.clock.NowMs() < 5000)
      rig.clock.Advance(1);
    ASSERT_EQ(Requests(rig.device.frames).back(), -1 - 5);
    rig.clock.Advance(10);  // answered, before the next tick moves on
    const std::size_t mark = rig.device.frames.size();

    rig.controller->HandleLinkEvent(r.event);
    rig.RunUntilOnline(10000);

    const std::vector<DeviceFrame> since(rig.device.frames.begin() + static_cast<long>(mark),
                                         rig.device.frames.end());
    EXPECT_EQ(Requests(since), r.expected);
    EXPECT_EQ(Probe(rig.link).LinkState, LinkState::Online);
    EXPECT_EQ(rig.device.CountLinkCommands(ReadDone), 1);
  }
}

}  // namespace
}  // namespace qv::test
