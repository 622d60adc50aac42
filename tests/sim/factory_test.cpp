// The factory data the simulated processor starts from.
#include "sim/core/factory.h"

#include <gtest/gtest.h>

namespace qv::sim {
namespace {

// Pins the data the simulator boots with: the band frequency formula, the EQ words of the channels
// that have bands, a few system and output words, and the slot names. FactoryImage lays its
// channels out as plain words, so the tests index them by position and fail when a layout or
// default moves.
TEST(FactoryTest, BandFrequenciesSpreadOverTheGraph) {
  struct Case {
    int bands;
    std::vector<int> freqs;
  } cases[] = {
      {12, {30, 39, 55, 87, 146, 257, 467, 863, 1607, 3010, 5654, 10635}},
      {9, {30, 43, 74, 146, 313, 702, 1607, 3713, 8614}},
      {5, {30, 66, 229, 976, 4393}},
  };
  for (const Case& c : cases) {
    for (int b = 0; b < c.bands; ++b) {
      EXPECT_EQ(DefaultBandFrequency(c.bands, b), c.freqs[b]) << c.bands << " bands, band " << b;
    }
  }
}

TEST(FactoryTest, EveryEqIsAtItsDefaults) {
  Identity id;
  id.password = 246813;
  const Image img = FactoryImage(id);
  for (int ch = 0; ch < ChannelCount; ++ch) {
    if (BandCount[ch] == 0) continue;
    SCOPED_TRACE(ch);
    const int e = EqStart[ch];
    EXPECT_EQ(img[ch][e - 7], 20);
    EXPECT_EQ(img[ch][e - 4], 20000);
    for (int b = 0; b < BandCount[ch]; ++b) {
      // A band takes five words, so band 2 starts at e + 10, and its second word holds the
      // frequency that DefaultBandFrequency gives for this channel's band count.
      EXPECT_EQ(img[ch][e + 5 * b], 0);
      EXPECT_EQ(img[ch][e + 5 * b + 1], DefaultBandFrequency(BandCount[ch], b));
      EXPECT_EQ(img[ch][e + 5 * b + 2], 150);
      EXPECT_EQ(img[ch][e + 5 * b + 3], 61);
      EXPECT_EQ(img[ch][e + 5 * b + 4], 25);
    }
  }
  EXPECT_EQ(img[ChMusic][3], 1);
  EXPECT_EQ(img[ChSystem][38], 6);
  // The six-digit password is split over two words, 246813 / 100 = 2468 and the remainder 13.
  EXPECT_EQ(img[ChSystem][35], 2468);
  EXPECT_EQ(img[ChSystem][36], 13);
  for (int i = 15; i <= 24; ++i) EXPECT_GT(img[ChSystem][i], 0) << "volume " << i;
  for (int ch = ChOut1; ch <= ChOut8; ++ch) {
    EXPECT_EQ(img[ch][9], ch - ChOut1) << "each output is its own group";
    EXPECT_GT(img[ch][11], 0);
  }
}

TEST(FactoryTest, SlotNamesAreSixteenCharacters) {
  // Slots count from 0 but names from 1, padded with spaces: slot 9 gives seven characters and
  // nine spaces.
  EXPECT_EQ(FactorySlotName(0), "Mode 1          ");
  EXPECT_EQ(FactorySlotName(9), "Mode 10         ");
}

}  // namespace
}  // namespace qv::sim
