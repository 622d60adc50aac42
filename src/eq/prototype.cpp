#include "eq/prototype.h"

#include <algorithm>
#include <array>
#include <numbers>

#include "eq/rounding.h"
#include "model/model.h"

namespace qv {

namespace {

// Stretched scan: linear with slope 256/width inside (edge, 512 - edge), held at the angles of
// point 1 and 511 outside. `inclusiveEdge` says whether the point at the edge itself is on the
// stretched part (shelves) or held (low- and high-pass sections).
double StretchedStep(int i, int edge, bool inclusiveEdge) {
  const double width = GraphCentre - edge;
  if (i <= GraphCentre) {
    const bool inside = inclusiveEdge ? i >= edge : i > edge;
    return inside ? (i - edge) / width * GraphCentre : 1.0;
  }
  if (i <= GraphSteps - edge) return (i - GraphCentre) / width * GraphCentre + GraphCentre;
  return GraphSteps - 1;
}

// phi = (2 sin(w/2))^2 of every point of a scan, each step rounded to float as the magnitude
// formula takes it. It depends only on the scan and the point, so it is computed once.
using PhiTable = std::array<double, GraphPoints>;

PhiTable MakePhiTable(AngleScan scan) {
  PhiTable t{};
  for (int i = 0; i < GraphPoints; ++i) {
    const double w = ProtoAngle(scan, i);
    const float half = static_cast<float>(2.0 * std::sin(w / 2.0));
    t[static_cast<std::size_t>(i)] = static_cast<float>(static_cast<double>(half) * half);
  }
  return t;
}

const PhiTable& PhiOf(AngleScan scan) {
  static const std::array<PhiTable, 3> tables{MakePhiTable(AngleScan::Linear),
                                              MakePhiTable(AngleScan::Shelf),
                                              MakePhiTable(AngleScan::Pass)};
  return tables[static_cast<std::size_t>(scan)];
}

// 10 log10(x) as one natural logarithm times a constant.
constexpr double DbPerNeper = 10.0 / std::numbers::ln10;

// The section's terms of |H|^2 = ((bb phi - kb) phi + sb) / ((aa phi - ka) phi + sa).
struct MagnitudeTerms {
  double bb, kb, sb, aa, ka, sa;

  explicit MagnitudeTerms(const Coeffs& c) {
    const double b0 = c.b0, b1 = c.b1, b2 = c.b2;
    const double a0 = c.a0, a1 = c.a1, a2 = c.a2;
    const double sumB = b0 + b1 + b2;
    const double sumA = a0 + a1 + a2;
    sb = static_cast<float>(sumB * sumB);
    sa = static_cast<float>(sumA * sumA);
    kb = static_cast<float>((b0 + b2) * b1 + 4.0 * b0 * b2);
    ka = static_cast<float>((a0 + a2) * a1 + 4.0 * a0 * a2);
    bb = b0 * b2;
    aa = a0 * a2;
  }

  // The point's value in dB; false where the numerator or denominator is not positive (or NaN),
  // and the point must repeat the one before it.
  bool Db(double phi, float& out) const {
    const double num = (bb * phi - kb) * phi + sb;
    const double den = (aa * phi - ka) * phi + sa;
    if (!(num > 0.0 && den > 0.0)) return false;
    out = static_cast<float>(DbPerNeper * std::log(num / den));
    return true;
  }

