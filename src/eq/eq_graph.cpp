/*
 * Builds the equalizer graph as a scene of lines, labels, markers and points. DrawEq leads:
 * GatherCurveSet reads the channel's settings into set_, DrawGrid lays the grid, BandResponse
 * fills curves_, the markers are placed, and BuildCurve adds the curves up. The slots hold the
 * bands first, then the high-pass, then the low-pass. curves_ lasts between calls, so drawing a
 * single band reuses the other curves from earlier calls, and a change of channel needs a full
 * draw first.
 */
#include "eq/eq_graph.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "eq/band_response.h"
#include "eq/number_text.h"
#include "eq/rounding.h"
#include "model/value_tables.h"

namespace qv {

namespace {

constexpr std::array<int, 3> DecadeFrequencies{100, 1000, 10000};
constexpr std::array<int, 25> MinorFrequencies{20,   30,   40,   50,   60,   70,   80,   90,   200,
                                               300,  400,  500,  600,  700,  800,  900,  2000, 3000,
                                               4000, 5000, 6000, 7000, 8000, 9000, 20000};

constexpr int DbLabelCount = 11;  // EQLabelY0..EQLabelY10: -30dB .. 30dB in steps of 6
constexpr int DbLabelWidth = 32;
constexpr int FreqLabelWidth = 36;
constexpr int AxisLabelHeight = 13;
constexpr int AxisLabelPixels = 10;

struct FreqLabel {
  const char* text;
  int frequency;
};
// The position comes from the frequency and not from the text, so the two must be changed
// together.
constexpr std::array<FreqLabel, 10> FreqLabels{{{"20Hz", 20},
                                                {"50Hz", 50},
                                                {"100Hz", 100},
                                                {"200Hz", 200},
                                                {"500Hz", 500},
                                                {"1KHz", 1000},
                                                {"2KHz", 2000},
                                                {"5KHz", 5000},
                                                {"10KHz", 10000},
                                                {"20KHz", 20000}}};

// The right/bottom margins of EQAdvPanel around DisEQPanel at design size (1137 x 280).
constexpr int AdvRightMargin = 1137 - 40 - 1078;
// The margins come to 19 pixels at the right and 18 at the bottom; SetImageSize adds them back, so
// they stay the same at any image size.
constexpr int AdvBottomMargin = 280 - 22 - 240;

// Both replacements are for the drawing only; the stored 0 stays in the model.
constexpr int HighPassFreqMissing = 2000;  // a stored high-pass frequency of 0 is drawn here
constexpr int BandFreqMissing = 20;        // a stored band frequency of 0 is drawn here

// Bands of the channel's EQ as the graph counts them.
int GraphBands(int channel) {
  // The count also fixes the filter slots: with 5 bands the high-pass is slot 5 and the low-pass
  // slot 6.
  if (channel == ChEcho || channel == ChReverb) return 5;
  if ((channel >= 1 && channel <= 5) || channel == ChMic3 || channel == ChMic4) return 12;
  return 9;
}

// First EQ header index: the index the page's high-pass type box is bound to. The effect page's
// box follows the echo or reverb channel; the other pages' box is always at index 16, since
// every channel it binds has its bands at 24.
int HeaderBase(int channel) {
  // Six fields are read from the returned index on: type, frequency and Q of the high-pass, then
  // the same three of the low-pass.
  const int c = (channel == ChEcho || channel == ChReverb) ? channel : ChMusic;
  return EqStart[static_cast<std::size_t>(c)] - EqHeaderSize;
}

SceneColour DbLineColour(int v) {
  // A remainder of a negative number is negative or 0 in C++, so comparing with 0 works below 0 dB
  // too: -7 is faint, -6 minor.
  if (v % 3 != 0) return GridFaint;
  if (v == GraphDbMin || v == 0 || v == GraphDbMax) return GridMajor;
  return GridMinor;
}

}  // namespace

EqGraph::EqGraph(const Model& model, const GraphControls& controls, Dialogs& dialogs,
                 const LabelMetrics& metrics)
    : model_(model), controls_(controls), dialogs_(dialogs), metrics_(metrics) {
  // DrawGrid computes this again; the value here makes the frequency mappings usable before the
  // first draw.
  pxPerStep_ = scene_.ImageWidth() / static_cast<double>(GraphSteps);
  for (int i = 0; i < MarkerCount; ++i) {
    MarkerView& m = scene_.markers[static_cast<std::size_t>(i)];
    // The markers from MarkerHpf on belong to the filters. All start hidden, until DrawEq has
    // placed them.
    const bool filter = i >= MarkerHpf;
    const int size = filter ? FilterMarkerSize : BandMarkerSize;
    m.rect = {0, 0, size, size};
    m.filter = filter;
    m.visible = false;
  }
  scene_.info.name = "EQlabel";
  scene_.info.font = InfoLabelFont();
  scene_.info.colour = InfoLabelColour;
  scene_.info.align = LabelAlign::Centre;
  scene_.passLabel.name = "EQPassLabel";
  scene_.passLabel.text = "EQ PASS";
  scene_.passLabel.font = {"微软雅黑", 35, true};
  scene_.passLabel.colour = AxisLabelColour;
  scene_.passLabel.rect = {400, 72, 150, 46};
  scene_.passLabel.visible = false;
}

// Only the sizes change here. The horizontal scale and the points of the scene follow at the next
// draw, so a resize must be followed by one.
void EqGraph::SetImageSize(int width, int height) {
  // Keep a drawable size: the mappings divide by the width and by the height less one.
  scene_.disPanel.width = width < 1 ? 1 : width;
  scene_.disPanel.height = height < 2 ? 2 : height;
  scene_.advPanel.width = scene_.disPanel.left + scene_.disPanel.width + AdvRightMargin;
  scene_.advPanel.height = scene_.disPanel.top + scene_.disPanel.height + AdvBottomMargin;
}

// The scale is logarithmic and starts at 10 Hz, whose logarithm is 1: 10 Hz gives x = 0, and 100
// Hz lies one decade, 1 / GraphSpan of the width, further right. f must be above 0.
double EqGraph::FreqToX(double f) const {
  return (std::log10(f) - 1.0) / GraphSpan * GraphSteps * pxPerStep_;
}

// The inverse of FreqToX; a change to one needs the same change in the other.
double EqGraph::XToFreq(double x) const {
  return std::pow(10.0, x * GraphSpan / (GraphSteps * pxPerStep_) + 1.0);
}

// The highest gain is row 0 and the lowest is the last row, hence the height less one: in an image
// 241 high, 0 dB falls on row 120.
double EqGraph::DbToY(double g) const {
  return (GraphDbMax - g) / (GraphDbMax - GraphDbMin) * (scene_.ImageHeight() - 1);
}

// The inverse of DbToY.
double EqGraph::YToDb(double y) const {
  return GraphDbMax - y / (scene_.ImageHeight() - 1) * (GraphDbMax - GraphDbMin);
}

void EqGraph::DrawGrid(bool labelsExist) {
  const int width = scene_.ImageWidth();
  const int height = scene_.ImageHeight();
  // This must come before the vertical lines, since FreqToX uses it; after a resize they would
  // otherwise stand at the old scale.
  pxPerStep_ = width / static_cast<double>(GraphSteps);
  scene_.background = GraphBackground;
  // Lines are appended below, so without clearing they would pile up with each draw.
  scene_.lines.clear();
  scene_.curve.clear();  // the image is cleared; DrawEq draws the curve again

  auto horizontal = [&](double y, SceneColour colour) {
    const int yi = RoundToInt(y);
    scene_.lines.push_back({{0, yi}, {width, yi}, colour});
  };
  auto vertical = [&](double x, SceneColour colour) {
    const int xi = RoundToInt(x);
    scene_.lines.push_back({{xi, 0}, {xi, height}, colour});
  };

  for (int v = GraphDbMin; v <= GraphDbMax; ++v) horizontal(DbToY(v), DbLineColour(v));
  // The left edge is the 10 Hz line, which is why 10 is not among the decade frequencies.
  vertical(0, GridMajor);
  for (int f : DecadeFrequencies) vertical(FreqToX(f), GridMajor);
  for (int f : MinorFrequencies) vertical(FreqToX(f), GridMinor);
  // The top and bottom lines are added a second time so that they come after the verticals in the
  // list.
  horizontal(DbToY(GraphDbMax), GridMajor);
  horizontal(DbToY(GraphDbMin), GridMajor);

  PlaceAxisLabels(labelsExist);
}

void EqGraph::PlaceAxisLabels(bool labelsExist) {
  auto& labels = scene_.axisLabels;
  // The labels are made once; a second request to make them re-places the existing ones.
  if (!labelsExist || labels.empty()) {
    if (labels.empty()) {
      // The dB labels take the first 11 places and the frequency labels follow; the placing loops
      // below rely on this order.
      for (int i = 0; i < DbLabelCount; ++i) {
        SceneLabel l;
        l.name = "EQLabelY" + std::to_string(i);
        l.rect = {0, 0, DbLabelWidth, AxisLabelHeight};
        l.align = LabelAlign::Right;
        labels.push_back(l);
      }
      for (std::size_t j = 0; j < FreqLabels.size(); ++j) {
        SceneLabel l;
        // The numbering goes on from the dB labels, so these are EQLabelX11 to EQLabelX20.
        l.name = "EQLabelX" + std::to_string(DbLabelCount + static_cast<int>(j));
        l.rect = {0, 0, FreqLabelWidth, AxisLabelHeight};
        l.align = LabelAlign::Centre;
        labels.push_back(l);
      }
      for (SceneLabel& l : labels) {
        l.font = {"", AxisLabelPixels, true};
        l.colour = AxisLabelColour;
      }
    }
  }
  // Labels are placed relative to the panel, so the image's offset is added; lines and curve
  // points count from the image's own corner.
  const int left = scene_.disPanel.left;
  const int top = scene_.disPanel.top;
  for (int i = 0; i < DbLabelCount; ++i) {
    SceneLabel& l = labels[static_cast<std::size_t>(i)];
    // i = 0 gives -30dB, i = 5 gives 0dB and i = 10 gives 30dB.
    const int v = GraphDbMin + 6 * i;
    l.text = std::to_string(v) + "dB";
    // The right edge ends two pixels left of the image, and the label is centred on its line's
    // height.
    l.rect.left = left - l.rect.width - 2;
    l.rect.top = RoundToInt(DbToY(v)) + top - l.rect.height / 2;
    l.visible = true;
  }
  for (std::size_t j = 0; j < FreqLabels.size(); ++j) {
    SceneLabel& l = labels[DbLabelCount + j];
    l.text = FreqLabels[j].text;
    l.rect.left = RoundToInt(FreqToX(FreqLabels[j].frequency)) + left - l.rect.width / 2;
    l.rect.top = top + scene_.ImageHeight();
    l.visible = true;
  }
}

namespace {

// The Q of a filter: the number its user Q edit shows. Without a bound edit the stored table
// index is used. A text that is no number abandons the drawing.
std::optional<float> FilterQ(const Model& model, const GraphControls& controls, Dialogs& dialogs,
                             ParamCode code) {
  const std::optional<std::string> text = controls.EditText(code);
  if (!text) return static_cast<float>(QValue(model.Value(code)));
  const std::optional<double> q = ParseFloatText(*text);
  if (!q) {
    dialogs.ShowMessage("'" + *text + "' is not a valid floating point value");
    // An empty result makes GatherCurveSet return 0, and DrawEq then leaves the scene as it was.
    return std::nullopt;
  }
  return static_cast<float>(*q);
}

}  // namespace

// Reads the channel's filters and bands into curve entries, and records which parameter each
// marker controls. It returns 0 when the channel is out of range or a Q text is no number,
// otherwise a code holding the band count.
int EqGraph::GatherCurveSet(int channel) {
  if (channel <= ChSystem || channel > MaxChannel) return 0;
  const int bands = GraphBands(channel);
  const int h = HeaderBase(channel);
  auto value = [&](int index) { return model_.Value(MakeCode(channel, index)); };

  // The work is done on copies, so an early return leaves set_ and markerControls_ unchanged.
  // Slots this channel does not use keep their earlier entries.
  std::array<CurveEntry, CurveSlots> set = set_;
  MarkerControls controls;

  CurveEntry& hp = set[static_cast<std::size_t>(bands)];
  // The stored type index is moved into the high-pass range: 6 becomes 106, and 0 becomes 100, the
  // filter that is off.
  hp.type = value(h) + CurveHighPassBase;
  hp.frequency = static_cast<float>(value(h + 1));
  hp.gain = 0;
  const std::optional<float> hpQ = FilterQ(model_, controls_, dialogs_, MakeCode(channel, h + 2));
  if (!hpQ) return 0;
  hp.q = *hpQ;
  if (hp.frequency == 0) {
    hp.frequency = HighPassFreqMissing;
    dialogs_.ShowMessage("EQDataConvert:" + std::to_string(h));
  }
  // The same code goes under the curve's slot and under the fixed marker index, so either one
  // leads to the parameter.
  controls.frequency[static_cast<std::size_t>(bands)] = MakeCode(channel, h + 1);
  controls.frequency[MarkerHpf] = MakeCode(channel, h + 1);

  CurveEntry& lp = set[static_cast<std::size_t>(bands + 1)];
  lp.type = value(h + 3) + CurveLowPassBase;
  lp.frequency = static_cast<float>(value(h + 4));
  lp.gain = 0;
  const std::optional<float> lpQ = FilterQ(model_, controls_, dialogs_, MakeCode(channel, h + 5));
  if (!lpQ) return 0;
  lp.q = *lpQ;
  controls.frequency[static_cast<std::size_t>(bands + 1)] = MakeCode(channel, h + 4);
  controls.frequency[MarkerLpf] = MakeCode(channel, h + 4);

  for (int j = 0; j < bands; ++j) {
    // A band's fields start here: type, frequency, gain and two Q indexes.
    const int s = EqStart[static_cast<std::size_t>(channel)] + BandFields * j;
    CurveEntry& e = set[static_cast<std::size_t>(j)];
    e.type = value(s);
    const int f = value(s + 1);
    e.frequency = static_cast<float>(f == 0 ? BandFreqMissing : f);
    // The gain is stored in fifths of a dB from -30 dB: 0 is -30 dB, 150 is 0 dB and 180 is +6 dB.
    e.gain = static_cast<float>(value(s + 2) / 5.0 - 30.0);
    // A peaking band, type 0, takes its Q index from s + 3, the other types from s + 4; QValue
    // turns the index into the Q.
    e.q = static_cast<float>(QValue(e.type == 0 ? value(s + 3) : value(s + 4)));
    controls.frequency[static_cast<std::size_t>(j)] = MakeCode(channel, s + 1);
    controls.gain[static_cast<std::size_t>(j)] = MakeCode(channel, s + 2);
    controls.q[static_cast<std::size_t>(j)] = MakeCode(channel, s + 3);
  }

  // Nothing can fail from here on, so entries and marker controls are replaced together.
  set_ = set;
  markerControls_ = controls;
  // The last two digits are the band count less one: 12 bands give 211, 5 bands give 204.
  return 200 + (bands - 1);
}

void EqGraph::PlaceMarker(int marker, double frequency, double gain) {
  SceneRect& r = scene_.markers[static_cast<std::size_t>(marker)].rect;
  // The half is a whole-number division, so an odd height loses half a pixel. It serves both
  // directions, as the markers are made square.
  const double m = r.height / 2;
  r.left = RoundToInt(FreqToX(frequency) - m);
  r.top = RoundToInt(DbToY(gain) - m);
}

// Writes the values of one curve and places the label at its marker. The marker must already be in
// place, and for a filter DrawEq must have set infoTarget_ first.
void EqGraph::PlaceInfoLabel(int band) {
  const CurveEntry& e = set_[static_cast<std::size_t>(band)];
  SceneLabel& label = scene_.info;
  // Bypassed bands, types 10 to 12, are still below 100 and count as bands.
  const bool isBand = e.type < CurveHighPassBase;
  if (isBand) {
    infoTarget_ = band;
    // The carriage returns split the text into three lines: gain, Q and frequency.
    label.text = FormatFixed(e.gain, 1) + "dB\rQ:" + FormatFixed(e.q, 2) + "\r" +
                 FormatFixed(e.frequency, 2) + "Hz";
  } else if (e.type == CurveHighPassBase || e.type == CurveLowPassBase) {
    label.text = "OFF";
  } else {
    label.text = FormatFixed(e.frequency, 2) + "Hz";
  }
  // The size depends on the text, so it is measured after the text is set and before the label is
  // centred.
  const LabelSize size = metrics_.InfoLabelSize(label.text);
  label.rect.width = size.width;
  label.rect.height = size.height;
  const SceneRect& target = scene_.markers[static_cast<std::size_t>(infoTarget_)].rect;
  label.rect.left = target.left + target.width / 2 - label.rect.width / 2;
  if (!isBand) {
    // A filter's label overlaps the bottom of its marker by five pixels. A band's label goes below
    // the marker at zero or positive gain and above it at negative gain, towards the middle of the
    // graph.
    label.rect.top = target.top + target.height - 5;
  } else if (e.gain >= 0) {
    label.rect.top = target.top + target.height;
  } else {
    label.rect.top = target.top - label.rect.height - 1;
  }
  // Next to a marker at either end of the graph the label stays on the graph, whole.
  label.rect.left =
      std::clamp(label.rect.left, 0, std::max(0, scene_.ImageWidth() - label.rect.width));
  // For both directions the upper limit is held at 0 or more, because std::clamp needs a low end
  // no greater than the high end; a label larger than the image starts at 0.
  label.rect.top =
      std::clamp(label.rect.top, 0, std::max(0, scene_.ImageHeight() - label.rect.height));
}

void EqGraph::BuildCurve(int curveCount) {
  const int width = scene_.ImageWidth();
  scene_.curve.resize(GraphPoints);
  for (int k = 0; k < GraphPoints; ++k) {
    float sum = 0.0f;
    // Adding dB gives the response of all bands and filters in series. The sum is not limited, so
    // beyond 30 dB either way the points lie outside the image.
    for (int j = 0; j < curveCount; ++j) sum += curves_[static_cast<std::size_t>(j)][k];
    scene_.curve[static_cast<std::size_t>(k)] = {
        RoundToInt(static_cast<double>(k) * width / GraphSteps), RoundToInt(DbToY(sum))};
  }
}

// The curve passed in holds the bands alone; the filters of the last drawn channel are added so
// that it can be compared with the drawn curve.
std::vector<ScenePoint> EqGraph::PointsOf(const Curve& bands) const {
  std::vector<ScenePoint> points;
  // Before a draw there are no filter curves to add, and the indexes below would be negative.
  if (drawnCurves_ < 2) return points;
  const int width = scene_.ImageWidth();
  // The filters are the last two curves drawn: with 12 bands there are 14 curves, and these are
  // slots 12 and 13.
  const Curve& highPass = curves_[static_cast<std::size_t>(drawnCurves_ - 2)];
  const Curve& lowPass = curves_[static_cast<std::size_t>(drawnCurves_ - 1)];
  points.resize(GraphPoints);
  for (std::size_t k = 0; k < GraphPoints; ++k) {
    float sum = bands[k];
    sum += highPass[k];
    sum += lowPass[k];
    points[k] = {RoundToInt(static_cast<double>(k) * width / GraphSteps), RoundToInt(DbToY(sum))};
  }
  return points;
}

void EqGraph::BuildPreview() {
  // A preview for another channel is hidden but not dropped; it shows again once its own channel
  // is drawn.
  if (!preview_ || preview_->channel != drawnChannel_) {
    scene_.previewRequested.clear();
    scene_.previewImported.clear();
    return;
  }
  scene_.previewRequested = PointsOf(preview_->requested);
  scene_.previewImported = PointsOf(preview_->imported);
}

void EqGraph::SetPreview(int channel, const Curve& requestedBands, const Curve& importedBands) {
  preview_ = Preview{channel, requestedBands, importedBands};
  BuildPreview();
}

void EqGraph::ClearPreview() {
  preview_.reset();
  BuildPreview();
}

// Draws the channel again, computing one curve or, with DrawAllCurves, all of them. The band
// number counts slots, so the number of bands itself means the high-pass and the next one the
// low-pass.
void EqGraph::DrawEq(int band, int channel) {
  if (controls_.RefreshInProgress() || channel <= ChSystem || channel > MaxChannel) return;
  const int c = GatherCurveSet(channel);
  // This return comes before the grid is cleared, so a failed read leaves the last picture whole.
  if (c == 0) return;
  // Decodes the count: 211 % 100 + 1 is 12.
  const int bands = c % 100 + 1;
  const int curveCount = bands + 2;

  // The grid comes first because it empties the curve and sets the scale that the markers use.
  DrawGrid(true);
  // Going from 12 bands to 5 hides markers 5 to 11. The loop also hides the two filter markers, so
  // they are shown again after it.
  for (int i = bands; i < MarkerCount; ++i)
    scene_.markers[static_cast<std::size_t>(i)].visible = false;
  scene_.markers[MarkerHpf].visible = true;
  scene_.markers[MarkerLpf].visible = true;

  for (int j = 0; j < curveCount; ++j) {
    // A skipped curve keeps its values from an earlier call and still counts in the sum below.
    if (band != DrawAllCurves && band != j) continue;
    const CurveEntry& e = set_[static_cast<std::size_t>(j)];
    BandResponse(curves_[static_cast<std::size_t>(j)], RoundToInt(e.frequency), e.type, e.q,
                 e.gain);
    // The type tells which marker the curve moves: below 100 the band's own, from 100 the
    // high-pass marker, from 200 the low-pass marker.
    if (e.type < CurveHighPassBase) {
      PlaceMarker(j, e.frequency, e.gain);
      scene_.markers[static_cast<std::size_t>(j)].visible = true;
    } else if (e.type < CurveLowPassBase) {
      PlaceMarker(MarkerHpf, e.frequency, e.gain);
      infoTarget_ = MarkerHpf;
    } else if (e.type < 300) {
      PlaceMarker(MarkerLpf, e.frequency, e.gain);
      infoTarget_ = MarkerLpf;
    }
  }

  // The label is written for a single curve only, and the range test keeps a wrong number from
  // indexing set_.
  if (band != DrawAllCurves && band >= 0 && band < curveCount) PlaceInfoLabel(band);
  BuildCurve(curveCount);
  // Both values must be set before BuildPreview, which compares the channel and finds the filter
  // curves by the count.
  drawnCurves_ = curveCount;
  drawnChannel_ = channel;
  BuildPreview();
}

}  // namespace qv
