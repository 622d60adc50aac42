#pragma once
// Nearest-integer conversions used by the response math and the graph: ties go to the even
// integer (the default floating-point rounding mode), and a value beyond the int range or NaN
// is clamped instead of being converted with undefined behaviour.
#include <cmath>
#include <limits>

namespace qv {

inline double RoundEven(double v) { return std::nearbyint(v); }

inline int RoundToInt(double v) {
  constexpr double lo = -1.0e9;
  constexpr double hi = 1.0e9;
  if (std::isnan(v)) return 0;
  const double r = std::nearbyint(v);
  if (r < lo) return static_cast<int>(lo);
  if (r > hi) return static_cast<int>(hi);
  return static_cast<int>(r);
}

}  // namespace qv
