#pragma once
// What the EQ graph shows, as plain data: the grid lines, the axis labels, the markers, the info
// label and the summed curve. The graph (eq_graph.h) writes it; the window paints it and the
// marker handlers move the markers in it.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/graph_grid.h"

namespace qv {

struct SceneColour {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  friend bool operator==(const SceneColour&, const SceneColour&) = default;
};

constexpr SceneColour GraphBackground{21, 21, 21};
constexpr SceneColour GridFaint{23, 23, 23};  // whole dB values that are not multiples of 3
constexpr SceneColour GridMinor{64, 64, 64};  // multiples of 3 dB, the 2..9 frequencies of a decade
constexpr SceneColour GridMajor{80, 80,
                                80};  // -30, 0, +12 dB, the left edge, 100 Hz, 1 kHz, 10 kHz
constexpr SceneColour AxisLabelColour{255, 255, 255};
constexpr SceneColour InfoLabelColour{199, 255, 255};
constexpr SceneColour CurveColour{255, 102, 0, 255};
constexpr double CurvePenWidth = 1.8;
// An import preview: the curve a filter file asks for, and the curve of its filters snapped to
// the device's steps.
constexpr SceneColour PreviewRequestedColour{255, 255, 255, 200};
constexpr SceneColour PreviewImportedColour{0, 220, 255, 255};

struct SceneRect {
  int left = 0, top = 0, width = 0, height = 0;
  friend bool operator==(const SceneRect&, const SceneRect&) = default;
};

struct ScenePoint {
  int x = 0, y = 0;
  friend bool operator==(const ScenePoint&, const ScenePoint&) = default;
};

// One pixel wide, integer end points, in Image1 coordinates.
struct GridLine {
  ScenePoint from, to;
  SceneColour colour;
  friend bool operator==(const GridLine&, const GridLine&) = default;
};

enum class LabelAlign { Left, Centre, Right };

struct LabelFont {
  std::string family;  // empty: the window's default face
  int pixelHeight = 11;
  bool bold = true;
  friend bool operator==(const LabelFont&, const LabelFont&) = default;
};

// The info label's font: bold "MS Sans Serif" of height 11.
inline LabelFont InfoLabelFont() { return {"MS Sans Serif", 11, true}; }

struct SceneLabel {
  std::string name;
  std::string text;  // lines separated by CR (character 13)
  SceneRect rect;
  LabelAlign align = LabelAlign::Centre;
  LabelFont font;
  SceneColour colour = AxisLabelColour;
  bool visible = true;
  friend bool operator==(const SceneLabel&, const SceneLabel&) = default;
};

struct MarkerView {
  SceneRect rect;  // in DisEQPanel coordinates
  bool visible = false;
  bool filter = false;  // HPF / LPF glyph instead of a band glyph
};

constexpr int MarkerCount = 17;  // EP1..EP15, HPF, LPF
constexpr int MarkerHpf = 15;
constexpr int MarkerLpf = 16;
constexpr int BandMarkerSize = 18;
constexpr int FilterMarkerSize = 24;

struct GraphScene {
  // EQAdvPanel, and DisEQPanel inside it; Image1 fills DisEQPanel.
  SceneRect advPanel{1, 33, 1137, 280};
  SceneRect disPanel{40, 22, 1078, 240};
  SceneColour panelColour = GraphBackground;
  SceneColour background = GraphBackground;  // fill of Image1

  std::vector<GridLine> lines;         // in drawing order
  std::vector<SceneLabel> axisLabels;  // EQAdvPanel coordinates
  std::array<MarkerView, MarkerCount> markers{};
  SceneLabel info;                // EQlabel, DisEQPanel coordinates
  SceneLabel passLabel;           // EQPassLabel ("EQ PASS"), DisEQPanel coordinates
  std::vector<ScenePoint> curve;  // the summed curve, 513 points once drawn; Image1 coordinates
  // While an import is previewed, 513 points each (Image1 coordinates); empty otherwise.
  std::vector<ScenePoint> previewRequested;
  std::vector<ScenePoint> previewImported;

  int ImageWidth() const { return disPanel.width; }
  int ImageHeight() const { return disPanel.height; }
};

}  // namespace qv
