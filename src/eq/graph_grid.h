#pragma once
// The frequency grid every EQ curve lives on: 513 points, logarithmic from 10 Hz to 24000 Hz.
// FreqToGraphIndex and GraphIndexToFreq themselves are model operations (model/model.h), because
// the EQ reset spreads its default band frequencies over the same grid.
#include <array>

namespace qv {

constexpr int GraphSteps = 512;
constexpr int GraphPoints = GraphSteps + 1;
constexpr int GraphCentre = 256;                 // prototype index of the characteristic frequency
constexpr double GraphSpan = 3.380211241711606;  // decades from 10 Hz to 24000 Hz

// One response curve in dB, element k at grid point k.
using Curve = std::array<float, GraphPoints>;

}  // namespace qv
