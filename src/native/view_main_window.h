#pragma once
// The main window's own looks on top of the generic form view: the EQ graph painted on Image1,
// the marker glyphs on EP1..EP15, HPF and LPF, the axis labels laid on EQAdvPanel, and the fonts
// and alignments the window's design fixes (LinkLabel centred in Arial, the info label in bold
// 11-pixel text, "EQ PASS" in bold 35-pixel white); section headings in bold, value displays
// centred, and a legible face on the small EQ buttons.
#include <QPointer>
#include <vector>

#include "eq/graph_scene.h"
#include "native/eq_painter.h"

class QLabel;
class QPainter;
class QSize;

namespace qv {

class FormView;

// A marker's glyph (index as in MarkerTable: 0..14 bands, 15 HPF, 16 LPF) filling size.
void PaintMarkerGlyph(QPainter& painter, QSize size, int index);

class MainWindowLook {
 public:
  // scene: the window's graph, read at every paint; it must outlive this object.
  MainWindowLook(FormView& view, const GraphScene& scene);

  // Re-texts and re-places the axis labels from the scene (after the grid was drawn again).
  void PlaceAxisLabels();
  const std::vector<QPointer<QLabel>>& AxisLabels() const { return axisLabels_; }

 private:
  void StyleSectionsAndDisplays();

  FormView& view_;
  const GraphScene& scene_;
  GraphPainter painter_;  // keeps Image1's grid between drawings
  std::vector<QPointer<QLabel>> axisLabels_;
};

}  // namespace qv
