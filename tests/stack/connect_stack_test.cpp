// Connect, download and online editing against the simulated processor in-process, over the
// serial scan and over TCP, with the line cutting, joining and soiling the processor's replies.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <tuple>

#include "link/block_transfer.h"
#include "link/link_probe.h"
#include "stack/stack_rig.h"

namespace qv::test {
namespace {

using ::testing::IsEmpty;

struct ConnectCase {
  const char* name;
  Line line;
  sim::LineFaults faults;
};

void PrintTo(const ConnectCase& c, std::ostream* os) { *os << c.name; }

sim::LineFaults Split(int bytes, int gapMs) {
  sim::LineFaults f;
  f.splitBytes = bytes;
  f.splitGapMs = gapMs;
  return f;
}
sim::LineFaults Garbage(int bytes) {
  sim::LineFaults f;
  f.garbageBefore = bytes;
  return f;
}
sim::LineFaults Slow(int delayMs) {
  sim::LineFaults f;
  f.replyDelayMs = delayMs;
  return f;
}

const ConnectCase ConnectCases[] = {
    {"Tcp", Line::Tcp, {}},
    {"Serial", Line::Serial, {}},
    {"TcpSplitBytewise", Line::Tcp, Split(1, 0)},
    {"SerialSplitWithGaps", Line::Serial, Split(7, 2)},
    {"SerialGarbageBeforeEachFrame", Line::Serial, Garbage(13)},
    {"TcpSlowReplies", Line::Tcp, Slow(15)},
};

class ConnectStackTest : public ::testing::TestWithParam<ConnectCase> {
 protected:
  ConnectStackTest() : s(GetParam().line) { s.stack.processor.faults() = GetParam().faults; }
  BareStack s;
};

TEST_P(ConnectStackTest, DownloadsTheImageAndKeepsItEqualThroughABurstOfChanges) {
  LinkStack& st = s.stack;
  sim::Device& device = st.processor.device();
  MarkImage(device, 1);
  std::map<std::tuple<int, int>, int> reads;  // read requests by address and value
  device.OnLog = [&](bool, const std::string& line) {
    const auto at = line.find(" rx 01 4B 08 A0 ");
    if (at == std::string::npos) return;
    unsigned a, b, c, d;
    if (std::sscanf(line.c_str() + at + 16, "%2X %2X %2X %2X", &a, &b, &c, &d) == 4)
      ++reads[{static_cast<int>(a * 256 + b), static_cast<int>(c * 256 + d)}];
  };
  st.Start();
  ASSERT_TRUE(st.WaitOnline());
  EXPECT_EQ(Probe(st.link).Transport,
            GetParam().line == Line::Serial ? Transport::Uart : Transport::Tcp);
  EXPECT_EQ(s.ui.LinkLabel().Caption(), "The device is connected");
  EXPECT_FALSE(s.ui.status.visible);
  EXPECT_EQ(st.model.Scene, 1);  // the music channel's scene word, as marked
  for (int slot = 0; slot < sim::SlotCount; ++slot)
    EXPECT_EQ(Probe(st.link).ModeNames[slot], device.SlotName(slot)) << "slot " << slot;
  EXPECT_THAT(ImageDifferences(st.model, device), IsEmpty());

  // Every request of the download was answered the first time: none was asked twice, and there
  // were as many as the blocks and slot names of every channel.
  int expected = 0;
  for (int blocks : MakeBlockCounts()) expected += blocks + 1;
  EXPECT_EQ(static_cast<int>(reads.size()), expected);
  for (const auto& [request, count] : reads)
    EXPECT_EQ(count, 1) << "address " << std::get<0>(request) << " value " << std::get<1>(request);

  // Bursts of changes; on a soiled line with 47 bytes of garbage (never the sync byte) between.
  std::uint32_t seed = 0x2545F491;
  for (int b = 0; b < 8; ++b) {
    if (GetParam().faults.garbageBefore > 0) {
      Bytes junk;
      for (int i = 0; i < 47; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const auto byte = static_cast<std::uint8_t>(seed >> 24);
        junk.push_back(byte == sim::SyncByte ? 0x00 : byte);
      }
      st.processor.Inject(junk);
    }
    SendBurst(st, b);
  }
  ASSERT_TRUE(st.WaitDrained());
  st.RunFor(200);
  EXPECT_EQ(Probe(st.link).LinkState, LinkState::Online);
  EXPECT_THAT(ImageDifferences(st.model, device), IsEmpty());
  EXPECT_THAT(s.ui.memo, IsEmpty());  // no reply failed its checksum
  EXPECT_THAT(st.dialogs.Texts(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Lines, ConnectStackTest, ::testing::ValuesIn(ConnectCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StackFaultTest, ProcessorOfAnotherModelIsRefusedAndTheLinkGoesOffLine) {
  BareStack s;
  s.stack.processor.device().SetModel(2);
  s.stack.Start();
  ASSERT_TRUE(s.stack.RunUntil([&] { return !s.stack.dialogs.Shown.empty(); }, 20000));
  EXPECT_EQ(s.stack.dialogs.Texts(), std::vector<std::string>{"Equipment model is different!"});
  EXPECT_EQ(Probe(s.stack.link).LinkState, LinkState::Offline);
  s.stack.RunFor(5000);
  EXPECT_TRUE(s.stack.TimersStopped());
  EXPECT_EQ(s.stack.processor.device().counters().handled, 1u);  // the hello only
}

// Volume pushes that arrive joined to an acknowledgement move the System page's bars.
TEST(StackFaultTest, PushedVolumesJoinedToRepliesReachTheWindow) {
  WindowStack w;
  ASSERT_TRUE(w.stack.WaitIdle());
  w.stack.processor.faults().joinWindowMs = 10;
  sim::Device& device = w.device();
  device.SetWord(ChSystem, 21, 37);
  device.SetWord(ChSystem, 22, 12);
  ASSERT_TRUE(device.Push(21));
  ASSERT_TRUE(device.Push(22));
  w.stack.RunFor(500);
  EXPECT_EQ(w.Get<TrackBar>("SysMusNormalVolBar").Position(), 37);
  EXPECT_EQ(w.Get<TrackBar>("SysMicNormalVolBar").Position(), 12);
  EXPECT_TRUE(w.stack.Idle());
}

}  // namespace
}  // namespace qv::test
