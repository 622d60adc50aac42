// A filter list taken into a channel's bands: snapping to the device's steps with each snap
// reported, the errors that leave the bands alone, the curves of the file and of the snapped
// bands, and the exact round trip of export and import.
#include "eq/filter_import.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "eq/band_response.h"
#include "graph_fixture.h"
#include "model/value_tables.h"

namespace qv {
namespace {

FilterList Parse(const std::string& text) {
  const FilterParse p = ParseFilterFile(text);
  EXPECT_TRUE(p.list) << ErrorText(p.error);
  return p.list.value_or(FilterList{});
}

std::vector<BandPositions> Defaults(int channel) {
  return std::vector<BandPositions>(static_cast<std::size_t>(BandCount[channel]));
}

class FilterImport : public GraphTest {};

TEST_F(FilterImport, SnapsToTheDeviceStepsAndReportsEachSnap) {
  const FilterList list = Parse(
      "Filter Settings file\n"
      "Filter  1: ON  PK   Fc 63.4 Hz  Gain -5.13 dB  Q 4.1\n"   // every value snaps
      "Filter  2: ON  PK   Fc 1000 Hz  Gain 6.0 dB  Q 2.00\n"    // nothing snaps
      "Filter  3: ON  LSC  Fc 120 Hz   Gain 4.0 dB  Q 0.7071\n"  // slope 1.0
      "Filter  4: ON  HS 10dB Fc 8000 Hz Gain -3 dB\n"           // slope 0.8333
      "Filter  5: OFF PK   Fc 300 Hz   Gain 2 dB  Q 128\n");
  const ImportResult r = PlanImport(list, ChMusic, Defaults(ChMusic));
  ASSERT_TRUE(r.plan) << ErrorText(r.error);
  const ImportPlan& p = *r.plan;
  ASSERT_EQ(p.bands.size(), 12u);
  const BandPositions expected[] = {
      {0, 63, 124, 50, 25},  // -5.2 dB, and Q 4.20 is nearer than 4.00
      {0, 1000, 180, 37, 25},
      {1, 120, 170, 61, 25},    // slope 0.99998, index 25 (1.00), not worth a report; Q left alone
      {2, 8000, 135, 61, 22},   // 0.84
      {10, 300, 160, 109, 25},  // bypassed
  };
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(p.bands[i], expected[i]) << "band " << i + 1;
  }
  for (std::size_t i = 5; i < 12; ++i) EXPECT_EQ(p.bands[i].mode, 10) << "band " << i + 1;
  const std::vector<std::string> snaps = {
      "line 2: frequency 63.4 Hz -> 63 Hz",
      "line 2: gain -5.13 dB -> -5.2 dB",
      "line 2: Q 4.1 -> 4.20",
      "line 5: high shelf slope 0.8333 -> 0.84",
  };
  EXPECT_EQ(p.snaps, snaps);
  EXPECT_EQ(p.remarks, std::vector<std::string>{"bands 6..12 are not in the file: bypassed"});
}

// The snapped bands' curve is what the graph draws once they are stored, and the file's curve is
// the response of its own values: the difference comes from the snaps alone.
TEST_F(FilterImport, CurvesAreTheGraphsAndTheFilesResponses) {
  FlatChannel(ChMusic);
  const FilterList list = Parse(
      "Filter: ON PK Fc 1000 Hz Gain -6 dB Q 3.1\n"  // Q snaps to 3.00 or 3.20
      "Filter: ON LSC Fc 100 Hz Gain 4 dB Q 0.7071\n");
  const ImportResult r = PlanImport(list, ChMusic, ReadBands(model, ChMusic));
  ASSERT_TRUE(r.plan);
  for (std::size_t b = 0; b < r.plan->bands.size(); ++b)
    SetBand(ChMusic, static_cast<int>(b), r.plan->bands[b]);
  graph.DrawEq(DrawAllCurves, ChMusic);
  Curve drawn{};
  for (int j = 0; j < 12 + 2; ++j) {
    for (int k = 0; k < GraphPoints; ++k) drawn[k] += graph.CurveOf(j)[k];
  }
  for (int k = 0; k < GraphPoints; ++k) ASSERT_FLOAT_EQ(r.plan->imported[k], drawn[k]) << k;

  Curve peak, shelf;
  BandResponse(peak, 1000, 0, 3.1f, -6.0f);
  BandResponse(shelf, 100, 1, 1.0f, 4.0f);
  double largest = 0;
  for (int k = 0; k < GraphPoints; ++k) {
    ASSERT_NEAR(r.plan->requested[k], peak[k] + shelf[k], 1e-4) << k;
    const double f = GraphIndexToFreq(k);
    if (f >= 20 && f <= 20000)
      largest = std::max(largest, double(std::fabs(drawn[k] - (peak[k] + shelf[k]))));
  }
  EXPECT_GT(r.plan->largestDifferenceDb, 0.0);
  EXPECT_NEAR(r.plan->largestDifferenceDb, largest, 1e-4);
  EXPECT_GT(r.plan->differenceAtHz, 300);  // around the peaking band, not the exact shelf
  EXPECT_LT(r.plan->differenceAtHz, 3000);
}

TEST_F(FilterImport, RefusesWhatTheDeviceCannotHold) {
  std::string thirteen;
  for (int i = 1; i <= 13; ++i) {
    thirteen += "Filter " + std::to_string(i) + ": ON PK Fc " + std::to_string(100 * i) +
                " Hz Gain 1 dB Q 2\n";
  }
  const struct {
    std::string text;
    int channel;
    int line;
    std::string message;
  } cases[] = {
      {thirteen, ChMusic, 13, "filter 13 is one more than the channel's 12 bands"},
      {"Filter: ON PK Fc 100 Hz Gain 1 dB Q 2\n" + thirteen.substr(0, 200), ChEcho, 6,
       "filter 6 is one more than the channel's 5 bands"},
      {"Filter: ON PK Fc 15 Hz Gain 1 dB Q 2\n", ChMusic, 1, "frequency 15 Hz is outside"},
      {"# a\nFilter: ON PK Fc 20500 Hz Gain 1 dB Q 2\n", ChOut1, 2, "frequency 20500 Hz"},
      {"Filter: ON PK Fc 100 Hz Gain 12.5 dB Q 2\n", ChMusic, 1, "gain 12.5 dB is outside"},
      {"Filter: OFF LS Fc 100 Hz Gain -31 dB\n", ChMusic, 1, "gain -31 dB is outside"},
      {"Preamp: -3 dB\n", ChMusic, 0, "no filters"},
      {"Filter: ON PK Fc 100 Hz Gain 1 dB Q 2\n", ChSystem, 0, "no EQ bands"},
  };
  for (const auto& c : cases) {
    const ImportResult r = PlanImport(Parse(c.text), c.channel, ReadBands(model, c.channel));
    EXPECT_FALSE(r.plan) << c.text;
    EXPECT_EQ(r.error.line, c.line) << c.text;
    EXPECT_NE(r.error.message.find(c.message), std::string::npos) << r.error.message;
  }
}

TEST_F(FilterImport, MentionsAPreampItDoesNotApply) {
  const ImportResult r = PlanImport(
      Parse("Preamp: -4.5 dB\nFilter: ON PK Fc 100 Hz Gain -3 dB Q 1\n"), ChEcho, Defaults(ChEcho));
  ASSERT_TRUE(r.plan);
  EXPECT_EQ(r.plan->remarks.back(), "preamp -4.5 dB not applied: the EQ has no preamp of its own");
}

// Export, then import into a channel holding something else: the same positions, nothing snapped.
TEST_F(FilterImport, ExportThenImportIsExact) {
  std::vector<BandPositions> bands;
  int gain = 0;
  for (int shelfQ = 0; shelfQ <= ShelfQIndexMax; ++shelfQ) {  // every slope at spread gains
    bands.push_back({1 + shelfQ % 2, 20 + 613 * shelfQ, gain, 61, shelfQ});
    gain = (gain + 37) % 211;
  }
  for (int q = 0; q <= QIndexMax; q += 3)
    bands.push_back({q % 7 == 0 ? 10 : 0, 19999 - 170 * q, (q * 13) % 211, q, 25});
  bands.push_back({0, 20000, 210, QIndexMax, 25});
  bands.push_back({12, 20, 0, 0, 0});
  for (FilterFormat format : {FilterFormat::Rew, FilterFormat::EqualiserConfig}) {
    for (std::size_t start = 0; start < bands.size(); start += 12) {
      std::vector<BandPositions> slice(
          bands.begin() + static_cast<long>(start),
          bands.begin() + static_cast<long>(std::min(start + 12, bands.size())));
      slice.resize(12, BandPositions{11, 500, 100, 10, 10});
      const std::string text = FormatFilterFile(format, ExportBands(slice), "music");
      std::vector<BandPositions> other(12, BandPositions{2, 4000, 33, 90, 3});
      const ImportResult r = PlanImport(Parse(text), ChMusic, other);
      ASSERT_TRUE(r.plan) << text << ErrorText(r.error);
      EXPECT_TRUE(r.plan->snaps.empty()) << text << r.plan->snaps.front();
      for (std::size_t i = 0; i < 12; ++i) {
        BandPositions want = slice[i];
        // The field a band does not use is not in the file: it keeps the channel's value.
        const bool shelf = want.mode % 10 != 0;
        (shelf ? want.q : want.shelfQ) = shelf ? other[i].q : other[i].shelfQ;
        ASSERT_EQ(r.plan->bands[i], want) << text << "band " << i + 1;
      }
    }
  }
}

}  // namespace
}  // namespace qv
