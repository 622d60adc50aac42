/*
 * Computes second-order filter coefficients at one fixed prototype angle and places the resulting
 * response on the grid around the wanted frequency. The coefficient functions therefore take no
 * frequency; DesignCurve brings it in as a grid index. Each curve function joins a coefficient
 * function with the angle scan for its family. Values are narrowed to float at chosen steps, so
 * moving a narrowing can change the last digits of a curve.
 */
#include "eq/designers.h"

#include <cmath>
#include <numbers>

namespace qv {

namespace {

float F(double v) { return static_cast<float>(v); }

// The prototype of a section placed on the grid around frequency f.
void DesignCurve(Curve& curve, int frequency, const Coeffs& c, AngleScan scan) {
  DesignOnGrid(c, scan, CentreIndex(frequency), curve);
}

}  // namespace

// Gives the usual peaking filter, with the gain split evenly between numerator and denominator.
Coeffs PeakingCoeffs(float q, float gainDb) {
  // The two largest Q table entries are drawn as 115 and 116.
  if (q == 121.0f) {
    q = 115.0f;
  } else if (q == 128.0f) {
    q = 116.0f;
  }
  // The offset follows the comparisons above, which need the exact table values, and it keeps a Q
  // of 0 from dividing by zero.
  q = F(static_cast<double>(q) + 0.01);
  // Dividing by 5/14 multiplies by 2.8, so a Q of 1 is designed as about 2.83.
  const float qe = F(q / (5.0 / 14.0));
  // Dividing by 40 instead of 20 gives the square root of the linear gain, because a acts once
  // above and once below: +12 dB gives a of about 2 and a peak gain of about 4. At 0 dB a is 1 and
  // the two halves are equal.
  const double a = F(std::pow(10.0, static_cast<double>(gainDb) / 40.0));
  const double alpha = F(ProtoSin() / (2.0 * qe));
  const float cosTerm = F(-2.0 * ProtoCos());
  Coeffs c;
  c.b0 = F(1.0 + alpha * a);
  c.b1 = cosTerm;
  c.b2 = F(1.0 - alpha * a);
  c.a0 = F(1.0 + alpha / a);
  c.a1 = cosTerm;
  c.a2 = F(1.0 - alpha / a);
  return c;
}

// Here q acts as the slope of the shelf. It is capped at 4 before the small offset, which keeps 1
// / s finite at 0.
Coeffs ShelfCoeffs(bool high, float q, float gainDb) {
  if (q > 4.0f) q = 4.0f;
  const double s = F(static_cast<double>(q) + 0.001);
  const double a = F(std::pow(10.0, static_cast<double>(gainDb) / 40.0));
  // With a slope above 1 the sum under the root can go negative: at +20 dB and q 4 it is about
  // -0.61. The absolute value keeps the root real.
  const double alpha =
      F(ProtoSin() / 2.0 * std::sqrt(std::fabs((a + 1.0 / a) * (1.0 / s - 1.0) + 2.0)));
  const double cw = ProtoCos();
  const double rootTerm = 2.0 * std::sqrt(a) * alpha;
  Coeffs c;
  // The low and high shelf formulas mirror each other: the terms with the cosine change sign.
  if (!high) {
    c.b0 = F(a * ((a + 1) - (a - 1) * cw + rootTerm));
    c.b1 = F(2 * a * ((a - 1) - (a + 1) * cw));
    c.b2 = F(a * ((a + 1) - (a - 1) * cw - rootTerm));
    c.a0 = F((a + 1) + (a - 1) * cw + rootTerm);
    c.a1 = F(-2 * ((a - 1) + (a + 1) * cw));
    c.a2 = F((a + 1) + (a - 1) * cw - rootTerm);
  } else {
    c.b0 = F(a * ((a + 1) + (a - 1) * cw + rootTerm));
    c.b1 = F(-2 * a * ((a - 1) + (a + 1) * cw));
    c.b2 = F(a * ((a + 1) + (a - 1) * cw - rootTerm));
    c.a0 = F((a + 1) - (a - 1) * cw + rootTerm);
    c.a1 = F(2 * ((a - 1) - (a + 1) * cw));
    c.a2 = F((a + 1) - (a - 1) * cw - rootTerm);
  }
  return c;
}

Coeffs PassCoeffs(bool highPass, int sectionType, float q, PolePair pair) {
  if (q > 4.0f) q = 4.0f;
  q = F(static_cast<double>(q) + 0.001);
  const double sw = ProtoSin();
  const double cw = ProtoCos();
  Coeffs c;  // flat unless a known section type follows
  // A first-order section has no squared terms and needs no alpha, so it returns early.
  if (sectionType == SectionFirstOrder) {
    c.a0 = F(sw + cw + 1);
    c.a1 = F(sw - cw - 1);
    c.a2 = 0;
    if (highPass) {
      // b0 + b1 is 0, which blocks zero frequency; the low-pass has equal b0 and b1 instead, which
      // blocks the top of the band.
      c.b0 = F(cw + 1);
      c.b1 = F(-(cw + 1));
    } else {
      c.b0 = F(sw);
      c.b1 = F(sw);
    }
    c.b2 = 0;
    return c;
  }
  double alpha;
  // Each case sets alpha = sin / (2Q), with Q fixed by the section type or taken from the user.
  switch (sectionType) {
    case SectionBessel:
      alpha = sw / (2.0 / std::sqrt(3.0));
      break;
    case SectionButterworth:
      alpha = sw / (2.0 / std::sqrt(2.0));
      break;
    case SectionUser:
      alpha = sw / (2.0 * q);
      break;
    case SectionPolePair: {
      // An order of 0 or less would divide by zero below, so it counts as 1.
      const int n = pair.n > 0 ? pair.n : 1;
      // For n = 4, k = 0 gives 22.5 degrees and a Q of about 1.31, k = 1 gives 67.5 degrees and
      // about 0.54; together they make a fourth-order Butterworth.
      const double theta = F(std::numbers::pi / n * (pair.k + 0.5));
      const double poleQ = 1.0 / (2.0 * std::sin(theta));
      alpha = sw / (2.0 * poleQ);
      break;
    }
    // SectionFlat also ends here, with the coefficients untouched.
    default:
      return c;
  }
  const double al = F(alpha);
  c.a0 = F(1 + al);
  c.a1 = F(-2 * cw);
  c.a2 = F(1 - al);
  // The denominator is shared; only the numerator differs. The high-pass one sums to 0 at zero
  // frequency, the low-pass one equals the denominator's sum there, a gain of 1.
  if (highPass) {
    c.b0 = c.b2 = F((1 + cw) / 2);
    c.b1 = F(-(1 + cw));
  } else {
    c.b0 = c.b2 = F((1 - cw) / 2);
    c.b1 = F(1 - cw);
  }
  return c;
}

void PeakingCurve(Curve& curve, int frequency, float q, float gainDb) {
  DesignCurve(curve, frequency, PeakingCoeffs(q, gainDb), AngleScan::Linear);
}

void ShelfCurve(Curve& curve, int frequency, bool high, float q, float gainDb) {
  DesignCurve(curve, frequency, ShelfCoeffs(high, q, gainDb), AngleScan::Shelf);
}

void LowPassCurve(Curve& curve, int frequency, int sectionType, float q, PolePair pair) {
  DesignCurve(curve, frequency, PassCoeffs(false, sectionType, q, pair), AngleScan::Pass);
}

void HighPassCurve(Curve& curve, int frequency, int sectionType, float q, PolePair pair) {
  DesignCurve(curve, frequency, PassCoeffs(true, sectionType, q, pair), AngleScan::Pass);
}

}  // namespace qv
