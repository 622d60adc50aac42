// The curve designers evaluate their prototypes from a table of the scan's sine terms with one
// logarithm per point, and only at the points the grid shows. This checks them against the
// straightforward evaluation (the angle's sine and two logarithms at every one of the 513 points,
// then the whole prototype slid onto the grid) for every designer over its range of settings.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "eq/designers.h"
#include "eq/prototype.h"

namespace qv {
namespace {

Curve DirectPrototype(const Coeffs& c, AngleScan scan) {
  const double b0 = c.b0, b1 = c.b1, b2 = c.b2;
  const double a0 = c.a0, a1 = c.a1, a2 = c.a2;
  const double sb = static_cast<float>((b0 + b1 + b2) * (b0 + b1 + b2));
  const double sa = static_cast<float>((a0 + a1 + a2) * (a0 + a1 + a2));
  const double kb = static_cast<float>((b0 + b2) * b1 + 4.0 * b0 * b2);
  const double ka = static_cast<float>((a0 + a2) * a1 + 4.0 * a0 * a2);
  Curve p{};
  float previous = 0.0f;
  for (int i = 0; i < GraphPoints; ++i) {
    const double w = ProtoAngle(scan, i);
    const float half = static_cast<float>(2.0 * std::sin(w / 2.0));
    const double phi = static_cast<float>(static_cast<double>(half) * half);
    const double num = (b0 * b2 * phi - kb) * phi + sb;
    const double den = (a0 * a2 * phi - ka) * phi + sa;
    float v = previous;
    if (num > 0.0 && den > 0.0) {
      v = static_cast<float>(10.0 * std::log10(num) - 10.0 * std::log10(den));
    }
    p[static_cast<std::size_t>(i)] = v;
    previous = v;
  }
  return p;
}

struct Design {
  std::string name;
  Coeffs coeffs;
  AngleScan scan;
};

std::vector<Design> Designs() {
  std::vector<Design> d;
  const float qs[] = {0.1f, 0.35f, 1.0f, 2.5f, 4.0f, 9.0f, 40.0f, 121.0f, 128.0f};
  for (float q : qs) {
    for (int g10 = -300; g10 <= 120; g10 += 14) {  // -30 .. +12 dB
      const float g = static_cast<float>(g10) / 10.0f;
      const std::string at = " q " + std::to_string(q) + " gain " + std::to_string(g);
      d.push_back({"peaking" + at, PeakingCoeffs(q, g), AngleScan::Linear});
      d.push_back({"low shelf" + at, ShelfCoeffs(false, q, g), AngleScan::Shelf});
      d.push_back({"high shelf" + at, ShelfCoeffs(true, q, g), AngleScan::Shelf});
    }
  }
  const PolePair pairs[] = {{4, 0}, {4, 1}, {3, 0}};
  for (int type : {SectionFlat, SectionBessel, SectionButterworth, SectionUser, SectionFirstOrder,
                   SectionPolePair}) {
    for (bool high : {false, true}) {
      for (float q : {0.3f, 0.707f, 1.0f, 3.0f, 6.0f}) {
        for (const PolePair& pair : pairs) {
          d.push_back({(high ? "high-pass " : "low-pass ") + std::to_string(type) + " q " +
                           std::to_string(q) + " n " + std::to_string(pair.n) + " k " +
                           std::to_string(pair.k),
                       PassCoeffs(high, type, q, pair), AngleScan::Pass});
        }
      }
    }
  }
  Coeffs dead;  // numerator identically zero: every point fails and the curve is 0 dB
  dead.b0 = 0;
  d.push_back({"dead section", dead, AngleScan::Linear});
  Coeffs deadPastCentre;  // numerator fails beyond the centre only: b = 1 + z^-1, zero at pi
  deadPastCentre.b1 = 1;
  d.push_back({"zero at pi", deadPastCentre, AngleScan::Linear});
  return d;
}

TEST(FastPrototype, MatchesTheDirectEvaluationToANanoDecibel) {
  // Centres: both ends, the snapped 20 Hz, 1 kHz and 20 kHz points, and beyond the grid; at -116
  // the grid starts at prototype point 372, the zero of the low-pass sections.
  const int centres[] = {-300, -116, 0, 1, 46, 255, 256, 303, 500, 511, 512, 800};
  long compared = 0;
  for (const Design& d : Designs()) {
    const Curve direct = DirectPrototype(d.coeffs, d.scan);
    Prototype full;
    ComputePrototype(d.coeffs, d.scan, full);
    for (int i = 0; i < GraphPoints; ++i) {
      ASSERT_NEAR(full.db[static_cast<std::size_t>(i)], direct[static_cast<std::size_t>(i)], 1e-9)
          << d.name << " prototype point " << i;
    }
    for (int centre : centres) {
      Curve expected;
      PlaceOnGrid(direct, centre, expected);
      Curve fast;
      fast.fill(-999.0f);
      DesignOnGrid(d.coeffs, d.scan, centre, fast);
      for (int k = 0; k < GraphPoints; ++k) {
        ASSERT_NEAR(fast[static_cast<std::size_t>(k)], expected[static_cast<std::size_t>(k)], 1e-9)
            << d.name << " centre " << centre << " grid point " << k;
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 1'000'000);
}

}  // namespace
}  // namespace qv
