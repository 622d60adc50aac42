// The EQ graph's logarithmic frequency grid: 513 points from 10 Hz to 24000 Hz.
#include <algorithm>
#include <cmath>

#include "model/model.h"

namespace qv {

namespace {
constexpr double Log10Of2400 = 3.380211241711606;
constexpr double GraphSteps = 512.0;
}  // namespace

double FreqToGraphIndex(double f) {
  return (std::log10(std::max(f, 1.0)) - 1.0) / Log10Of2400 * GraphSteps;
}

double GraphIndexToFreq(double i) { return std::pow(10.0, i * Log10Of2400 / GraphSteps + 1.0); }

}  // namespace qv
