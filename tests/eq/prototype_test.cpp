// The prototype method: angle scans, the failure rule, the stopband holds, the placement on the
// grid, and each designer's prototype against a direct evaluation of its transfer function.
#include "eq/prototype.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <string>

#include "eq/designers.h"

namespace qv {
namespace {

// Each scan reaches pi/2 at point 256, but the shelf and pass scans cover 0 to pi in fewer points.
// The shelf scan moves 256/136 steps per point from 120, so point 188 is 68 * 256 / 136 = 128
// steps; the pass scan moves 256/116 per point from 140. Outside the stretch the angle rests one
// step inside the end, at 1 or 511, rather than on 0 or pi.
TEST(ProtoAngle, ScansCoverZeroToPiAndHoldOutsideTheirStretch) {
  const double step = static_cast<double>(ProtoStep);
  struct Case {
    AngleScan scan;
    int i;
    double steps;  // angle in multiples of pi/512
  } cases[] = {
      {AngleScan::Linear, 0, 0},     {AngleScan::Linear, 256, 256},
      {AngleScan::Linear, 512, 512}, {AngleScan::Shelf, 0, 1},
      {AngleScan::Shelf, 119, 1},    {AngleScan::Shelf, 120, 0},
      {AngleScan::Shelf, 188, 128},  {AngleScan::Shelf, 256, 256},
      {AngleScan::Shelf, 392, 512},  {AngleScan::Shelf, 393, 511},
      {AngleScan::Pass, 140, 1},     {AngleScan::Pass, 141, 256.0 / 116},
      {AngleScan::Pass, 198, 128},   {AngleScan::Pass, 256, 256},
      {AngleScan::Pass, 372, 512},   {AngleScan::Pass, 373, 511},
      {AngleScan::Pass, 512, 511},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(ProtoAngle(c.scan, c.i), static_cast<float>(c.steps * step))
        << static_cast<int>(c.scan) << " point " << c.i;
  }
  EXPECT_EQ(ProtoAngle(AngleScan::Pass, 256), ProtoOmega);
  EXPECT_FLOAT_EQ(ProtoOmega, 1.5707964f);
  // The nearest float to pi/2 is slightly larger than pi/2, so the cosine comes out as a tiny
  // negative number, not zero.
  EXPECT_LT(ProtoCos(), 0.0);  // pi/2 in single precision lies just beyond pi/2
}

struct Section {
  const char* name;
  Coeffs coeffs;
  AngleScan scan;
  bool lowPass;
  int order;  // 0 for bands and shelves
};

// Builds a low-pass and a high-pass section for each type, ten in all. The order is recorded
// because it decides how deep the stopband hold lies.
std::vector<Section> Sections() {
  std::vector<Section> s;
  for (int type :
       {SectionBessel, SectionButterworth, SectionUser, SectionFirstOrder, SectionPolePair}) {
    const int order = type == SectionFirstOrder ? 1 : 2;
    const PolePair pair{4, 1};
    s.push_back({"low-pass", PassCoeffs(false, type, 1.5f, pair), AngleScan::Pass, true, order});
    s.push_back({"high-pass", PassCoeffs(true, type, 1.5f, pair), AngleScan::Pass, false, order});
  }
  return s;
}

// A low-pass numerator vanishes at pi, which the pass scan meets at point 372; that point is
// marked as held and repeats the one before it. A high-pass numerator vanishes at 0, an angle the
// pass scan skips by going from 1 step to 256/116. One Prototype is reused throughout, so marks
// left from an earlier section would show up here.
TEST(ComputePrototype, OnlyLowPassSectionsHaveAZeroNumeratorAtPi) {
  Prototype p;
  for (const Section& s : Sections()) {
    ComputePrototype(s.coeffs, s.scan, p);
    if (s.lowPass) {
      ASSERT_EQ(p.held.count(), 1u) << s.name;
      EXPECT_TRUE(p.held.test(372)) << s.name;
      EXPECT_EQ(p.db[372], p.db[371]) << s.name;
    } else {
      EXPECT_TRUE(p.held.none()) << s.name;
    }
  }
  const Coeffs others[] = {PeakingCoeffs(4, 12), PeakingCoeffs(128, -30),
                           ShelfCoeffs(false, 1, -12), ShelfCoeffs(true, 4, 12)};
  ComputePrototype(others[0], AngleScan::Linear, p);
  EXPECT_TRUE(p.held.none());
  ComputePrototype(others[1], AngleScan::Linear, p);
  EXPECT_TRUE(p.held.none());
  ComputePrototype(others[2], AngleScan::Shelf, p);
  EXPECT_TRUE(p.held.none());
  ComputePrototype(others[3], AngleScan::Shelf, p);
  EXPECT_TRUE(p.held.none());
}

// A failed point repeats its predecessor, and the first point has none, so it starts from 0 dB and
// the whole curve inherits that.
TEST(ComputePrototype, FirstPointOfAFailedSectionIsZeroDb) {
  Coeffs dead;  // numerator identically zero
  dead.b0 = 0;
  Prototype p;
  ComputePrototype(dead, AngleScan::Linear, p);
  EXPECT_EQ(p.held.count(), static_cast<std::size_t>(GraphPoints));
  for (float v : p.db) ASSERT_EQ(v, 0.0f);
}

// One step from the numerator's zero, a first-order section has a magnitude of about tan(pi/1024)
// = 0.00307, or -50.3 dB. A second-order one has about the square of that, -100.5 dB, nearly
// independent of its Q, so one figure serves all second-order types.
TEST(ComputePrototype, StopbandsAreHeldAtTheirLastAngle) {
  Prototype p;
  for (const Section& s : Sections()) {
    ComputePrototype(s.coeffs, s.scan, p);
    const double hold = s.order == 1 ? -50.3 : -100.5;
    const int from = s.lowPass ? 373 : 0;
    const int to = s.lowPass ? 512 : 140;
    for (int i = from; i <= to; ++i) {
      ASSERT_NEAR(p.db[i], hold, 0.1) << s.name << " order " << s.order << " point " << i;
    }
  }
}

// The ramp makes each output value the prototype index it was read from, 256 + k - centre, limited
// to 0..511. With centre 303, k = 48 reads index 1 and k = 0 would read -47, so it holds 0.
TEST(PlaceOnGrid, CentresPointTwoFiftySixAndHoldsTheEnds) {
  Curve proto;
  for (int i = 0; i < GraphPoints; ++i) proto[i] = static_cast<float>(i);
  struct Case {
    int centre;
    int k;
    float expected;
  } cases[] = {
      {303, 0, 0},   {303, 47, 0},  {303, 48, 1},   {303, 303, 256}, {303, 512, 465},
      {46, 46, 256}, {46, 0, 210},  {46, 301, 511}, {46, 512, 511},  // 512 is never placed
      {0, 0, 256},   {0, 255, 511}, {0, 256, 511},  {512, 512, 256}, {512, 0, 0},
  };
  Curve out;
  for (const Case& c : cases) {
    PlaceOnGrid(proto, c.centre, out);
    EXPECT_EQ(out[c.k], c.expected) << "centre " << c.centre << " k " << c.k;
  }
}

// |H(e^jw)|^2 of the section in dB, straight from its transfer function.
double DirectDb(const Coeffs& c, double w) {
  const std::complex<double> z1 = std::polar(1.0, -w);
  const std::complex<double> z2 = z1 * z1;
  const std::complex<double> num = double(c.b0) + double(c.b1) * z1 + double(c.b2) * z2;
  const std::complex<double> den = double(c.a0) + double(c.a1) * z1 + double(c.a2) * z2;
  return 20 * std::log10(std::abs(num)) - 20 * std::log10(std::abs(den));
}

// How far single-precision storage of the magnitude sums may move a point: the sums carry a
// relative error of about 1e-7 of their largest term, which matters where the magnitude is small.
// Never more than 0.05 dB: the sections here have no cancellation worse than that.
double Tolerance(const Coeffs& c, double w) {
  // With phi = 4 sin^2(w/2), the squared magnitude is (x0 + x1 + x2)^2 - ((x0 + x2) x1 + 4 x0 x2)
  // phi + x0 x2 phi^2. The spread adds the sizes of these terms, so its ratio to the true squared
  // magnitude tells how much of them cancels.
  const double phi = 4 * std::sin(w / 2) * std::sin(w / 2);
  auto spread = [phi](double x0, double x1, double x2) {
    return (x0 + x1 + x2) * (x0 + x1 + x2) + std::fabs((x0 + x2) * x1 + 4 * x0 * x2) * phi +
           std::fabs(x0 * x2) * phi * phi + 1e-30;
  };
  auto mag2 = [w](double x0, double x1, double x2) {
    return std::norm(x0 + x1 * std::polar(1.0, -w) + x2 * std::polar(1.0, -2 * w));
  };
  const double relB = spread(c.b0, c.b1, c.b2) / mag2(c.b0, c.b1, c.b2);
  const double relA = spread(c.a0, c.a1, c.a2) / mag2(c.a0, c.a1, c.a2);
  // 10 / ln 10, about 4.34, turns a relative error of the squared magnitude into dB. Without
  // cancellation both ratios are near 1 and the limit stays close to 1e-4 dB; the 0.05 cap takes
  // over when they add up to about 11500.
  return std::min(0.05, 1e-4 + 10 / std::numbers::ln10 * 1e-6 * (relB + relA));
}

TEST(ComputePrototype, MatchesTheTransferFunctionOfEachDesigner) {
  struct Case {
    std::string name;
    Coeffs coeffs;
    AngleScan scan;
  };
  std::vector<Case> cases = {
      {"peaking +12 Q4", PeakingCoeffs(4, 12), AngleScan::Linear},
      {"peaking -9 Q0.7", PeakingCoeffs(0.7f, -9), AngleScan::Linear},
      {"peaking +3 Q0.1", PeakingCoeffs(0.1f, 3), AngleScan::Linear},
      {"low shelf +6 S1", ShelfCoeffs(false, 1, 6), AngleScan::Shelf},
      {"low shelf -12 S0.3", ShelfCoeffs(false, 0.3f, -12), AngleScan::Shelf},
      {"high shelf +9 S1.3", ShelfCoeffs(true, 1.3f, 9), AngleScan::Shelf},
      {"high shelf -3 S4", ShelfCoeffs(true, 4, -3), AngleScan::Shelf},
  };
  for (const Section& s : Sections()) {
    cases.push_back({std::string(s.name) + " order " + std::to_string(s.order), s.coeffs, s.scan});
  }
  Prototype p;
  for (const Case& c : cases) {
    ComputePrototype(c.coeffs, c.scan, p);
    for (int i = 0; i < GraphPoints; ++i) {
      if (p.held.test(i)) continue;  // the zero of a low-pass section has no finite value
      // The reference uses the same single-precision angle as the prototype, so a rounded angle
      // does not count as a difference.
      const double w = ProtoAngle(c.scan, i);
      const double direct = DirectDb(c.coeffs, w);
      ASSERT_NEAR(p.db[i], direct, Tolerance(c.coeffs, w)) << c.name << " point " << i;
    }
  }
}

// Pole pair k of order n has Q = 1 / (2 sin((2k + 1) pi / (2n))): for n = 4 this gives 1.3066 and
// 0.5412, whose product 0.7071 is the -3.01 dB of the complete filter. The user section is given
// 3.0 but designed with 3.001.
TEST(Designers, SectionsHaveTheirNamedQAtTheDesignFrequency) {
  // At the design frequency a second-order low-pass section has the magnitude Q.
  struct Case {
    int type;
    PolePair pair;
    double q;
  } cases[] = {
      {SectionBessel, {}, 1 / std::sqrt(3.0)},
      {SectionButterworth, {}, 1 / std::sqrt(2.0)},
      {SectionUser, {}, 3.001},
      {SectionPolePair, {4, 0}, 1.3066},
      {SectionPolePair, {4, 1}, 0.5412},
      {SectionPolePair, {3, 0}, 1.0},
  };
  for (const Case& c : cases) {
    const double db = DirectDb(PassCoeffs(false, c.type, 3.0f, c.pair), ProtoOmega);
    // The tolerance is tight enough to tell a user Q of 3.001 from 3.0, which lie about 0.0029 dB
    // apart.
    EXPECT_NEAR(db, 20 * std::log10(c.q), 2e-3) << c.type << " n " << c.pair.n << " k " << c.pair.k;
  }
}

}  // namespace
}  // namespace qv
