/*
 * Converts between parsed filter lists and the stored positions of a channel's EQ bands. An import
 * starts from the bands read from the model, overlays the file's filters in order, rounds each
 * value to what the device can hold and records what moved. It also sums two curves, the one asked
 * for and the one the rounded bands give, and finds where they differ most. An export goes the
 * other way and yields records for the file writer. The model is only read: the plan is returned
 * as data for the caller to store.
 */
#include "eq/filter_import.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "eq/band_response.h"
#include "model/value_tables.h"

namespace qv {

namespace {

constexpr int MinFrequency = 20;
constexpr int MaxFrequency = 20000;
constexpr int MaxGainPosition = 210;
constexpr int BandQIndexMax = QIndexMax;       // parametric bands: the whole Q table
constexpr int ShelfIndexMax = ShelfQIndexMax;  // shelves: 0.1 .. 1.30

// Steps of 0.2 dB: position 0 is -30 dB, 150 is 0 dB and 210 is +12 dB.
double GainDbOf(int position) { return position / 5.0 - 30.0; }

// The table index 0..maxIndex nearest to v on a logarithmic scale.
int NearestQIndex(double v, int maxIndex) {
  // v must be above zero for the logarithm. Distance is by ratio, so 0.5 and 2 are equally far
  // from 1; on a tie the lower index stays.
  int best = 0;
  double bestDistance = 1e300;
  for (int i = 0; i <= maxIndex; ++i) {
    const double d = std::fabs(std::log(QValue(i) / v));
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

std::string Num(double v, int decimals) {
  std::array<char, 40> buf{};
  const auto r =
      std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed, decimals);
  return std::string(buf.data(), r.ptr);
}

// A number with up to 4 decimals and no trailing zeros.
std::string Short(double v) {
  std::string s = Num(v, 4);
  // "1.4100" becomes "1.41" and "100.0000" becomes "100": trimming ends with the point, so the
  // zeros of a whole number stay.
  while (s.find('.') != std::string::npos && (s.back() == '0' || s.back() == '.')) {
    const bool dot = s.back() == '.';
    s.pop_back();
    if (dot) break;
  }
  return s;
}

// Whether a requested value and the device's differ as the report writes them (four decimals):
// a shelf Q written by an export reads back as a slope a few millionths off its table entry.
bool Differs(double requested, double held) {
  // Only the requested value is rounded; the small tolerance absorbs binary fractions in the held
  // one. A request of 63.00002 counts as 63, while 63.4 is reported.
  return std::fabs(std::round(requested * 1e4) / 1e4 - held) >
         1e-9 * std::max(1.0, std::fabs(held));
}

std::string_view KindName(FilterKind k) {
  switch (k) {
    case FilterKind::Peaking:
      break;
    case FilterKind::LowShelf:
      return "low shelf";
    case FilterKind::HighShelf:
      return "high shelf";
  }
  return "peaking";
}

// These numbers are what BandsCurve and ExportBands get back from a stored mode with % 10; the
// three must agree.
int ModeOf(FilterKind k) {
  switch (k) {
    case FilterKind::Peaking:
      break;
    case FilterKind::LowShelf:
      return 1;
    case FilterKind::HighShelf:
      return 2;
  }
  return 0;
}

// The shelf slope a filter line asks for.
double RequestedSlope(const FilterLine& f) {
  switch (f.shelf) {
    case ShelfForm::Plain:
      break;
    case ShelfForm::Q:
      return ShelfSlopeFromQ(f.q, f.gainDb);
    case ShelfForm::SlopeDb:
      // 12 dB per octave is slope 1, the same as a plain shelf, and 6 dB per octave is 0.5.
      return f.slopeDb / 12.0;
  }
  return 1.0;
}

void AddCurve(Curve& sum, int frequency, int type, double q, double gainDb) {
  Curve c;
  BandResponse(c, frequency, type, static_cast<float>(q), static_cast<float>(gainDb));
  // The curves are in decibels, so adding them gives the response of the filters in series.
  for (std::size_t k = 0; k < sum.size(); ++k) sum[k] += c[k];
}

}  // namespace

double ShelfSlopeFromQ(double q, double gainDb) {
  // 1/Q^2 = (A + 1/A)(1/S - 1) + 2, A = 10^(gain/40).
  const double a = std::pow(10.0, gainDb / 40.0);
  // At 0 dB gain A is 1: a Q of 0.5 gives (4 - 2) / 2 + 1 = 2, so slope 0.5. A Q of 0.7071 gives
  // slope 1 at any gain.
  const double d = (1.0 / (q * q) - 2.0) / (a + 1.0 / a) + 1.0;
  return d > 0 ? 1.0 / d : 1e9;  // beyond any table: the steepest shelf
}

double ShelfQFromSlope(double slope, double gainDb) {
  const double a = std::pow(10.0, gainDb / 40.0);
  // Inverse of ShelfSlopeFromQ. The sum must stay positive for the root: at slope 1.30 and -30 dB
  // it is still about 0.66, but a slope of 2 at that gain would make it negative.
  const double inv = (a + 1.0 / a) * (1.0 / slope - 1.0) + 2.0;
  return 1.0 / std::sqrt(inv);
}

std::vector<BandPositions> ReadBands(const Model& model, int channel) {
  std::vector<BandPositions> out;
  // An invalid channel gives an empty list, which PlanImport then refuses.
  if (!ValidChannel(channel)) return out;
  const auto& row = model.ChannelValues[static_cast<std::size_t>(channel)];
  for (int b = 0; b < BandCount[static_cast<std::size_t>(channel)]; ++b) {
    const int s = EqStart[static_cast<std::size_t>(channel)] + BandFields * b;
    auto at = [&](int f) { return row[static_cast<std::size_t>(s + f)]; };
    // The braces fill BandPositions in its declaration order, so that order must follow the order
    // of the fields in the store.
    out.push_back({at(0), at(1), at(2), at(3), at(4)});
  }
  return out;
}

// Uses the same layout as ReadBands. The channel must be valid, as it indexes EqStart directly.
ParamCode BandFieldCode(int channel, int band, int field) {
  return MakeCode(channel, EqStart[static_cast<std::size_t>(channel)] + BandFields * band + field);
}

Curve BandsCurve(const std::vector<BandPositions>& bands) {
  Curve sum{};
  for (const BandPositions& b : bands) {
    // The type is the last digit of the mode, whether or not the bypass offset is added; it
    // selects which of the band's two Q indices applies.
    const bool shelf = b.mode % 10 == 1 || b.mode % 10 == 2;
    AddCurve(sum, b.frequency, b.mode, QValue(shelf ? b.shelfQ : b.q), GainDbOf(b.gain));
  }
  return sum;
}

CurveDifference LargestDifference(const Curve& a, const Curve& b) {
  CurveDifference d;
  for (int k = 0; k < GraphPoints; ++k) {
    const double f = GraphIndexToFreq(k);
    // The graph's points may reach past the band range, and those outside 20..20000 Hz do not
    // count.
    if (f < MinFrequency || f > MaxFrequency) continue;
    const double diff = std::fabs(static_cast<double>(a[static_cast<std::size_t>(k)]) -
                                  b[static_cast<std::size_t>(k)]);
    // Equal differences keep the earlier point.
    if (diff > d.db) d = {diff, f};
  }
  return d;
}

ImportResult PlanImport(const FilterList& list, int channel,
                        const std::vector<BandPositions>& current) {
  ImportResult out;
  const int bandCount = ValidChannel(channel) ? BandCount[static_cast<std::size_t>(channel)] : 0;
  if (bandCount == 0 || static_cast<int>(current.size()) != bandCount) {
    out.error = {0, "channel " + std::to_string(channel) + " has no EQ bands"};
    return out;
  }
  if (list.filters.empty()) {
    out.error = {0, "the file holds no filters"};
    return out;
  }
  ImportPlan plan;
  plan.channel = channel;
  // Starting from the current bands keeps what the file does not set: a peaking filter leaves the
  // band's shelf Q alone, and a shelf its peaking Q.
  plan.bands = current;
  for (std::size_t i = 0; i < list.filters.size(); ++i) {
    const FilterLine& f = list.filters[i];
    auto fail = [&](std::string message) {
      out.error = {f.line, std::move(message)};
      return out;
    };
    // The n-th filter goes to the n-th band, and a disabled one takes up a band too.
    if (static_cast<int>(i) >= bandCount) {
      return fail("filter " + std::to_string(i + 1) + " is one more than the channel's " +
                  std::to_string(bandCount) + " bands");
    }
    const std::string at = "line " + std::to_string(f.line) + ": ";
    // Rounding comes before the range test, so 19.6 Hz is accepted as 20 and reported as a snap.
    const long frequency = std::lrint(f.frequency);
    if (frequency < MinFrequency || frequency > MaxFrequency) {
      return fail("frequency " + Short(f.frequency) + " Hz is outside 20..20000 Hz");
    }
    // -3.25 dB gives 26.75 * 5 = 133.75, so position 134, which is -3.2 dB.
    const long gain = std::lrint((f.gainDb + 30.0) * 5.0);
    if (gain < 0 || gain > MaxGainPosition) {
      return fail("gain " + Short(f.gainDb) + " dB is outside -30..+12 dB");
    }
    BandPositions& b = plan.bands[i];
    b.mode = ModeOf(f.kind) + (f.enabled ? 0 : CurveBypassOffset);
    b.frequency = static_cast<int>(frequency);
    b.gain = static_cast<int>(gain);
    if (Differs(f.frequency, b.frequency)) {
      plan.snaps.push_back(at + "frequency " + Short(f.frequency) + " Hz -> " +
                           std::to_string(b.frequency) + " Hz");
    }
    if (Differs(f.gainDb, GainDbOf(b.gain))) {
      plan.snaps.push_back(at + "gain " + Short(f.gainDb) + " dB -> " + Num(GainDbOf(b.gain), 1) +
                           " dB");
    }
    double requestedQ = f.q;
    if (f.kind == FilterKind::Peaking) {
      b.q = NearestQIndex(f.q, BandQIndexMax);
      if (Differs(f.q, QValue(b.q))) {
        plan.snaps.push_back(at + "Q " + Short(f.q) + " -> " + std::string(QTable[b.q]));
      }
    } else {
      requestedQ = RequestedSlope(f);
      b.shelfQ = NearestQIndex(requestedQ, ShelfIndexMax);
      // A slope worked out from a Q is reported when it is off by more than its rounding.
      if (Differs(std::round(requestedQ * 1e3) / 1e3, QValue(b.shelfQ))) {
        plan.snaps.push_back(at + std::string(KindName(f.kind)) + " slope " + Short(requestedQ) +
                             " -> " + std::string(QTable[b.shelfQ]));
      }
    }
    // Uses the rounded frequency but the gain and Q or slope as requested, so the reported
    // difference leaves out frequency rounding. Disabled filters add nothing.
    if (f.enabled) AddCurve(plan.requested, b.frequency, ModeOf(f.kind), requestedQ, f.gainDb);
  }
  const int used = static_cast<int>(list.filters.size());
  if (used < bandCount) {
    for (int i = used; i < bandCount; ++i) {
      BandPositions& b = plan.bands[static_cast<std::size_t>(i)];
      // Taking % 10 first keeps a band that is already bypassed from getting the offset twice. Its
      // type and other values stay as they were.
      b.mode = b.mode % 10 + CurveBypassOffset;
    }
    // With 3 filters for 5 bands the remark names "bands 4..5"; with 4 it names "band 5".
    plan.remarks.push_back(used + 1 == bandCount
                               ? "band " + std::to_string(bandCount) +
                                     " is not in the file: bypassed"
                               : "bands " + std::to_string(used + 1) + ".." +
                                     std::to_string(bandCount) + " are not in the file: bypassed");
  }
  // A preamp of 0 dB, as FormatFilterFile writes it, gives no remark.
  if (list.preampDb && *list.preampDb != 0.0) {
    plan.remarks.push_back("preamp " + Short(*list.preampDb) +
                           " dB not applied: the EQ has no preamp of its own");
  }
  // Has to follow the bypass loop, because it sums the bands as they will be stored.
  plan.imported = BandsCurve(plan.bands);
  const CurveDifference d = LargestDifference(plan.requested, plan.imported);
  plan.largestDifferenceDb = d.db;
  plan.differenceAtHz = d.atHz;
  // The plan is handed over only here, so a failure partway returns an error and no half-filled
  // plan.
  out.plan = std::move(plan);
  return out;
}

std::vector<FilterOut> ExportBands(const std::vector<BandPositions>& bands) {
  std::vector<FilterOut> out;
  // Bypassed bands are exported as disabled filters, not left out, so reading the file back puts
  // each filter on its own band again.
  for (const BandPositions& b : bands) {
    FilterOut f;
    f.enabled = b.mode < CurveBypassOffset;
    const int type = b.mode % 10;
    f.kind = type == 1   ? FilterKind::LowShelf
             : type == 2 ? FilterKind::HighShelf
                         : FilterKind::Peaking;
    f.frequency = b.frequency;
    f.gainDb = GainDbOf(b.gain);
    if (f.kind == FilterKind::Peaking) {
      f.qText = std::string(QTable[static_cast<std::size_t>(std::clamp(b.q, 0, QIndexMax))]);
    } else {
      // The Q depends on the gain as well as on the slope, so the same shelf index gives different
      // texts at different gains. The clamp also keeps the slope within the range where
      // ShelfQFromSlope has a real root.
      f.qText = Num(ShelfQFromSlope(QValue(std::clamp(b.shelfQ, 0, ShelfIndexMax)), f.gainDb), 4);
    }
    out.push_back(f);
  }
  return out;
}

}  // namespace qv
