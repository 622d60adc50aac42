#pragma once
// A cardinal spline through a polyline, as cubic Bezier segments: segment i runs from point i to
// point i + 1 with control points P[i] + t/3 (P[i+1] - P[i-1]) and P[i+1] - t/3 (P[i+2] - P[i]),
// the end points standing in for their missing neighbours. Tension 0.5 is the Catmull-Rom curve.
#include <vector>

#include "eq/graph_scene.h"

namespace qv {

struct ScenePointF {
  double x = 0, y = 0;
};

struct BezierSegment {
  ScenePointF from, control1, control2, to;
};

std::vector<BezierSegment> CardinalSegments(const std::vector<ScenePoint>& points, double tension);

}  // namespace qv
