#pragma once
// Paints an EQ graph scene with QPainter: the EQAdvPanel with its axis labels, the Image1 surface
// with grid and curve, the markers and the info and "EQ PASS" labels.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <vector>

#include "eq/graph_inputs.h"
#include "eq/graph_scene.h"

class QPainter;

namespace qv {

inline QColor ToQColor(const SceneColour& c) { return QColor(c.r, c.g, c.b, c.a); }

QFont FontFor(const LabelFont& font);

// The summed curve as a cardinal spline of tension 0.5 (cubic Bezier segments through the 513
// points), in Image1 coordinates with the points on pixel centres.
QPainterPath CurvePath(const GraphScene& scene);
QPainterPath CurvePath(const std::vector<ScenePoint>& points);

// Paints Image1 alone (background, grid, curve), its top-left corner at the painter's origin.
void PaintImage(QPainter& painter, const GraphScene& scene);

// Paints the whole EQAdvPanel, its top-left corner at the painter's origin.
void PaintGraph(QPainter& painter, const GraphScene& scene);

// The EQAdvPanel as an image of its own size.
QImage RenderGraph(const GraphScene& scene);

// The same paintings, with what stays put while a marker is dragged (the panel, its axis labels
// and border, Image1's background and grid) kept as images and painted again only when it
// changes; the curve, the markers and the info labels are painted over them each time. The
// result is the same pixels as the functions above.
class GraphPainter {
 public:
  void PaintImage(QPainter& painter, const GraphScene& scene);
  void PaintGraph(QPainter& painter, const GraphScene& scene);
  QImage RenderGraph(const GraphScene& scene);

  // How often a layer was painted afresh (for tests of the cache).
  int LayerPaints() const { return layerPaints_; }

 private:
  // What a layer was painted from.
  struct LayerKey {
    SceneRect advPanel, disPanel;
    SceneColour panelColour, background;
    std::vector<GridLine> lines;
    std::vector<SceneLabel> axisLabels;
    qreal pixelRatio = 1;
    bool withPanel = false;
    friend bool operator==(const LayerKey&, const LayerKey&) = default;
  };
  struct Layer {
    LayerKey key;
    QImage image;
    bool valid = false;
  };

  const QImage& LayerFor(Layer& layer, const GraphScene& scene, bool withPanel, qreal pixelRatio);

  Layer imageLayer_;  // Image1: background and grid
  Layer panelLayer_;  // EQAdvPanel: background, axis labels, Image1's grid and the border
  int layerPaints_ = 0;
};

// Sizes of the auto-sized info label from the metrics of its font.
class QtLabelMetrics : public LabelMetrics {
 public:
  LabelSize InfoLabelSize(const std::string& text) const override;
};

}  // namespace qv
