// Painting the EQ graph scene: grid colours on their rows, the curve in its colour and as one
// smooth path, markers and labels on the panel. With QV_EQ_SCREENSHOT set to a file name, the
// painted graph of the last case is saved there as a PNG.
#include "native/eq_painter.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <optional>
#include <string>

#include "eq/eq_graph.h"
#include "model/model.h"

namespace qv {
namespace {

class NoEdits : public GraphControls {
 public:
  bool RefreshInProgress() const override { return false; }
  std::optional<std::string> EditText(ParamCode) const override { return std::nullopt; }
};

class SilentDialogs : public Dialogs {
 public:
  void ShowMessage(const std::string& text) override { shown.push_back(text); }
  BoxAnswer MessageBox(const std::string& text, const std::string&, BoxButtons) override {
    shown.push_back(text);
    return BoxAnswer::Ok;
  }
  std::vector<std::string> shown;
};

class EqPainterTest : public ::testing::Test {
 protected:
  EqPainterTest() : graph(model, edits, dialogs, metrics) {
    auto& row = model.ChannelValues[ChMusic];
    row[16] = 2;  // 12dB Butterworth high-pass at 40 Hz
    row[17] = 40;
    row[19] = 6;  // 24dB Butterworth low-pass at 15 kHz
    row[20] = 15000;
    const int bands[][5] = {{0, 1000, 210, 49, 25},   // +12 dB, Q 4
                            {1, 100, 120, 25, 25},    // low shelf -6 dB
                            {0, 4000, 110, 37, 25}};  // -8 dB, Q 2
    for (int b = 0; b < 12; ++b) {
      const int s = 24 + 5 * b;
      const int* v = b < 3 ? bands[b] : nullptr;
      row[s] = v ? v[0] : 10;  // the others bypassed
      row[s + 1] = v ? v[1] : 200 + 1500 * b;
      row[s + 2] = v ? v[2] : 150;
      row[s + 3] = v ? v[3] : 61;
      row[s + 4] = v ? v[4] : 25;
    }
    graph.DrawGrid(false);
    graph.DrawEq(DrawAllCurves, ChMusic);
    graph.DrawEq(0, ChMusic);
  }
  // A pixel of Image1 in the painted panel.
  QColor ImagePixel(const QImage& img, int x, int y) const {
    return img.pixelColor(graph.Scene().disPanel.left + x, graph.Scene().disPanel.top + y);
  }

