#include "eq/prototype.h"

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
  const double b0 = c.b0, b1 = c.b1, b2 = c.b2;
  const double a0 = c.a0, a1 = c.a1, a2 = c.a2;
  const double sumB = b0 + b1 + b2;
  const double sumA = a0 + a1 + a2;
  const double sb = static_cast<float>(sumB * sumB);
  const double sa = static_cast<float>(sumA * sumA);
  const double kb = static_cast<float>((b0 + b2) * b1 + 4.0 * b0 * b2);
  const double ka = static_cast<float>((a0 + a2) * a1 + 4.0 * a0 * a2);
  const double bb = b0 * b2;
  const double aa = a0 * a2;

  out.held.reset();
  float previous = 0.0f;
  for (int i = 0; i < GraphPoints; ++i) {
    const double w = ProtoAngle(scan, i);
    const float half = static_cast<float>(2.0 * std::sin(w / 2.0));
    const double phi = static_cast<float>(static_cast<double>(half) * half);
    const double num = (bb * phi - kb) * phi + sb;
    const double den = (aa * phi - ka) * phi + sa;
    float value;
    if (num > 0.0 && den > 0.0) {
      value = static_cast<float>(10.0 * std::log10(num) - 10.0 * std::log10(den));
    } else {
      value = previous;  // also catches NaN: the point repeats the one before it
      out.held.set(i);
    }
    out.db[i] = value;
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

int CentreIndex(double frequency) {
  if (frequency <= 10.0) frequency = 10.0;
  return RoundToInt(FreqToGraphIndex(frequency));
}

}  // namespace qv
