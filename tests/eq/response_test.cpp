// BandResponse: grid snapping, the parametric band, the substitutions, the filter types and the
// stopband holds of the low- and high-pass sections.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "eq/band_response.h"
#include "eq/designers.h"

namespace qv {
namespace {

Curve Response(int frequency, int curveType, float q, float gainDb) {
  Curve c;
  c.fill(-999.0f);
  BandResponse(c, frequency, curveType, q, gainDb);
  return c;
}

int ArgMax(const Curve& c) {
  return static_cast<int>(std::distance(c.begin(), std::max_element(c.begin(), c.end())));
}

TEST(SnapFrequency, SnapsToTheGridAndRoundsToWholeHertz) {
  struct Case {
    int frequency;
    int snapped;
  } cases[] = {{1000, 1001}, {20, 20}, {11, 11}, {10, 10},
               {9, 10},      {0, 10},  {-5, 10}, {20000, 19998}};
  for (const Case& c : cases) {
    EXPECT_EQ(SnapFrequency(c.frequency), c.snapped) << c.frequency;
  }
}

TEST(CentreIndex, PutsTheSnappedFrequencyOnItsGridPoint) {
  struct Case {
    double frequency;
    int index;
  } cases[] = {{1001, 303}, {20, 46}, {11, 6}, {10, 0}, {5, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(CentreIndex(c.frequency), c.index) << c.frequency;
  }
}

TEST(BandResponse, FlatCurvesAreExactlyZeroEverywhere) {
  struct Case {
    int frequency;
    int type;
    float q;
    float gain;
  } cases[] = {
      {1000, 0, 4.0f, 0.0f},   {20, 0, 0.1f, 0.0f},           {20000, 0, 128.0f, 0.0f},
      {500, 1, 1.0f, 0.0f},    {500, 2, 0.5f, 0.0f},  // shelves at 0 dB
      {1000, 10, 4.0f, 12.0f}, {1000, 11, 1.0f, -30.0f},      {1000, 12, 1.0f, 6.0f},  // bypassed
      {1000, 5, 4.0f, 12.0f},  {1000, 99, 4.0f, -12.0f},      {80, 100, 1.0f, 0.0f},
      {8000, 200, 1.0f, 0.0f},                                 // filters "OFF"
      {80, 110, 1.0f, 0.0f},   {8000, 256 + 200, 1.0f, 0.0f},  // t = b mod 10, low byte only
  };
  for (const Case& c : cases) {
    const Curve curve = Response(c.frequency, c.type, c.q, c.gain);
    for (int k = 0; k < GraphPoints; ++k) {
      ASSERT_EQ(curve[k], 0.0f) << "type " << c.type << " at " << c.frequency << " point " << k;
    }
  }
}

TEST(BandResponse, PeakingBandPeaksAtItsGainOnItsGridPoint) {
  const Curve c = Response(1000, 0, 4.0f, 12.0f);
  EXPECT_EQ(ArgMax(c), 303);
  EXPECT_NEAR(c[303], 12.0, 1e-3);
  EXPECT_LT(c[0], 0.01);
  EXPECT_LT(c[512], 0.01);

  const Curve cut = Response(20, 0, 2.0f, -12.0f);
  EXPECT_EQ(std::distance(cut.begin(), std::min_element(cut.begin(), cut.end())), 46);
  EXPECT_NEAR(cut[46], -12.0, 1e-3);
}

TEST(BandResponse, NarrowDeepCutIsLimitedBySinglePrecision) {
  // Q 128 is drawn as 116; the sums of the magnitude formula are single precision, so a -30 dB
  // cut only reaches about -26.6 dB at its centre and about -4.7 dB one point beside it.
  const Curve c = Response(1000, 0, 128.0f, -30.0f);
  EXPECT_NEAR(c[303], -26.6, 0.1);
  EXPECT_NEAR(c[302], -4.7, 0.1);
  EXPECT_NEAR(c[304], -4.7, 0.1);
}

TEST(BandResponse, SubstitutesQValues) {
  struct Case {
    int type;
    float given;
    float drawnAs;
  } cases[] = {
      {0, 128.0f, 116.0f}, {0, 121.0f, 115.0f}, {0, 0.05f, 0.1f},   {0, -3.0f, 0.1f},
      {1, 9.0f, 4.0f},     {2, 100.0f, 4.0f},   {1, 0.0f, 0.1f},  // shelf slope held at 4
      {103, 9.0f, 4.0f},   {204, 5.0f, 4.0f},   {108, 50.0f, 4.0f}, {208, 0.01f, 0.1f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Response(1000, c.type, c.given, -9.0f), Response(1000, c.type, c.drawnAs, -9.0f))
        << "type " << c.type << " q " << c.given;
  }
  // and the substitution is not a no-op
  EXPECT_NE(Response(1000, 0, 128.0f, -9.0f), Response(1000, 0, 121.0f, -9.0f));
}

TEST(BandResponse, ShelvesReachTheirGainOnTheRightSide) {
  const Curve low = Response(500, 1, 1.0f, 6.0f);
  const Curve high = Response(500, 2, 1.0f, 6.0f);
  EXPECT_NEAR(low[0], 6.0, 0.05);
  EXPECT_NEAR(low[512], 0.0, 0.05);
  EXPECT_NEAR(high[0], 0.0, 0.05);
  EXPECT_NEAR(high[512], 6.0, 0.05);
  const int g = CentreIndex(SnapFrequency(500));
  EXPECT_NEAR(low[g], 3.0, 0.05);  // half the shelf gain at the centre
  EXPECT_NEAR(high[g], 3.0, 0.05);
}

// The value at the corner frequency says which sections a filter type is made of:
// a Q-section reads 20 log10(Q) there, a first-order section -3.01 dB.
TEST(BandResponse, FilterTypesAtTheirCornerFrequency) {
  const double bessel = 20 * std::log10(1 / std::sqrt(3.0));
  const double butter = 20 * std::log10(1 / std::sqrt(2.0));
  const double user = 20 * std::log10(2.501);  // user Q 2.5 is drawn as 2.501
  struct Case {
    int t;
    double corner;
  } cases[] = {
      {1, bessel},     {2, butter},     {3, 2 * butter},
      {4, user},       {5, 2 * bessel}, {6, butter},  // the two pole pairs of order 4 make -3.01
      {7, 2 * butter}, {8, 2 * user},   {9, 2 * (0.0 + butter)},  // Q 1 pair + 1st order
  };
  for (int base : {100, 200}) {
    for (const Case& c : cases) {
      const Curve curve = Response(2000, base + c.t, 2.5f, 0.0f);
      const int g = CentreIndex(SnapFrequency(2000));
      EXPECT_NEAR(curve[g], c.corner, 0.01) << "type " << base + c.t;
    }
  }
}

TEST(BandResponse, FilterPassesOneSideAndStopsTheOther) {
  const Curve hp = Response(200, 102, 1.0f, 0.0f);
  const Curve lp = Response(2000, 202, 1.0f, 0.0f);
  EXPECT_NEAR(hp[512], 0.0, 0.01);
  EXPECT_LT(hp[0], -60.0);
  EXPECT_NEAR(lp[0], 0.0, 0.01);
  EXPECT_LT(lp[512], -60.0);
}

TEST(BandResponse, BandModesThreeAndFourAreUserQFilters) {
  EXPECT_EQ(Response(300, 3, 2.0f, 5.0f), Response(300, 104, 2.0f, 0.0f));
  EXPECT_EQ(Response(300, 4, 2.0f, 5.0f), Response(300, 204, 2.0f, 0.0f));
}

}  // namespace
}  // namespace qv
