// The block transfer's pieces: block counts, the progress figure, and the frame of each step.
#include <gtest/gtest.h>

#include "controller_fakes.h"
#include "link/block_transfer.h"
#include "link/link_probe.h"

namespace qv::test {
namespace {

// Tests the block transfer from its smallest parts up to a whole tick: the block counts and the
// percentage first, then TransferStep, which writes one frame for a channel index and BlockAddr,
// and last TransferTick, which moves these on once a reply is in. The last argument of
// TransferStep chooses reading (0) or writing (1). Indexes 0..17 are channels, 18 sends the
// closing command and anything after that is silent. ExpectFrame wants exactly one frame, so tests
// clear the serial fake between steps.
TEST(TransferTest, BlockCountsCoverEveryParameterAndTheSlotNames) {
  EXPECT_EQ(MakeBlockCounts(), ExpectedBlockCounts);
}

// Halves go to the even neighbour: 12.5 gives 12 but 37.5 gives 38. The result is not capped, so
// 18 of 17 gives 106, and a total of 0 gives 0 instead of a division.
TEST(TransferTest, PercentIsNearestWithHalvesToEven) {
  struct Case {
    int index, total, percent;
  };
  constexpr Case cases[] = {
      {0, 17, 0},  {1, 17, 6}, {9, 17, 53}, {17, 17, 100}, {18, 17, 106}, {1, 8, 12},  // 12.5
      {3, 8, 38},                                                                      // 37.5
      {1, 40, 2},                                                                      // 2.5
      {5, 200, 2},                                                                     // 2.5
      {1, 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TransferPercent(c.index, c.total), c.percent) << c.index << "/" << c.total;
}

class TransferStepTest : public ::testing::Test {
 protected:
  TransferStepTest() { Probe(rig.link).TransferTotal = MaxChannel; }
  // (address, value) and length of the only frame written.
  void ExpectFrame(int address, int value, std::size_t length) {
    ASSERT_EQ(rig.serial.writes.size(), 1u);
    const Bytes& f = rig.serial.writes[0];
    EXPECT_EQ(f.size(), length);
    EXPECT_EQ(f[4] * 256 + f[5], address);
    EXPECT_EQ(f[6] * 256 + f[7], value);
    // Computed over all bytes but the last, which is the checksum itself.
    EXPECT_EQ(Checksum(std::span(f.data(), f.size() - 1)), f.back());
  }
  LinkRig rig;  // serial line, all-zero key: frames appear as built
};

// In channel 0, addresses from 60 ask for slot names, one per ten words: 60 is slot 0 and 150 is
// slot (150 - 60) / 10 = 9. Address 256 is past that range and is a block read again, even with
// index 0.
TEST_F(TransferStepTest, ReadRequests) {
  struct Case {
    int index, blockAddr, address, value;
    std::uint8_t command;
  };
  constexpr Case cases[] = {
      {0, 0, RegBlockRead, 0, CmdRead},
      {0, 50, RegBlockRead, 50, CmdRead},
      {0, 60, RegModeName, 0, CmdRead},
      {0, 150, RegModeName, 9, CmdRead},
      {0, 256, RegBlockRead, 256, CmdRead},  // the read-again transfer's first request
      {5, 5 * 256 + 80, RegBlockRead, 5 * 256 + 80, CmdRead},
      {18, 18 * 256, RegLinkCommand, ReadDone, CmdWrite},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.index << " at " << c.blockAddr);
    rig.serial.writes.clear();
    // Set to the other length first, to show that the step chooses the short one itself.
    Probe(rig.link).PayloadLength = LongPayload;
    Probe(rig.link).BlockAddr = c.blockAddr;
    TransferStep(rig.link, c.index, 0);
    EXPECT_EQ(Probe(rig.link).PayloadLength, ShortPayload);
    ExpectFrame(c.address, c.value, 11);
    EXPECT_EQ(rig.serial.writes[0][3], c.command);
  }
}

// Each block carries ten words. From index 80 only 80..84 come from the image, and 85..89 are sent
// as zeros although the image has values there.
TEST_F(TransferStepTest, WriteBlocksCarryImageWordsAndZerosAbove84) {
  for (int i = 0; i < ImageWidth; ++i) rig.model.DeviceImage[ChMusicDisco][i] = 0x1200 + i;
  struct Case {
    int start;
    int lastWritten;  // index of the last word taken from DeviceImage
  };
  for (const Case c : {Case{0, 9}, Case{80, 84}}) {
    rig.serial.writes.clear();
    Probe(rig.link).PayloadLength = ShortPayload;
    Probe(rig.link).BlockAddr = MakeCode(ChMusicDisco, c.start);
    TransferStep(rig.link, ChMusicDisco, 1);
    EXPECT_EQ(Probe(rig.link).PayloadLength, LongPayload);
    ExpectFrame(RegBlockWrite, ChMusicDisco * 256 + c.start, 30);
    const Bytes& f = rig.serial.writes[0];
    for (int i = 0; i < 10; ++i) {
      const int at = c.start + i;
      const int expected = at <= c.lastWritten ? 0x1200 + at : 0;
      EXPECT_EQ(f[8 + 2 * i] * 256 + f[9 + 2 * i], expected) << at;
    }
  }
}

// The closing command of a write keeps the long frame of 30 bytes, while that of a read has 11.
// Index 19 writes nothing in either direction.
TEST_F(TransferStepTest, DoneCommandsAndBeyond) {
  Probe(rig.link).BlockAddr = 18 * 256;
  TransferStep(rig.link, 18, 1);
  ExpectFrame(RegLinkCommand, WriteDone, 30);
  rig.serial.writes.clear();
  TransferStep(rig.link, 19, 0);
  TransferStep(rig.link, 19, 1);
  EXPECT_TRUE(rig.serial.writes.empty());
}

TEST_F(TransferStepTest, TickAdvancesToTheNextChannelAfterItsLastBlock) {
  Probe(rig.link).BlockCounts = MakeBlockCounts();
  std::vector<LinkEvent> events;
  Probe(rig.link).OnLinkEvent = [&](LinkEvent e) { events.push_back(e); };
  Probe(rig.link).TransferIndex = ChOut1;
  // The count is the index of the channel's last block, so the answer to it moves the tick on to
  // block 0 of the next channel.
  Probe(rig.link).BlockIndex = ExpectedBlockCounts[ChOut1];
  Probe(rig.link).ReplyState = ReplyState::Answered;
  TransferTick(rig.link);
  ExpectFrame(RegBlockRead, MakeCode(ChOut2, 0), 11);
  EXPECT_EQ(Probe(rig.link).ReplyState, ReplyState::RequestOut);
  EXPECT_EQ(Probe(rig.link).TransferTicks, 0);

  // The state after the closing command was sent. Its answer ends the transfer: Online is raised,
  // the timer stops, and the last progress figure is 18 of 17, or 106.
  Probe(rig.link).TransferIndex = MaxChannel + 1;
  Probe(rig.link).ReplyState = ReplyState::Answered;
  rig.timer2.SetEnabled(true);
  TransferTick(rig.link);
  EXPECT_EQ(events, std::vector<LinkEvent>{LinkEvent::Online});
  EXPECT_FALSE(rig.timer2.Enabled());
  EXPECT_EQ(rig.ui.statusCalls.back().percent, 106);
}

}  // namespace
}  // namespace qv::test
