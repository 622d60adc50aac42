/*
 * Converts between frequency and fractional grid index; 10 Hz is 0, 1 Hz about -151.5.
 */
#include "model/graph_grid.h"

#include <algorithm>
#include <cmath>

namespace qv {

double FreqToGraphIndex(double f) {
  return (std::log10(std::max(f, 1.0)) - 1.0) / GraphSpan * GraphSteps;
}

double GraphIndexToFreq(double i) { return std::pow(10.0, i * GraphSpan / GraphSteps + 1.0); }

}  // namespace qv
