#pragma once
// A graph over a model with small fakes for the window: user Q edit texts by code, a refresh
// flag, and label sizes of 6 pixels per character and 13 per line.
#include <algorithm>
#include <map>
#include <optional>
#include <string>

#include "eq/eq_graph.h"
#include "eq/filter_import.h"  // BandPositions: the positions of one band
#include "model/model.h"
#include "platform/scripted_dialogs.h"

namespace qv {

class FakeControls : public GraphControls {
 public:
  bool refreshing = false;
  std::map<ParamCode, std::string> texts;
  bool RefreshInProgress() const override { return refreshing; }
  std::optional<std::string> EditText(ParamCode code) const override {
    auto it = texts.find(code);
    if (it == texts.end()) return std::nullopt;
    return it->second;
  }
};

class FakeMetrics : public LabelMetrics {
 public:
  LabelSize InfoLabelSize(const std::string& text) const override {
    int lines = 1, longest = 0, current = 0;
    for (char c : text) {
      if (c == '\r') {
        ++lines;
        current = 0;
      } else {
        longest = std::max(longest, ++current);
      }
    }
    return {6 * longest, 13 * lines};
  }
};

class GraphTest : public ::testing::Test {
 protected:
  GraphTest() : graph(model, controls, dialogs, metrics) { graph.DrawGrid(false); }

  void SetBand(int channel, int band, const BandPositions& b) {
    const int s = EqStart[static_cast<std::size_t>(channel)] + 5 * band;
    auto& row = model.ChannelValues[static_cast<std::size_t>(channel)];
    row[s] = b.mode;
    row[s + 1] = b.frequency;
    row[s + 2] = b.gain;
    row[s + 3] = b.q;
    row[s + 4] = b.shelfQ;
  }
  // Filter header at h = EqStart - 8: type, frequency, user Q index for high- then low-pass.
  void SetFilters(int channel, int hpType, int hpFreq, int lpType, int lpFreq) {
    const int h = EqStart[static_cast<std::size_t>(channel)] - 8;
    auto& row = model.ChannelValues[static_cast<std::size_t>(channel)];
    row[h] = hpType;
    row[h + 1] = hpFreq;
    row[h + 3] = lpType;
    row[h + 4] = lpFreq;
  }
  // Every band flat at 0 dB, filters "OFF" at 20 Hz and 20 kHz.
  void FlatChannel(int channel) {
    for (int b = 0; b < BandCount[static_cast<std::size_t>(channel)]; ++b) {
      SetBand(channel, b, {0, 100 + 1000 * b, 150, 61, 25});
    }
    SetFilters(channel, 0, 20, 0, 20000);
  }
  const MarkerView& Marker(int i) const {
    return graph.Scene().markers[static_cast<std::size_t>(i)];
  }

  Model model;
  FakeControls controls;
  ScriptedDialogs dialogs;
  FakeMetrics metrics;
  EqGraph graph;
};

}  // namespace qv
