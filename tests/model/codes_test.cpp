// Code operations: EQ field location, mirroring, Q-slot choice, mixer word packing.
#include <gtest/gtest.h>

#include "model/model.h"

namespace qv {
namespace {

// Checks how a parameter code, made from a channel and an index, is placed in the EQ, redirected
// and packed into a word. LocateEqField needs the code alone. ResolveCode builds on the other
// steps: it mirrors the code to the group leader as seen from CurrentEqChannel, then picks the Q
// slot by the mode stored there. PackWord and UnpackWord convert between a position and the device
// word, which for output mixer words holds both scenes.
struct LocateCase {
  int ch;
  int idx;
  int expected;
};

TEST(LocateEqField, FieldsBandsAndPseudoBands) {
  // The result is field + 256 * band. Index 83 of ChMusic is 59 past its band start at 24, hence
  // band 11, field 4. The high-pass and low-pass filters count as two more bands after the real
  // ones, so 12 and 13 here but 5 and 6 for ChEcho, with field 0 for their three words. Fields end
  // at 4, so 255 is free to mean none.
  const LocateCase cases[] = {
      {ChMusic, 24, 0},             // band 0 mode
      {ChMusic, 25, 1},             // band 0 frequency
      {ChMusic, 83, 4 + 11 * 256},  // last shelf Q
      {ChMusic, 16, 12 * 256},      // high-pass type
      {ChMusic, 17, 12 * 256},      // high-pass frequency
      {ChMusic, 18, 12 * 256},      // high-pass Q
      {ChMusic, 19, 13 * 256},      // low-pass type
      {ChMusic, 21, 13 * 256},      // low-pass Q
      {ChMusic, 22, 255},           // no parameter
      {ChMusic, 23, 255},           // EQ bypass
      {ChMusic, 15, 255},           // below the header
      {ChMusic, 84, 255},           // past the channel's parameters
      {ChMusic, 255, 255},
      {ChSystem, 0, 255},
      {ChSystem, 38, 255},
      {ChSystem, 45, 255},
      {ChFactory, 0, 0},
      {ChFactory, 7, 2 + 1 * 256},
      {ChFactory, 79, 4 + 15 * 256},
      {ChFactory, 80, 255},
      {ChEcho, 15, 5 * 256},
      {ChEcho, 18, 6 * 256},
      {ChEcho, 47, 4 + 4 * 256},
      {ChEcho, 48, 255},
      {ChReverb, 7, 5 * 256},
      {ChReverb, 15, 0},
      {ChOut1, 21, 10 * 256},
      {ChOut1, 16, 9 * 256},
      {ChOut8, 68, 4 + 8 * 256},
      {ChOut8, 69, 255},
      {ChMic4, 40, 1 + 3 * 256},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LocateEqField(MakeCode(c.ch, c.idx)), c.expected)
        << "ch " << c.ch << " idx " << c.idx;
  }
}

TEST(LocateEqField, CodesOutsideTheChannelsAreNoField) {
  for (ParamCode code : {-1, -256, MakeCode(18, 24), MakeCode(AllChannels, 24), 1 << 30}) {
    EXPECT_EQ(LocateEqField(code), 255) << code;
  }
}

class CodesTest : public ::testing::Test {
 protected:
  Model m;
};

TEST_F(CodesTest, MirrorFollowsTheOutputGroup) {
  m.ChannelValues[ChOut2][OutGroupIndex] = 2;  // CH2 uses CH3's EQ
  EXPECT_EQ(MirrorCode(m, MakeCode(ChOut2, 30), ChOut2), MakeCode(ChOut3, 30));
  EXPECT_EQ(MirrorCode(m, MakeCode(ChOut2, 16), ChOut2), MakeCode(ChOut3, 16));
  EXPECT_EQ(MirrorCode(m, MakeCode(ChOut2, 15), ChOut2), MakeCode(ChOut2, 15));
  // The test is on the view channel: a music view leaves output codes alone.
  EXPECT_EQ(MirrorCode(m, MakeCode(ChOut2, 30), ChMusic), MakeCode(ChOut2, 30));
}

TEST_F(CodesTest, MirrorIgnoresGroupsThatNameNoOutput) {
  // Valid groups run from 0 to 7. Taking 8 at its word would move the edit to the channel after
  // CH8.
  for (int group : {-1, 8, 255, 0x1234}) {
    m.ChannelValues[ChOut2][OutGroupIndex] = group;
    EXPECT_EQ(MirrorCode(m, MakeCode(ChOut2, 30), ChOut2), MakeCode(ChOut2, 30)) << group;
  }
}

TEST_F(CodesTest, MirrorLeavesChannelsWithoutGroupsAlone) {
  // Here the column is no group, so its 3 must not be read as one. The view is an output, which
  // leaves the code's own channel as the reason to refuse.
  m.ChannelValues[ChSystem][OutGroupIndex] = 3;
  m.ChannelValues[ChMusic][OutGroupIndex] = 3;
  EXPECT_EQ(MirrorCode(m, MakeCode(ChSystem, 40), ChOut1), MakeCode(ChSystem, 40));
  EXPECT_EQ(MirrorCode(m, MakeCode(ChMusic, 30), ChOut1), MakeCode(ChMusic, 30));
}

TEST_F(CodesTest, ResolveMirrorsWithTheCurrentEqChannel) {
  m.CurrentEqChannel = ChOut2;
  m.ChannelValues[ChOut2][OutGroupIndex] = 2;
  EXPECT_EQ(ResolveCode(m, MakeCode(ChOut2, 30)), MakeCode(ChOut3, 30));
  EXPECT_EQ(ResolveCode(m, MakeCode(ChOut2, 10)), MakeCode(ChOut2, 10));
  m.CurrentEqChannel = ChMusic;
  EXPECT_EQ(ResolveCode(m, MakeCode(ChOut2, 30)), MakeCode(ChOut2, 30));
}

TEST_F(CodesTest, ResolvePicksTheQSlotByTheStoredMode) {
  struct Case {
    int mode;
    int field;  // field the Q edit resolves to
  };
  // The stored number decides, not the type within it: 3 uses slot 3, but 13, the same type with
  // 10 added for bypass, uses slot 4. An edit aimed at either slot ends up in the chosen one.
  const Case cases[] = {{0, 3}, {3, 3}, {1, 4}, {2, 4}, {10, 4}, {11, 4}, {12, 4}, {13, 4}};
  const ParamCode band2 = MakeCode(ChMic1, EqStart[ChMic1] + 5 * 2);
  for (const auto& c : cases) {
    m.ChannelValues[ChMic1][IndexOf(band2)] = c.mode;
    EXPECT_EQ(ResolveCode(m, band2 + 3), band2 + c.field) << "mode " << c.mode;
    EXPECT_EQ(ResolveCode(m, band2 + 4), band2 + c.field) << "mode " << c.mode;
    for (int other : {0, 1, 2}) EXPECT_EQ(ResolveCode(m, band2 + other), band2 + other);
  }
}

TEST_F(CodesTest, ResolveOnFactoryBandsUsesTheTypeAlone) {
  const ParamCode band3 = MakeCode(ChFactory, 15);
  m.ChannelValues[ChFactory][15] = 3;  // allpass
  EXPECT_EQ(ResolveCode(m, band3 + 4), band3 + 3);
  m.ChannelValues[ChFactory][15] = 10;  // "Bypass" type
  EXPECT_EQ(ResolveCode(m, band3 + 3), band3 + 4);
}

TEST_F(CodesTest, ResolveOfAMirroredQUsesTheLeadersMode) {
  m.CurrentEqChannel = ChOut1;
  m.ChannelValues[ChOut1][OutGroupIndex] = 4;  // CH1 uses CH5's EQ
  m.ChannelValues[ChOut5][24] = 1;             // CH5 band 0: low shelf
  m.ChannelValues[ChOut1][24] = 0;
  // Index 27 is field 3 of band 0. Mirroring comes first, so CH5's mode 1 is read and gives slot
  // 4, index 28; CH1's own mode 0 would have given 27.
  EXPECT_EQ(ResolveCode(m, MakeCode(ChOut1, 27)), MakeCode(ChOut5, 28));
}

TEST_F(CodesTest, PackKeepsTheOtherScenesByte) {
  const ParamCode code = MakeCode(ChOut3, 2);
  // Scene 1 has the high byte, 0x1E, and scene 0 the low byte, 0x64. Position 120 is 0x78 and
  // replaces one of them.
  m.DeviceImage[ChOut3][2] = 0x1E64;
  EXPECT_EQ(PackWord(m, code, 120, 0), 0x1E78);
  EXPECT_EQ(PackWord(m, code, 120, 1), 0x7864);
  EXPECT_EQ(UnpackWord(code, 0x1E78, 0), 120);
  EXPECT_EQ(UnpackWord(code, 0x7864, 1), 120);
}

TEST_F(CodesTest, OnlyOutputMixerWordsArePacked) {
  m.DeviceImage[ChOut1][0] = 0x1E64;
  m.DeviceImage[ChOut1][6] = 0x1E64;
  m.DeviceImage[ChMusic][2] = 0x1E64;
  for (ParamCode code : {MakeCode(ChOut1, 0), MakeCode(ChOut1, 6), MakeCode(ChMusic, 2),
                         MakeCode(ChMic4, 1), MakeCode(ChOut8, 5) + 256}) {
    for (int scene : {0, 1}) {
      EXPECT_EQ(PackWord(m, code, 120, scene), 120) << code;
      EXPECT_EQ(UnpackWord(code, 0x1E64, scene), 0x1E64) << code;
    }
  }
}

TEST_F(CodesTest, AccessorsRejectCodesOutsideTheStores) {
  for (ParamCode code : {-1, -300, MakeCode(18, 0), MakeCode(AllChannels, 1), MakeCode(3, 113)}) {
    m.SetWord(code, 7);
    EXPECT_EQ(m.Word(code), 0) << code;
  }
  // The stores differ in width: values end at column 85, image words at column 112.
  m.SetValue(MakeCode(3, 86), 7);
  EXPECT_EQ(m.Value(MakeCode(3, 86)), 0);
  // The whole store is scanned because a write past a row's end could land in the next row, where
  // reading the same code back would not show it.
  for (const auto& row : m.DeviceImage)
    for (int w : row) ASSERT_EQ(w, 0);
  for (const auto& row : m.ChannelValues)
    for (int v : row) ASSERT_EQ(v, 0);
  m.SetWord(MakeCode(17, 112), 9);
  m.SetValue(MakeCode(17, 85), 8);
  EXPECT_EQ(m.DeviceImage[17][112], 9);
  EXPECT_EQ(m.ChannelValues[17][85], 8);
}

}  // namespace
}  // namespace qv