  Model model;
  NoEdits edits;
  SilentDialogs dialogs;
  QtLabelMetrics metrics;
  EqGraph graph;
};

TEST_F(EqPainterTest, PaintsGridRowsAndColumnsInTheirColours) {
  const QImage img = RenderGraph(graph.Scene());
  ASSERT_EQ(img.size(), QSize(1137, 280));
  struct Case {
    int x, y;
    QColor colour;
  } cases[] = {
      {60, 239, QColor(80, 80, 80)},   // -30 dB, bottom row
      {60, 120, QColor(64, 64, 64)},   // -9 dB: (12 + 9) / 42 * 239 = 119.5, the tie goes to 120
      {60, 6, QColor(23, 23, 23)},     // +11 dB
      {0, 150, QColor(80, 80, 80)},    // left edge
      {319, 180, QColor(80, 80, 80)},  // 100 Hz
      {96, 180, QColor(64, 64, 64)},   // 20 Hz
      {60, 150, QColor(21, 21, 21)},   // between the lines
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ImagePixel(img, c.x, c.y).rgb(), c.colour.rgb()) << c.x << "," << c.y;
  }
}

TEST_F(EqPainterTest, DrawsTheCurveAsOneSmoothPathInItsColour) {
  const GraphScene& scene = graph.Scene();
  const QPainterPath path = CurvePath(scene);
  ASSERT_EQ(path.elementCount(), 1 + 3 * 512);
  EXPECT_EQ(path.elementAt(0).x, 0.5);
  EXPECT_EQ(path.elementAt(3 * 512).x, 1078.5);

  const QImage img = RenderGraph(scene);
  // Where the curve passes through a pixel's centre, the pixel has the curve's colour, unless a
  // marker or the info label covers it.
  auto covered = [&](ScenePoint p) {
    auto inside = [p](const SceneRect& r) {
      return p.x >= r.left && p.x < r.left + r.width && p.y >= r.top && p.y < r.top + r.height;
    };
    for (const MarkerView& m : scene.markers) {
      if (m.visible && inside(m.rect)) return true;
    }
    return inside(scene.info.rect);
  };
  int checked = 0;
  for (int k : {60, 120, 220, 250, 350, 450, 480}) {
    const ScenePoint p = scene.curve[static_cast<std::size_t>(k)];
    if (p.y < 1 || p.y > 238 || covered(p)) continue;
    ++checked;
    const QColor c = ImagePixel(img, p.x, p.y);
    EXPECT_GE(c.red(), 230) << k;
    EXPECT_NEAR(c.green(), 102, 30) << k;
    EXPECT_LE(c.blue(), 30) << k;
  }
  EXPECT_GE(checked, 4);
}

TEST_F(EqPainterTest, PaintsMarkersAndLabels) {
  const GraphScene& scene = graph.Scene();
  const QImage img = RenderGraph(scene);
  // The ring of a visible marker differs from the background; a hidden marker leaves it alone.
  const SceneRect& m = scene.markers[2].rect;
  bool ring = false;
  for (int x = m.left; x < m.left + m.width; ++x) {
    ring = ring || ImagePixel(img, x, m.top + m.height / 2).rgb() != QColor(21, 21, 21).rgb();
  }
  EXPECT_TRUE(ring);
  // Some text of the "1KHz" label is painted inside its rectangle.
  const SceneRect& label = scene.axisLabels[16].rect;
  int lit = 0;
  for (int y = label.top; y < label.top + label.height; ++y) {
    for (int x = label.left; x < label.left + label.width; ++x) {
      lit += img.pixelColor(x, y).lightness() > 128;
    }
  }
  EXPECT_GT(lit, 5);
  EXPECT_EQ(scene.info.text, "12.0dB\rQ:4.00\r1000.00Hz");

  if (const QByteArray out = qgetenv("QV_EQ_SCREENSHOT"); !out.isEmpty()) {
    EXPECT_TRUE(img.save(QString::fromLocal8Bit(out), "PNG"));
  }
}

// The cached painter reuses its grid and labels only while they stay the same: after each change
// of the scene its pictures equal a whole fresh painting, pixel for pixel.
TEST_F(EqPainterTest, CachedPaintingEqualsAWholePainting) {
  GraphPainter painter;
  auto image1 = [](auto paint, const GraphScene& scene) {
    QImage img(scene.ImageWidth(), scene.ImageHeight(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::black);
    QPainter p(&img);
    paint(p, scene);
    return img;
  };
  auto check = [&](const char* step) {
    const GraphScene& scene = graph.Scene();
    EXPECT_EQ(painter.RenderGraph(scene), RenderGraph(scene)) << step;
    const QImage cached =
        image1([&](QPainter& p, const GraphScene& s) { painter.PaintImage(p, s); }, scene);
    const QImage whole = image1([](QPainter& p, const GraphScene& s) { PaintImage(p, s); }, scene);
    EXPECT_EQ(cached, whole) << step;
  };
  check("first painting");
  EXPECT_EQ(painter.LayerPaints(), 2);  // one panel layer, one Image1 layer

  struct Step {
    const char* name;
    void (*change)(Model&, EqGraph&);
    int layerPaints;  // layers painted afresh by the step (panel and Image1)
  } steps[] = {
      {"a band moves",
       [](Model& m, EqGraph& g) {
         m.ChannelValues[ChMusic][24 + 1] = 2500;
         g.DrawEq(0, ChMusic);
       },
       0},
      {"the info label changes",
       [](Model& m, EqGraph& g) {
         m.ChannelValues[ChMusic][24 + 2] = 30;
         g.DrawEq(0, ChMusic);
       },
       0},
      {"a label's text changes",
       [](Model&, EqGraph& g) { g.Scene().axisLabels[3].text = "-12 dB"; },
       1},  // only the panel shows the labels
      {"the surface is resized",
       [](Model&, EqGraph& g) {
         g.SetImageSize(800, 200);
         g.DrawEq(DrawAllCurves, ChMusic);
       },
       2},
  };
  for (const Step& s : steps) {
    const int before = painter.LayerPaints();
    s.change(model, graph);
    check(s.name);
    EXPECT_EQ(painter.LayerPaints() - before, s.layerPaints) << s.name;
  }
}

TEST(QtLabelMetrics, SizesEveryLineOfTheInfoLabel) {
  QtLabelMetrics metrics;
  const LabelSize one = metrics.InfoLabelSize("80.00Hz");
  const LabelSize three = metrics.InfoLabelSize("3.2dB\rQ:4.00\r1000.00Hz");
  EXPECT_GT(one.width, 0);
  EXPECT_EQ(three.height, 3 * one.height);
  EXPECT_GT(three.width, one.width);  // "1000.00Hz" is the widest line
}

}  // namespace
}  // namespace qv
