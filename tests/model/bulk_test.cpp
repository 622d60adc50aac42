// Whole-channel operations: rebuild, copy, EQ reset, the start-up image, the graph grid.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fake_hooks.h"
#include "model/model.h"

namespace qv {
namespace {

class BulkTest : public ::testing::Test {
 protected:
  void SetUp() override { m.hooks = &hooks; }
  // Distinct words everywhere so a copy from the wrong place shows.
  void FillImage() {
    // With 113 columns a row, channel 0 holds 1000 to 1112 and channel 1 starts at 1113, so no
    // number occurs twice.
    for (int c = 0; c <= MaxChannel; ++c)
      for (int i = 0; i < ImageWidth; ++i) m.DeviceImage[c][i] = 1000 + c * 113 + i;
    // Every output its own group leader unless a test says otherwise.
    for (int c = ChOut1; c <= ChOut8; ++c) m.ChannelValues[c][OutGroupIndex] = c - ChOut1;
  }
  // Must stay above hooks, whose initializer binds a reference to it.
  Model m;
  test::FakeHooks hooks{m};
};

TEST_F(BulkTest, RebuildUnpacksMixerWordsAndMirrorsGroupedEq) {
  FillImage();
  m.DeviceImage[ChOut2][3] = 0x2A10;
  // Groups count from 0, so 5 means CH6. The other outputs keep filler above 1000 in this column,
  // which names no output and leaves them on their own EQ.
  m.DeviceImage[ChOut2][OutGroupIndex] = 5;  // CH2 shows CH6's EQ
  RebuildChannelValues(m, 1);
  EXPECT_EQ(m.ChannelValues[ChOut2][3], 0x2A);
  EXPECT_EQ(m.ChannelValues[ChOut2][OutGroupIndex], 5);
  EXPECT_EQ(m.ChannelValues[ChOut2][30], m.DeviceImage[ChOut6][30]);
  EXPECT_EQ(m.ChannelValues[ChOut2][16], m.DeviceImage[ChOut6][16]);
  EXPECT_EQ(m.ChannelValues[ChOut2][15], m.DeviceImage[ChOut2][15]);
  EXPECT_EQ(m.ChannelValues[ChMusic][40], m.DeviceImage[ChMusic][40]);
  // Word 3 holds a byte per scene: 0x2A10 gives 0x2A for scene 1 and 0x10 for scene 0.
  RebuildChannelValues(m, 0);
  EXPECT_EQ(m.ChannelValues[ChOut2][3], 0x10);
}

TEST_F(BulkTest, RebuildLeavesColumnsPastTheParametersAlone) {
  FillImage();
  // The filled image has no negative word, so -5 can survive only if the rebuild stops at the
  // channel's parameter count.
  m.ChannelValues[ChEcho][60] = -5;
  RebuildChannelValues(m, 0);
  EXPECT_EQ(m.ChannelValues[ChEcho][47], m.DeviceImage[ChEcho][47]);
  EXPECT_EQ(m.ChannelValues[ChEcho][60], -5);
}

TEST_F(BulkTest, RebuildWithAnOutOfRangeGroupShowsTheOwnEq) {
  FillImage();
  m.DeviceImage[ChOut1][OutGroupIndex] = 200;
  RebuildChannelValues(m, 0);
  EXPECT_EQ(m.ChannelValues[ChOut1][30], m.DeviceImage[ChOut1][30]);
}

TEST_F(BulkTest, CopyAllBetweenOutputsRotatesEffectLrAndKeepsTheGroup) {
  FillImage();
  const auto before = m.DeviceImage;
  CopyChannel(m, ChOut5, ChOut6, 1);
  // Word 6 of the upper outputs is kept one row further on. CH5's lies in row CH6 and CH6's in row
  // CH7, so this copy reads row CH6 and writes row CH7. Row CH6 itself stays as it was, and in the
  // next test CH8 wraps round to row CH5.
  EXPECT_EQ(m.DeviceImage[ChOut7][6], before[ChOut6][6]);  // what the pages show
  EXPECT_EQ(m.DeviceImage[ChOut6][6], before[ChOut6][6]);
  EXPECT_EQ(m.DeviceImage[ChOut6][OutGroupIndex], before[ChOut6][OutGroupIndex]);
  for (int idx = 0; idx < ParamCount[ChOut6]; ++idx) {
    if (idx == 6 || idx == OutGroupIndex) continue;
    EXPECT_EQ(m.DeviceImage[ChOut6][idx], before[ChOut5][idx]) << idx;
  }
  for (int idx = ParamCount[ChOut6]; idx < ImageWidth; ++idx)
    EXPECT_EQ(m.DeviceImage[ChOut6][idx], before[ChOut6][idx]) << idx;
  EXPECT_EQ(m.ChannelValues[ChOut6][11], 0);  // the caller refreshes
  EXPECT_TRUE(hooks.sent.empty());            // offline
  EXPECT_TRUE(hooks.refreshed.empty());
}

TEST_F(BulkTest, CopyAllFromCh8WrapsEffectLrToCh5) {
  FillImage();
  const auto before = m.DeviceImage;
  CopyChannel(m, ChOut8, ChOut1, 1);
  EXPECT_EQ(m.DeviceImage[ChOut1][6], before[ChOut5][6]);
}

TEST_F(BulkTest, CopyAllWritesIntoTheDestinationsGroupLeader) {
  FillImage();
  // Words from 16 up now belong to CH1's row, so the copy lands there and CH2's own EQ words stay.
  // Word 11 is no EQ word and still goes to CH2.
  m.ChannelValues[ChOut2][OutGroupIndex] = 0;  // CH2 uses CH1's EQ
  const auto before = m.DeviceImage;
  CopyChannel(m, ChOut3, ChOut2, 1);
  EXPECT_EQ(m.DeviceImage[ChOut1][30], before[ChOut3][30]);
  EXPECT_EQ(m.DeviceImage[ChOut2][30], before[ChOut2][30]);
  EXPECT_EQ(m.DeviceImage[ChOut2][11], before[ChOut3][11]);
}

TEST_F(BulkTest, CopyAllBetweenMicrophonesStaysInsideTheTables) {
  FillImage();
  const auto before = m.DeviceImage;
  CopyChannel(m, ChMic3, ChMic4, 1);  // no Effect L/R entry for 16 and 17
  EXPECT_EQ(m.DeviceImage[ChMic4][6], before[ChMic3][6]);
  EXPECT_EQ(m.DeviceImage[ChMic4][OutGroupIndex], before[ChMic4][OutGroupIndex]);
}

TEST_F(BulkTest, CopyAllFromALongerChannelStopsAtTheDestinationsParameters) {
  FillImage();
  const auto before = m.DeviceImage;
  CopyChannel(m, ChMusic, ChOut1, 1);
  for (int idx = ParamCount[ChOut1]; idx < ImageWidth; ++idx)
    EXPECT_EQ(m.DeviceImage[ChOut1][idx], before[ChOut1][idx]) << idx;
}

TEST_F(BulkTest, CopyEqMovesHeaderAndBandsOnly) {
  FillImage();
  const auto before = m.DeviceImage;
  CopyChannel(m, ChMic1, ChMic2, 0);
  for (int idx = 0; idx < ImageWidth; ++idx) {
    const bool eq = idx >= 16 && idx < ParamCount[ChMic2];
    EXPECT_EQ(m.DeviceImage[ChMic2][idx], eq ? before[ChMic1][idx] : before[ChMic2][idx]) << idx;
  }
}

TEST_F(BulkTest, CopyEqFollowsBothGroups) {
  FillImage();
  m.ChannelValues[ChOut1][OutGroupIndex] = 3;  // reads CH4's EQ
  m.ChannelValues[ChOut2][OutGroupIndex] = 6;  // writes CH7's EQ
  const auto before = m.DeviceImage;
  CopyChannel(m, ChOut1, ChOut2, 0);
  EXPECT_EQ(m.DeviceImage[ChOut7][16], before[ChOut4][16]);
  EXPECT_EQ(m.DeviceImage[ChOut7][68], before[ChOut4][68]);
  EXPECT_EQ(m.DeviceImage[ChOut2][30], before[ChOut2][30]);
}

TEST_F(BulkTest, CopyRejectsSameMissingAndEqlessChannels) {
  FillImage();
  const auto before = m.DeviceImage;
  const struct {
    int src, dst, mode;
  } cases[] = {{ChOut1, ChOut1, 1},      {ChOut1, 18, 1},        {-1, ChOut1, 0},
               {ChOut1, AllChannels, 0}, {ChSystem, ChMusic, 0}, {ChMusic, ChFactory, 0},
               {ChOut1, ChOut2, 2}};
  // Set so that a rejected copy that sent something would show; offline, the list would be empty
  // anyway.
  hooks.online = true;
  for (const auto& c : cases) CopyChannel(m, c.src, c.dst, c.mode);
  EXPECT_EQ(m.DeviceImage, before);
  EXPECT_TRUE(hooks.sent.empty());
}

TEST_F(BulkTest, CopyOnlineSendsEachWordAndKeepsBothSceneBytes) {
  FillImage();
  // Scene 1 uses the high byte, 0x4B. Sending that position alone would keep the destination's old
  // low byte when packed, so the copy must also carry 0x32 across.
  m.DeviceImage[ChOut1][2] = 0x4B32;
  m.Scene = 1;
  hooks.online = true;
  CopyChannel(m, ChOut1, ChOut2, 1);
  EXPECT_EQ(m.DeviceImage[ChOut2][2], 0x4B32);
  EXPECT_EQ(m.ChannelValues[ChOut2][2], 0x4B);
  // One send fewer than there are parameters, because the group word is skipped.
  ASSERT_EQ(hooks.sent.size(), static_cast<size_t>(ParamCount[ChOut1] - 1));
  EXPECT_EQ(hooks.sent[2].first, MakeCode(ChOut2, 2));
  for (const auto& [code, position] : hooks.sent) EXPECT_NE(IndexOf(code), OutGroupIndex);
}

TEST_F(BulkTest, CopyEqOnlineSendsHeaderAndBands) {
  hooks.online = true;
  CopyChannel(m, ChEcho, ChReverb, 0);
  // Eight header words and five bands of five make 33. The EQ of the two channels starts at
  // different indices, so the copy goes by distance from EqStart: word 15 of ChEcho lands on word
  // 7 of ChReverb.
  ASSERT_EQ(hooks.sent.size(), 8u + 25u);
  EXPECT_EQ(hooks.sent.front().first, MakeCode(ChReverb, 7));
  EXPECT_EQ(hooks.sent.back().first, MakeCode(ChReverb, 39));
}

struct ResetCase {
  int channel;
  std::vector<int> freqs;
};

TEST_F(BulkTest, ResetEqSpreadsBandsOverTheGraph) {
  // The frequencies match a logarithmic scale from 10 to 24000 Hz over 512 steps, taken every 500
  // / bands steps, with 20 added before rounding. For five bands, band 1 sits at step 100: about
  // 45.7, plus 20, gives 66.
  const ResetCase cases[] = {
      {ChMic2, {30, 39, 55, 87, 146, 257, 467, 863, 1607, 3010, 5654, 10635}},
      {ChOut4, {30, 43, 74, 146, 313, 702, 1607, 3713, 8614}},
      {ChEcho, {30, 66, 229, 976, 4393}},
  };
  for (const auto& c : cases) {
    ResetEq(m, c.channel);
    ASSERT_EQ(static_cast<int>(c.freqs.size()), BandCount[c.channel]);
    for (int b = 0; b < BandCount[c.channel]; ++b) {
      const int base = EqStart[c.channel] + 5 * b;
      const int expected[5] = {0, c.freqs[b], 150, 61, 25};
      for (int f = 0; f < 5; ++f) {
        EXPECT_EQ(m.DeviceImage[c.channel][base + f], expected[f])
            << c.channel << "/" << b << "/" << f;
        // Unlike an offline copy, a reset fills the shown values too, and it asks for the refresh
        // itself.
        EXPECT_EQ(m.ChannelValues[c.channel][base + f], expected[f]);
      }
    }
  }
  EXPECT_EQ(hooks.refreshed, (std::vector<int>{ChMic2, ChOut4, ChEcho}));
}

TEST_F(BulkTest, ResetEqKeepsTheHeaderAndOtherChannels) {
  FillImage();
  const auto before = m.DeviceImage;
  ResetEq(m, ChMusic);
  for (int c = 0; c <= MaxChannel; ++c)
    for (int i = 0; i < ImageWidth; ++i)
      if (c != ChMusic || i < EqStart[ChMusic] || i >= ParamCount[ChMusic]) {
        ASSERT_EQ(m.DeviceImage[c][i], before[c][i]) << c << "/" << i;
      }
}

TEST_F(BulkTest, ResetEqOfAGroupedOutputResetsTheLeader) {
  m.CurrentEqChannel = ChOut3;
  m.ChannelValues[ChOut3][OutGroupIndex] = 0;
  hooks.online = true;
  ResetEq(m, ChOut3);
  EXPECT_EQ(m.DeviceImage[ChOut1][25], 30);
  EXPECT_EQ(m.DeviceImage[ChOut3][25], 0);
  // Nine bands of five words, sent under CH1's codes although CH3 was named; the refresh names the
  // leader as well.
  ASSERT_EQ(hooks.sent.size(), 45u);
  EXPECT_EQ(hooks.sent.front(), std::make_pair(MakeCode(ChOut1, 24), 0));
  EXPECT_EQ(hooks.refreshed, std::vector<int>{ChOut1});
}

TEST_F(BulkTest, ResetAllSendsNothingEvenOnline) {
  hooks.online = true;
  ResetEq(m, AllChannels);
  EXPECT_TRUE(hooks.sent.empty());
  EXPECT_EQ(hooks.refreshed, std::vector<int>{AllChannels});
  EXPECT_EQ(m.DeviceImage[ChMic4][EqStart[ChMic4] + 5 * 11 + 1], 10635);
  EXPECT_EQ(m.DeviceImage[ChReverb][EqStart[ChReverb] + 5 * 4 + 1], 4393);
  EXPECT_EQ(m.DeviceImage[ChSystem], decltype(m.DeviceImage)::value_type{});
  EXPECT_EQ(m.DeviceImage[ChFactory], decltype(m.DeviceImage)::value_type{});
}

TEST_F(BulkTest, ResetOfABandlessOrMissingChannel) {
  ResetEq(m, ChSystem);
  ResetEq(m, ChFactory);
  EXPECT_EQ(m.DeviceImage, decltype(m.DeviceImage){});
  EXPECT_EQ(hooks.refreshed, (std::vector<int>{ChSystem, ChFactory}));
  // Numbers that are no channel return before the refresh, whereas the two bandless channels above
  // still get one.
  for (int bad : {-1, 18, 19, 21}) ResetEq(m, bad);
  EXPECT_EQ(hooks.refreshed.size(), 2u);
}

TEST_F(BulkTest, InitialImage) {
  // Starting from a filled image proves that the zeros are written, not left over.
  FillImage();
  InitDeviceImage(m);
  for (int c = 0; c <= MaxChannel; ++c) {
    for (int i = 0; i < ParamCount[c]; ++i) {
      int expected = 0;
      // These channels have their EQ header at 16, which puts the high-pass frequency at 17 and
      // the low-pass one at 20. The same offsets, 1 and 4, give 16 and 19 for ChEcho and 8 and 11
      // for ChReverb.
      const bool eq12or9 = (c >= 2 && c <= 5) || c >= 8;
      if (eq12or9 && i == 17) expected = 20;
      if (eq12or9 && i == 20) expected = 20000;
      if (c == ChEcho && i == 16) expected = 20;
      if (c == ChEcho && i == 19) expected = 20000;
      if (c == ChReverb && i == 8) expected = 20;
      if (c == ChReverb && i == 11) expected = 20000;
      if (c == ChMusic && i == 3) expected = 1;
      if (c == ChSystem && i == 38) expected = 6;
      ASSERT_EQ(m.DeviceImage[c][i], expected) << c << "/" << i;
    }
  }
}

TEST(GraphGrid, EndsAndRoundTrip) {
  EXPECT_DOUBLE_EQ(GraphIndexToFreq(0), 10.0);
  EXPECT_NEAR(GraphIndexToFreq(512), 24000.0, 1e-6);
  EXPECT_DOUBLE_EQ(FreqToGraphIndex(10.0), 0.0);
  EXPECT_NEAR(FreqToGraphIndex(24000.0), 512.0, 1e-9);
  // Zero and negative input have no finite logarithm, so both take the index of 1 Hz.
  EXPECT_DOUBLE_EQ(FreqToGraphIndex(0.0), FreqToGraphIndex(1.0));  // clamped below 1 Hz
  EXPECT_DOUBLE_EQ(FreqToGraphIndex(-50.0), FreqToGraphIndex(1.0));
  for (double i : {1.0, 100.5, 256.0, 499.0})
    EXPECT_NEAR(FreqToGraphIndex(GraphIndexToFreq(i)), i, 1e-9);
}

}  // namespace
}  // namespace qv
