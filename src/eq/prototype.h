#pragma once
// The prototype method shared by every EQ curve designer: a biquad (or first-order) section is
// designed once at a quarter of an abstract sampling rate, its magnitude is evaluated on 513
// prototype points and the result is slid along the graph grid so that the prototype's centre
// lands on the wanted frequency.
#include <bitset>
#include <cmath>
#include <numbers>

#include "model/graph_grid.h"

namespace qv {

// The design frequency of every prototype: pi/2 held in single precision (1.5707964 rad).
constexpr float ProtoOmega = static_cast<float>(std::numbers::pi / 2);
// Angle step of the prototype scans: pi/512 held in single precision.
constexpr float ProtoStep = static_cast<float>(std::numbers::pi / 512);

// A section's coefficients, numerator b and denominator a, not normalised (a0 kept).
// A first-order section has b2 = a2 = 0.
struct Coeffs {
  float b0 = 1, b1 = 0, b2 = 0;
  float a0 = 1, a1 = 0, a2 = 0;
};

// How the 513 prototype points sample the angle range 0..pi.
enum class AngleScan {
  Linear,  // peaking bands: one point per pi/512
  Shelf,   // stretched around the centre, held beyond edge 120
  Pass,    // stretched around the centre, held beyond edge 140 (low- and high-pass sections)
};

// Angle of prototype point i (0..512) of a scan, in single precision.
float ProtoAngle(AngleScan scan, int i);

// The unshifted prototype magnitude in dB, one value per prototype point. `held` marks the points
// whose numerator or denominator came out zero or negative and repeat the point before them.
struct Prototype {
  Curve db{};
  std::bitset<GraphPoints> held;
};

void ComputePrototype(const Coeffs& c, AngleScan scan, Prototype& out);

// Slides a prototype onto the grid so that prototype point 256 lands on grid index `centre`;
// beyond the ends the prototype is held at points 0 and 511 (point 512 is never placed).
void PlaceOnGrid(const Curve& proto, int centre, Curve& curve);

// ComputePrototype followed by PlaceOnGrid, with the same values, but evaluating only the
// prototype points that land on the grid (and the held ends): the curve designers use this.
void DesignOnGrid(const Coeffs& c, AngleScan scan, int centre, Curve& curve);

// The grid index a designer centres its prototype on for frequency f (f <= 10 Hz counts as 10).
int CentreIndex(double frequency);

// sin and cos of ProtoOmega, taken in double from the float.
inline double ProtoSin() { return std::sin(static_cast<double>(ProtoOmega)); }
inline double ProtoCos() { return std::cos(static_cast<double>(ProtoOmega)); }

}  // namespace qv
