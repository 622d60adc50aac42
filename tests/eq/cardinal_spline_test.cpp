// Cardinal spline segments of the summed curve.
#include "eq/cardinal_spline.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(CardinalSegments, RunThroughEveryPointWithSharedTangents) {
  const std::vector<ScenePoint> pts{{0, 0}, {2, 6}, {4, 2}, {6, 2}, {8, 10}};
  const auto segs = CardinalSegments(pts, 0.5);
  ASSERT_EQ(segs.size(), 4u);
  for (std::size_t i = 0; i < segs.size(); ++i) {
    EXPECT_DOUBLE_EQ(segs[i].from.x, pts[i].x);
    EXPECT_DOUBLE_EQ(segs[i].from.y, pts[i].y);
    EXPECT_DOUBLE_EQ(segs[i].to.x, pts[i + 1].x);
    EXPECT_DOUBLE_EQ(segs[i].to.y, pts[i + 1].y);
  }
  // Smooth joins: the controls on both sides of an inner point are mirror images.
  for (std::size_t i = 0; i + 1 < segs.size(); ++i) {
    EXPECT_DOUBLE_EQ(segs[i].to.x - segs[i].control2.x,
                     segs[i + 1].control1.x - segs[i + 1].from.x);
    EXPECT_DOUBLE_EQ(segs[i].to.y - segs[i].control2.y,
                     segs[i + 1].control1.y - segs[i + 1].from.y);
  }
  // Tension 0.5 is Catmull-Rom: the tangent at point 2 is half the chord from point 1 to 3,
  // and a Bezier control sits a third of the tangent away.
  EXPECT_DOUBLE_EQ(segs[2].control1.x, 4 + (6 - 2) / 6.0);
  EXPECT_DOUBLE_EQ(segs[2].control1.y, 2 + (2 - 6) / 6.0);
  // The ends take themselves as their missing neighbour.
  EXPECT_DOUBLE_EQ(segs[0].control1.x, 0 + (2 - 0) / 6.0);
  EXPECT_DOUBLE_EQ(segs[3].control2.y, 10 - (10 - 2) / 6.0);
}

TEST(CardinalSegments, StraightAndDegenerateInputs) {
  const auto line = CardinalSegments({{0, 5}, {3, 5}, {6, 5}, {9, 5}}, 0.5);
  for (const auto& s : line) {
    EXPECT_DOUBLE_EQ(s.control1.y, 5);
    EXPECT_DOUBLE_EQ(s.control2.y, 5);
  }
  EXPECT_TRUE(CardinalSegments({}, 0.5).empty());
  EXPECT_TRUE(CardinalSegments({{1, 1}}, 0.5).empty());
  const auto polyline = CardinalSegments({{0, 0}, {4, 8}, {8, 0}}, 0.0);  // tension 0: straight
  EXPECT_DOUBLE_EQ(polyline[0].control1.x, 0);
  EXPECT_DOUBLE_EQ(polyline[0].control2.y, 8);
}

}  // namespace
}  // namespace qv
