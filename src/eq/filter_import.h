#pragma once
// A filter list taken into one channel's EQ bands: every frequency, gain and Q snapped to what
// the device holds (whole hertz, 0.2 dB, the Q table), each snap reported, and the summed curve
// of the file's filters beside the curve of the snapped bands. And the other way: a channel's
// bands as a filter list.
#include <optional>
#include <string>
#include <vector>

#include "eq/filter_file.h"
#include "model/graph_grid.h"
#include "model/model.h"

namespace qv {

// One band as the device holds it: the positions of its five fields.
struct BandPositions {
  int mode = 0;  // 0 parametric, 1 low shelf, 2 high shelf; + 10 when bypassed
  int frequency = 1000;
  int gain = 150;   // dB = gain / 5 - 30
  int q = 61;       // Q table index, parametric bands
  int shelfQ = 25;  // Q table index 0..30, shelves: the shelf slope
  friend bool operator==(const BandPositions&, const BandPositions&) = default;
};

std::vector<BandPositions> ReadBands(const Model& model, int channel);

// The band's field codes: mode, frequency, gain, Q, shelf Q.
ParamCode BandFieldCode(int channel, int band, int field);

struct ImportPlan {
  int channel = 0;
  std::vector<BandPositions> bands;  // every band of the channel, in order
  std::vector<std::string> snaps;    // "line 3: 63.4 Hz -> 63 Hz"
  std::vector<std::string> remarks;  // bands left bypassed, a preamp not applied
  Curve requested{};                 // the summed curve of the file's filters
  Curve imported{};                  // the summed curve of the snapped bands
  double largestDifferenceDb = 0;    // over 20 Hz .. 20 kHz
  double differenceAtHz = 0;
};

struct ImportResult {
  std::optional<ImportPlan> plan;
  FilterFileError error;
};

// current: the channel's bands now. Bands the list does not fill keep their values, bypassed.
ImportResult PlanImport(const FilterList& list, int channel,
                        const std::vector<BandPositions>& current);

// The summed curve of bands (a bypassed band is flat).
Curve BandsCurve(const std::vector<BandPositions>& bands);

// The largest |a - b| over the grid points from 20 Hz to 20 kHz, and where it is.
struct CurveDifference {
  double db = 0;
  double atHz = 0;
};
CurveDifference LargestDifference(const Curve& a, const Curve& b);

// The bands as a filter list: a shelf's slope is written as the Q of the same shelf at its gain.
std::vector<FilterOut> ExportBands(const std::vector<BandPositions>& bands);

// The shelf slope S of a shelf given by a Q at a gain, and back.
double ShelfSlopeFromQ(double q, double gainDb);
double ShelfQFromSlope(double slope, double gainDb);

}  // namespace qv
