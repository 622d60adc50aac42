#pragma once
// The frequency grid every EQ curve lives on: 513 points, logarithmic from 10 Hz to 24000 Hz, and
// the two mappings between a frequency and a grid index. The EQ engine draws on it and the EQ
// reset spreads its default band frequencies over it.
#include <array>

namespace qv {

constexpr int GraphSteps = 512;
constexpr int GraphPoints = GraphSteps + 1;
constexpr int GraphCentre = 256;                 // prototype index of the characteristic frequency
constexpr double GraphSpan = 3.380211241711606;  // decades from 10 Hz to 24000 Hz: log10(2400)

// One response curve in dB, element k at grid point k.
using Curve = std::array<float, GraphPoints>;

// (log10(max(f, 1)) - 1) / GraphSpan * GraphSteps: frequencies below 1 Hz are taken as 1 Hz.
double FreqToGraphIndex(double f);
// 10^(i * GraphSpan / GraphSteps + 1), not clamped.
double GraphIndexToFreq(double i);

}  // namespace qv
