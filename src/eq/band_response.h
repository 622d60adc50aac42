#pragma once
// BandResponse: the response curve of one parametric band, high-pass or low-pass filter.
#include <cstdint>

#include "model/graph_grid.h"

namespace qv {

// CurveType ranges (only the low byte is used).
constexpr int CurveHighPassBase = 100;  // 100 + high-pass type index
constexpr int CurveLowPassBase = 200;   // 200 + low-pass type index
constexpr int CurveBypassOffset = 10;   // a bypassed band carries mode + 10

// The frequency a curve is actually drawn at: snapped to the nearest grid point, rounded to whole
// hertz, at least 10 Hz.
int SnapFrequency(int frequency);

// Fills `curve` for one band or filter. frequency in Hz; curveType is used as an unsigned byte.
void BandResponse(Curve& curve, int frequency, int curveType, float q, float gainDb);

}  // namespace qv
