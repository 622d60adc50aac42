/*
 * Turns n points into n - 1 Bezier segments joined end to end, each computed from its two points
 * and their outer neighbours.
 */
#include "eq/cardinal_spline.h"

#include <cstddef>

namespace qv {

std::vector<BezierSegment> CardinalSegments(const std::vector<ScenePoint>& points, double tension) {
  std::vector<BezierSegment> out;
  const std::size_t n = points.size();
  if (n < 2) return out;
  out.reserve(n - 1);
  // A cubic Bezier leaves its start with three times the distance to the first control point,
  // hence the division by 3.
  const double t = tension / 3.0;
  auto at = [&](std::size_t i) { return ScenePointF{double(points[i].x), double(points[i].y)}; };
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const ScenePointF p0 = at(i == 0 ? 0 : i - 1);
    const ScenePointF p1 = at(i);
    const ScenePointF p2 = at(i + 1);
    // For x values 0, 30, 60 and tension 0.5, t is 1/6; segment 0 takes point 0 as its own
    // predecessor and gets control points at 5 and 20.
    const ScenePointF p3 = at(i + 2 < n ? i + 2 : n - 1);
    out.push_back({p1,
                   {p1.x + t * (p2.x - p0.x), p1.y + t * (p2.y - p0.y)},
                   {p2.x - t * (p3.x - p1.x), p2.y - t * (p3.y - p1.y)},
                   p2});
  }
  return out;
}

}  // namespace qv
