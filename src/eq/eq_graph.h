#pragma once
// The EQ graph of one window: maps frequencies and levels to pixels, gathers a channel's EQ from
// the parameter store, recomputes the curves that changed and lays out grid, labels, markers,
// info label and summed curve in a GraphScene.
#include <array>
#include <optional>
#include <vector>

#include "eq/graph_inputs.h"
#include "eq/graph_scene.h"
#include "model/model.h"
#include "platform/dialogs.h"

namespace qv {

constexpr int GraphDbMin = -30;
constexpr int GraphDbMax = 12;
constexpr int DrawAllCurves = 20;  // DrawEq band argument: recompute every curve
constexpr int CurveSlots = 17;

struct CurveEntry {
  int type = 0;         // CurveType
  float frequency = 0;  // Hz
  float gain = 0;       // dB
  float q = 0;
};

// Codes of the controls a marker drag edits, by marker index; NoControl where none is registered.
constexpr ParamCode NoControl = -1;
struct MarkerControls {
  std::array<ParamCode, MarkerCount> frequency;
  std::array<ParamCode, MarkerCount> gain;
  std::array<ParamCode, MarkerCount> q;
  MarkerControls() { Clear(); }
  void Clear() {
    frequency.fill(NoControl);
    gain.fill(NoControl);
    q.fill(NoControl);
  }
};

class EqGraph {
 public:
  EqGraph(const Model& model, const GraphControls& controls, Dialogs& dialogs,
          const LabelMetrics& metrics);

  // Size of Image1 (DisEQPanel's client area); takes effect at the next DrawGrid.
  void SetImageSize(int width, int height);

  double FreqToX(double f) const;
  double XToFreq(double x) const;
  double DbToY(double g) const;
  double YToDb(double y) const;

  void DrawGrid(bool labelsExist);
  void PlaceAxisLabels(bool labelsExist);
  int GatherCurveSet(int channel);
  void DrawEq(int band, int channel);

  // An import preview over the channel's curve: the file's curve and the imported one, each the
  // sum of the channel's bands, to which the filters of the channel drawn are added as the summed
  // curve adds them (so the imported preview is the curve the graph draws once the bands are
  // stored). Laid out again at every drawing of that channel until cleared; a drawing of another
  // channel does not show it.
  void SetPreview(int channel, const Curve& requestedBands, const Curve& importedBands);
  void ClearPreview();
  bool HasPreview() const { return preview_.has_value(); }

  const GraphScene& Scene() const { return scene_; }
  GraphScene& Scene() { return scene_; }  // the marker handlers move markers in it
  const std::array<CurveEntry, CurveSlots>& CurveSet() const { return set_; }
  const Curve& CurveOf(int index) const { return curves_[static_cast<std::size_t>(index)]; }
  const MarkerControls& Controls() const { return markerControls_; }
  int InfoTarget() const { return infoTarget_; }

 private:
  void PlaceMarker(int marker, double frequency, double gain);
  void PlaceInfoLabel(int band);
  void BuildCurve(int curveCount);
  void BuildPreview();
  std::vector<ScenePoint> PointsOf(const Curve& bands) const;

  const Model& model_;
  const GraphControls& controls_;
  Dialogs& dialogs_;
  const LabelMetrics& metrics_;

  GraphScene scene_;
  double pxPerStep_;
  std::array<CurveEntry, CurveSlots> set_{};
  std::array<Curve, CurveSlots> curves_{};
  MarkerControls markerControls_;
  int infoTarget_ = 0;
  int drawnCurves_ = 0;  // bands + 2 filters of the last drawing; 0 before the first
  int drawnChannel_ = 0;
  struct Preview {
    int channel;
    Curve requested, imported;
  };
  std::optional<Preview> preview_;
};

}  // namespace qv
