// Structural checks of the parameter index map: coverage, ranges, names, shared bindings.
#include "model/param_index_map.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "model/model.h"

namespace qv {
namespace {

// Walks the parameter index map over the channel and index grid and holds it against the model's
// own tables, ParamCount, EqStart and BandCount, so a change to one without the other fails here.
// This helper splits a channel's indices into EQ and the rest, leaving out the spare header word
// two below EqStart. ChFactory is answered first: it has no BandCount, yet its first 80 words are
// bands. Later tests check ranges, how entries are bound to controls, and lookups by control name.
bool IsEqIndex(int ch, int idx) {
  if (ch == ChFactory) return idx < 80;
  if (BandCount[ch] == 0) return false;
  return idx >= EqStart[ch] - EqHeaderSize && idx < ParamCount[ch] && idx != EqStart[ch] - 2;
}

TEST(ParamIndexMap, NothingListedPastAChannelsParameters) {
  for (int c = 0; c <= MaxChannel; ++c)
    for (int i = ParamCount[c]; i < ValuesWidth; ++i)
      EXPECT_FALSE(FindParam(c, i).Listed()) << c << "/" << i;
}

TEST(ParamIndexMap, EveryEqIndexIsListedAndTheSpareHeaderWordIsNot) {
  for (int c = 0; c <= MaxChannel; ++c) {
    for (int i = 0; i < ParamCount[c]; ++i) {
      if (IsEqIndex(c, i)) {
        EXPECT_TRUE(FindParam(c, i).Listed()) << c << "/" << i;
        // LocateEqField answers 255 for the bypass word, for example index 23 of ChMusic, although
        // the map lists it.
        if (i != EqStart[c] - 1) {  // the EQ bypass word is no field of a band or filter
          EXPECT_NE(LocateEqField(MakeCode(c, i)), 255) << c << "/" << i;
        }
      }
    }
    if (BandCount[c] > 0) {
      EXPECT_FALSE(FindParam(c, EqStart[c] - 2).Listed()) << c;
    }
  }
}

// The non-EQ indices each channel has, as the parameter tables list them.
TEST(ParamIndexMap, ListedIndicesPerChannel) {
  const std::map<int, std::vector<int>> listed = {
      {ChSystem, {2,  3,  4,  6,  12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                  22, 23, 24, 25, 29, 30, 32, 33, 35, 36, 38, 40, 41}},
      {ChFactory, {80, 81, 82}},
      {ChMusicDisco, {5, 6}},
      {ChMusic, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {ChMic1, {2, 4, 6, 7, 8, 9, 10, 11}},
      {ChMic2, {1, 2, 4, 6}},
      {ChEcho, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 14}},
      {ChReverb, {0, 1, 2, 3, 4, 5, 6}},
      {ChMic3, {4, 6}},
      {ChMic4, {4, 6}},
  };
  for (int c = 0; c <= MaxChannel; ++c) {
    std::vector<int> expected;
    if (c >= ChOut1 && c <= ChOut8) {
      for (int i = 1; i <= 14; ++i) expected.push_back(i);
    } else if (auto it = listed.find(c); it != listed.end()) {
      // A channel missing from the table keeps an empty list, so any non-EQ index the map lists
      // for it fails.
      expected = it->second;
    }
    std::vector<int> got;
    // Indices are gathered in rising order, so the table's lists must be sorted too.
    for (int i = 0; i < ParamCount[c]; ++i)
      if (!IsEqIndex(c, i) && FindParam(c, i).Listed()) got.push_back(i);
    EXPECT_EQ(got, expected) << "channel " << c;
  }
}

// Clamp ranges of the display kinds; a control's range stays inside its kind's clamp.
TEST(ParamIndexMap, RangesAreSaneAndFitTheKinds) {
  const std::map<ValueKind, std::pair<int, int>> clamps = {
      {2, {20, 20000}}, {3, {0, 210}},  {4, {0, 109}},  {5, {0, 30}},   {6, {20, 20000}},
      {8, {0, 100}},    {9, {0, 500}},  {10, {0, 200}}, {11, {0, 100}}, {12, {0, 80}},
      {13, {0, 275}},   {14, {0, 230}}, {15, {0, 45}},  {16, {0, 7}},   {17, {0, 200}},
      {18, {0, 1000}},  {19, {0, 100}}, {21, {0, 100}}, {24, {0, 180}}, {25, {0, 20}},
      {27, {0, 40}},    {28, {0, 100}}};
  for (int c = 0; c <= MaxChannel; ++c) {
    for (int i = 0; i < ParamCount[c]; ++i) {
      const ParamEntry& e = FindParam(c, i);
      if (!e.Listed()) continue;
      SCOPED_TRACE(std::to_string(c) + "/" + std::to_string(i));
      EXPECT_GE(e.min, 0);
      // MaxByItems is a marker, not a limit, so it has no order relative to min.
      if (e.max != MaxByItems) {
        EXPECT_LE(e.min, e.max);
      }
      EXPECT_LE(e.max, 0xFFFF);
      // A band mode holds its type plus 10 for the bypass box; other boxes hold the item index.
      const int bypassSpan = e.kind == 1 ? 10 : 0;
      // With types 0 to 3, a band mode runs from 0 to 3 and from 10 to 13. The range then spans 14
      // values for 4 items, and the extra 10 makes up the difference.
      if (!e.items.empty()) {
        EXPECT_EQ(static_cast<int>(e.items.size()) + bypassSpan, e.max - e.min + 1);
      }
      if (auto k = clamps.find(e.kind); k != clamps.end()) {
        // A range may be narrower than its kind's clamp but not wider, or the control could reach
        // positions outside the clamp. Kinds without a row are not compared.
        EXPECT_GE(e.min, k->second.first);
        EXPECT_LE(e.max, k->second.second);
      }
    }
  }
  // The repeat high-pass bar runs past what its pane shows.
  EXPECT_GT(FindParam(ChEcho, 13).max, 205);
  // Kind 20 has no row in clamps, so the loop above says nothing about this bar.
  EXPECT_EQ(FindParam(ChEcho, 13).kind, 20);
}

TEST(ParamIndexMap, EveryEntryNamesHowItIsReached) {
  for (int c = 0; c <= MaxChannel; ++c) {
    for (int i = 0; i < ParamCount[c]; ++i) {
      const ParamEntry& e = FindParam(c, i);
      SCOPED_TRACE(std::to_string(c) + "/" + std::to_string(i));
      // The binding decides which fields must be filled. Choice has one choice for each value from
      // min to max in place of a single control, and an index bound to None may not carry a
      // meaning.
      switch (e.binding) {
        case Binding::Map:
        case Binding::Shared:
          EXPECT_FALSE(e.control.empty());
          break;
        case Binding::Choice:
          EXPECT_EQ(static_cast<int>(e.choices.size()), e.max - e.min + 1);
          EXPECT_TRUE(e.control.empty());
          break;
        case Binding::Display:
          EXPECT_FALSE(e.display.empty());
          break;
        case Binding::Action:
          EXPECT_TRUE(e.control.empty() && e.display.empty());
          break;
        case Binding::None:
          EXPECT_TRUE(e.meaning.empty());
          break;
      }
    }
  }
}

// A control bound by the map edits one parameter; only a band's Q edit serves two fields.
TEST(ParamIndexMap, MapBoundControlsAreNotReused) {
  std::map<std::string_view, std::vector<ParamCode>> uses;
  for (int c = 0; c <= MaxChannel; ++c)
    for (int i = 0; i < ParamCount[c]; ++i) {
      const ParamEntry& e = FindParam(c, i);
      if (e.binding != Binding::Map) continue;
      uses[e.control].push_back(MakeCode(c, i));
      // Displays are counted along with controls, so one entry's display may not serve as
      // another's control either.
      if (!e.display.empty()) uses[e.display].push_back(MakeCode(c, i));
    }
  for (const auto& [name, codes] : uses) {
    if (codes.size() == 1) continue;
    ASSERT_EQ(codes.size(), 2u) << name;
    // The remainder by 256 strips the band and leaves the field. The one pair allowed is field 3
    // and the code right after it, the two Q slots between which ResolveCode chooses.
    EXPECT_EQ(LocateEqField(codes[0]) % 256, 3) << name;
    EXPECT_EQ(codes[1], codes[0] + 1) << name;
  }
}

// Re-binding gives other channels the music page's controls at the same index, and the reverb
// the effect page's controls at the same distance from its EqStart.
TEST(ParamIndexMap, SharedEntriesUseTheSharedControls) {
  for (int c = 0; c <= MaxChannel; ++c) {
    for (int i = 0; i < ParamCount[c]; ++i) {
      const ParamEntry& e = FindParam(c, i);
      if (e.binding != Binding::Shared) continue;
      SCOPED_TRACE(std::to_string(c) + "/" + std::to_string(i));
      // EqStart is 23 for ChEcho and 15 for ChReverb, hence the 8: index 7 of ChReverb borrows
      // EchoHPTypeBox from index 15. The source entry must itself be bound by Map, so sharing
      // never runs through a second shared entry.
      const ParamEntry& model = c == ChReverb ? FindParam(ChEcho, i + 8) : FindParam(ChMusic, i);
      EXPECT_EQ(model.binding, Binding::Map);
      EXPECT_EQ(e.control, model.control);
      EXPECT_EQ(e.display, model.display);
      EXPECT_EQ(e.kind, model.kind);
    }
  }
}

TEST(ParamIndexMap, OutputControlsCarryTheirOutputsNumber) {
  for (int n = 1; n <= 8; ++n) {
    const std::string upper = n == 1 ? "Chn1" : "CHN" + std::to_string(n);
    const std::string lower = "Chn" + std::to_string(n);
    for (int i = 1; i <= 14; ++i) {
      const ParamEntry& e = FindParam(ChOut1 + n - 1, i);
      // Indices 7 and 9 use the mixed-case prefix for every output, such as Chn3LinkBox. Elsewhere
      // outputs 2 to 8 use capitals, while output 1 keeps Chn1.
      const bool plainPrefix = i == 7 || i == 9;  // mute buttons and group boxes
      const std::string& prefix = plainPrefix ? lower : upper;
      EXPECT_EQ(e.control.substr(0, prefix.size()), prefix) << e.control;
      if (!e.display.empty()) {
        EXPECT_EQ(e.display.substr(0, prefix.size()), prefix) << e.display;
      }
      // Indices 1 to 5 are the mixer words that hold one byte per scene; the rest have one value
      // for both.
      EXPECT_EQ(e.perScene, i <= 5) << n << "/" << i;
    }
  }
}

TEST(ParamIndexMap, QueriesByControlName) {
  const struct {
    std::string_view name;
    std::vector<ParamCode> codes;
  } cases[] = {
      {"MusInGainBar", {MakeCode(ChMusic, 1)}},
      {"CHN5EchoLRMixerBox", {MakeCode(ChOut5, 6)}},
      {"Chn3LinkBox", {MakeCode(ChOut3, 9)}},
      {"DiscoModeBtn", {MakeCode(ChMusic, 4)}},
      {"DeviceIDLabel", {MakeCode(ChSystem, 2), MakeCode(ChSystem, 3)}},
      {"MusPowerGainPane", {MakeCode(ChMusicDisco, 5), MakeCode(ChMusic, 5)}},
      {"EchoHPTypeBox", {MakeCode(ChEcho, 15), MakeCode(ChReverb, 7)}},
      {"HintEffQEdit8", {MakeCode(ChFactory, 78), MakeCode(ChFactory, 79)}},
      {"NoSuchControl", {}},
      {"", {}},
  };
  // Codes come back in rising order, and displays are found as well as controls. The empty name
  // must find nothing, although entries bound by Choice, for one, have an empty control.
  for (const auto& c : cases) EXPECT_EQ(CodesOfControl(c.name), c.codes) << c.name;

  // The first band's frequency edit serves every 12- and 9-band channel; band 10 only the
  // twelve-band ones.
  std::vector<int> channels;
  for (ParamCode code : CodesOfControl("MusFreEdit1")) {
    // Band 0 starts at 24 in all of these channels, so its frequency is at 25.
    EXPECT_EQ(IndexOf(code), 25);
    channels.push_back(ChannelOf(code));
  }
  EXPECT_EQ(channels, (std::vector<int>{2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}));
  for (ParamCode code : CodesOfControl("MusFreEdit10")) EXPECT_EQ(BandCount[ChannelOf(code)], 12);
}

TEST(ParamIndexMap, LookupsOutsideTheGridAreUnlisted) {
  // Column 86 is the first one past the grid, and 18 the first channel past the last.
  for (auto [c, i] : {std::pair{-1, 0}, {18, 0}, {AllChannels, 1}, {3, -1}, {3, 86}, {3, 255}})
    EXPECT_FALSE(FindParam(c, i).Listed()) << c << "/" << i;
  EXPECT_FALSE(FindParam(-5).Listed());
  // Shows that the lookup by code does find entries, so the result for -5 is a real refusal.
  EXPECT_TRUE(FindParam(MakeCode(ChOut8, 11)).Listed());
}

}  // namespace
}  // namespace qv
