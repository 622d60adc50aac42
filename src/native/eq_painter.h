#pragma once
// Paints an EQ graph scene with QPainter: the EQAdvPanel with its axis labels, the Image1 surface
// with grid and curve, the markers and the info and "EQ PASS" labels.
#include <QFont>
#include <QImage>
#include <QPainterPath>

#include "eq/graph_inputs.h"
#include "eq/graph_scene.h"

class QPainter;

namespace qv {

QFont FontFor(const LabelFont& font);

// The summed curve as a cardinal spline of tension 0.5 (cubic Bezier segments through the 513
// points), in Image1 coordinates with the points on pixel centres.
QPainterPath CurvePath(const GraphScene& scene);

// Paints Image1 alone (background, grid, curve), its top-left corner at the painter's origin.
void PaintImage(QPainter& painter, const GraphScene& scene);

// Paints the whole EQAdvPanel, its top-left corner at the painter's origin.
void PaintGraph(QPainter& painter, const GraphScene& scene);

// The EQAdvPanel as an image of its own size.
QImage RenderGraph(const GraphScene& scene);

// Sizes of the auto-sized info label from the metrics of its font.
class QtLabelMetrics : public LabelMetrics {
 public:
  LabelSize InfoLabelSize(const std::string& text) const override;
};

}  // namespace qv