  // The value of point i on its own: a failed point repeats the nearest good point before it,
  // and 0 dB when there is none.
  float HeldDb(const PhiTable& phi, int i) const {
    float v = 0.0f;
    for (int j = i; j >= 0; --j) {
      if (Db(phi[static_cast<std::size_t>(j)], v)) return v;
    }
    return 0.0f;
  }
};

}  // namespace

float ProtoAngle(AngleScan scan, int i) {
  double d = i;
  switch (scan) {
    case AngleScan::Linear:
      break;
    case AngleScan::Shelf:
      d = StretchedStep(i, 120, true);
      break;
    case AngleScan::Pass:
      d = StretchedStep(i, 140, false);
      break;
  }
  return static_cast<float>(d * static_cast<double>(ProtoStep));
}

void ComputePrototype(const Coeffs& c, AngleScan scan, Prototype& out) {
  const MagnitudeTerms terms(c);
  const PhiTable& phi = PhiOf(scan);
  out.held.reset();
  float previous = 0.0f;
  for (int i = 0; i < GraphPoints; ++i) {
    float value;
    if (!terms.Db(phi[static_cast<std::size_t>(i)], value)) {
      value = previous;
      out.held.set(static_cast<std::size_t>(i));
    }
    out.db[static_cast<std::size_t>(i)] = value;
    previous = value;
  }
}

void PlaceOnGrid(const Curve& proto, int centre, Curve& curve) {
  for (int k = 0; k < GraphPoints; ++k) {
    const long r = static_cast<long>(GraphCentre) + k - centre;
    if (r < 0) {
      curve[k] = proto[0];
    } else if (r >= GraphSteps) {
      curve[k] = proto[GraphSteps - 1];
    } else {
      curve[k] = proto[r];
    }
  }
}

void DesignOnGrid(const Coeffs& c, AngleScan scan, int centre, Curve& curve) {
  const MagnitudeTerms terms(c);
  const PhiTable& phi = PhiOf(scan);
  // Grid point k shows prototype point r = 256 + k - centre, clamped to 0..511.
  const long first = static_cast<long>(GraphCentre) - centre;
  const long lo = std::clamp<long>(first, 0, GraphSteps);
  const long hi = std::clamp<long>(first + GraphSteps, -1, GraphSteps - 1);
  std::array<float, GraphSteps> proto;
  if (lo <= hi) {
    // Two passes: the magnitude ratios first (no calls, so the compiler may vectorise them), then
    // one logarithm per point back to back.
    std::array<double, GraphSteps> ratio;
    std::array<bool, GraphSteps> good;
    for (long i = lo; i <= hi; ++i) {
      const auto ui = static_cast<std::size_t>(i);
      const double f = phi[ui];
      const double num = (terms.bb * f - terms.kb) * f + terms.sb;
      const double den = (terms.aa * f - terms.ka) * f + terms.sa;
      ratio[ui] = num / den;
      good[ui] = (num > 0.0) & (den > 0.0);
    }
    const auto ulo = static_cast<std::size_t>(lo);
    proto[ulo] = good[ulo] ? static_cast<float>(DbPerNeper * std::log(ratio[ulo]))
                           : terms.HeldDb(phi, static_cast<int>(lo));
    for (long i = lo + 1; i <= hi; ++i) {
      const auto ui = static_cast<std::size_t>(i);
      proto[ui] = good[ui] ? static_cast<float>(DbPerNeper * std::log(ratio[ui])) : proto[ui - 1];
    }
  }
  const float head = lo == 0 && lo <= hi ? proto[0] : terms.HeldDb(phi, 0);
  const float tail = hi == GraphSteps - 1 && lo <= hi ? proto[static_cast<std::size_t>(hi)]
                                                      : terms.HeldDb(phi, GraphSteps - 1);
  // Grid points 0..headEnd-1 lie before the prototype, headEnd..tailStart-1 show points lo..hi.
  const long headEnd = std::clamp<long>(-first, 0, GraphPoints);
  const long tailStart = std::clamp<long>(GraphSteps - first, headEnd, GraphPoints);
  std::fill(curve.begin(), curve.begin() + headEnd, head);
  std::copy(proto.begin() + lo, proto.begin() + lo + (tailStart - headEnd),
            curve.begin() + headEnd);
  std::fill(curve.begin() + tailStart, curve.end(), tail);
}

int CentreIndex(double frequency) {
  if (frequency <= 10.0) frequency = 10.0;
  return RoundToInt(FreqToGraphIndex(frequency));
}

}  // namespace qv
