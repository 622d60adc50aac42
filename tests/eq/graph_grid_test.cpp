// The graph's pixel mappings, grid lines and axis labels at the design size (1078 x 240).
#include <gtest/gtest.h>

#include <algorithm>

#include "graph_fixture.h"

namespace qv {
namespace {

using GraphGridTest = GraphTest;

TEST_F(GraphGridTest, MapsFrequencyAndLevelToPixels) {
  struct Case {
    double f;
    double x;
  } xs[] = {{20, 96.0}, {1000, 637.8}, {20000, 1052.7}, {10, 0.0}};
  for (const Case& c : xs) {
    EXPECT_NEAR(graph.FreqToX(c.f), c.x, 0.05) << c.f;
    // The allowed error scales with the frequency, since on a logarithmic axis an error in x
    // becomes a relative error in Hz.
    EXPECT_NEAR(graph.XToFreq(graph.FreqToX(c.f)), c.f, 1e-9 * c.f) << c.f;
  }
  struct Level {
    double db;
    double y;
  } ys[] = {{12, 0.0}, {0, 68.3}, {-30, 239.0}};
  for (const Level& c : ys) {
    EXPECT_NEAR(graph.DbToY(c.db), c.y, 0.05) << c.db;
    EXPECT_NEAR(graph.YToDb(graph.DbToY(c.db)), c.db, 1e-12) << c.db;
  }
}

TEST_F(GraphGridTest, DrawsEveryLineInOrderWithItsColour) {
  const auto& lines = graph.Scene().lines;
  // The terms follow the drawing order: rows at 0 to 42, the left edge at 43, decades at 44 to 46,
  // minor verticals at 47 to 71 and the repeated rows at 72 and 73. A wrong count ends the test
  // before the fixed indices below are used.
  ASSERT_EQ(lines.size(), 43u + 1 + 3 + 25 + 2);
  // The 43 whole-dB rows come first, from -30 dB (bottom) up.
  EXPECT_EQ(lines[0].from, (ScenePoint{0, 239}));
  EXPECT_EQ(lines[0].to, (ScenePoint{1078, 239}));
  struct Row {
    int db;
    SceneColour colour;
  } rows[] = {{-30, GridMajor}, {-29, GridFaint}, {-27, GridMinor},
              {-3, GridMinor},  {-1, GridFaint},  {0, GridMajor},
              {1, GridFaint},   {9, GridMinor},   {12, GridMajor}};
  for (const Row& r : rows) {
    const GridLine& l = lines[static_cast<std::size_t>(r.db + 30)];
    EXPECT_EQ(l.colour, r.colour) << r.db;
    EXPECT_EQ(l.from.y, l.to.y);
    EXPECT_EQ(l.from.x, 0);
    EXPECT_EQ(l.to.x, 1078);
  }
  EXPECT_EQ(lines[30].from.y, 68);  // 0 dB
  // Then the left edge and the decades, then the minor verticals.
  struct Column {
    std::size_t line;
    int x;
    SceneColour colour;
  } columns[] = {{43, 0, GridMajor},   {44, 319, GridMajor}, {45, 638, GridMajor},
                 {46, 957, GridMajor}, {47, 96, GridMinor},  {71, 1053, GridMinor}};
  for (const Column& c : columns) {
    EXPECT_EQ(lines[c.line].from, (ScenePoint{c.x, 0})) << c.line;
    // Verticals end at the image height, 240, one past the bottom row at 239.
    EXPECT_EQ(lines[c.line].to, (ScenePoint{c.x, 240})) << c.line;
    EXPECT_EQ(lines[c.line].colour, c.colour) << c.line;
  }
  // The top and bottom rows again, drawn last.
  EXPECT_EQ(lines[72].from.y, 0);
  EXPECT_EQ(lines[73].from.y, 239);
  EXPECT_EQ(lines[72].colour, GridMajor);
  EXPECT_EQ(lines[73].colour, GridMajor);
}

// Labels 0 to 10 go up the level axis in 6 dB steps, and 11 to 20 along the frequency axis. Level
// tops are the row plus 16, so 0 dB gives 68 + 16 = 84; frequency lefts are x plus 22, so 20 Hz
// gives 96 + 22 = 118.
TEST_F(GraphGridTest, PlacesTheAxisLabelsBesideAndBelowThePanel) {
  const auto& labels = graph.Scene().axisLabels;
  ASSERT_EQ(labels.size(), 21u);
  struct Case {
    std::size_t i;
    const char* name;
    const char* text;
    SceneRect rect;
    LabelAlign align;
  } cases[] = {
      {0, "EQLabelY0", "-30dB", {6, 255, 32, 13}, LabelAlign::Right},
      {5, "EQLabelY5", "0dB", {6, 84, 32, 13}, LabelAlign::Right},
      {7, "EQLabelY7", "12dB", {6, 16, 32, 13}, LabelAlign::Right},
      {8, "EQLabelY8", "18dB", {6, -18, 32, 13}, LabelAlign::Right},  // above the panel
      {10, "EQLabelY10", "30dB", {6, -86, 32, 13}, LabelAlign::Right},
      {11, "EQLabelX11", "20Hz", {118, 262, 36, 13}, LabelAlign::Centre},
      {12, "EQLabelX12", "50Hz", {245, 262, 36, 13}, LabelAlign::Centre},
      {16, "EQLabelX16", "1KHz", {660, 262, 36, 13}, LabelAlign::Centre},
      {20, "EQLabelX20", "20KHz", {1075, 262, 36, 13}, LabelAlign::Centre},
  };
  for (const Case& c : cases) {
    const SceneLabel& l = labels[c.i];
    EXPECT_EQ(l.name, c.name);
    EXPECT_EQ(l.text, c.text);
    EXPECT_EQ(l.rect, c.rect) << c.name;
    EXPECT_EQ(l.align, c.align);
    EXPECT_TRUE(l.visible);
    EXPECT_TRUE(l.font.bold);
    EXPECT_EQ(l.colour, AxisLabelColour);
  }
}

TEST_F(GraphGridTest, ResizingReplacesLabelsWithoutMakingNewOnes) {
  graph.SetImageSize(539, 120);
  graph.DrawGrid(true);
  graph.DrawGrid(false);  // asked to make them again: the existing ones are reused
  const auto& labels = graph.Scene().axisLabels;
  ASSERT_EQ(labels.size(), 21u);
  EXPECT_EQ(labels[11].rect.top, 22 + 120);
  EXPECT_NEAR(graph.FreqToX(1000), 637.83 / 2, 0.01);
  // Halving the size moves the bottom row to 120 - 1; the old first line would still end at 1078,
  // 239.
  EXPECT_EQ(graph.Scene().lines[0].to, (ScenePoint{539, 119}));
}

}  // namespace
}  // namespace qv
