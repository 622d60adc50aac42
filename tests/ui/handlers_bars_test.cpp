// The track bar handlers: bars with a value display, and the volume bars' one-step rule and
// ordering.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "handlers_fixture.h"
#include "link/link_probe.h"
#include "ui/channel_refresh.h"

namespace qv::test {
namespace {

class BarsTest : public HandlersWindow {
 protected:
  BarsTest() { Show(); }
  bool Sent(ParamCode code, int position) const {
    return std::find(link.sent.begin(), link.sent.end(), SentParam{code, position}) !=
           link.sent.end();
  }
};

struct BarCase {
  const char* bar;
  int position;
  ParamCode code;
  const char* display;
  const char* text;
};

class DisplayedBar : public BarsTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(DisplayedBar, ShowsStoresAndSendsThePosition) {
  const BarCase& c = GetParam();
  Get<TrackBar>(c.bar).SetPosition(c.position);
  EXPECT_EQ(link.sent, (std::vector<SentParam>{{c.code, c.position}}));
  const Control& display = Get(c.display);
  const std::string shown =
      display.Class() == ControlClass::Edit ? As<Edit>(&Get(c.display))->Text() : display.Caption();
  EXPECT_EQ(shown, c.text);
  EXPECT_EQ(window.values.CurrentEdit, window.map.Example);
}

INSTANTIATE_TEST_SUITE_P(
    Bars, DisplayedBar,
    ::testing::Values(
        BarCase{"Chn1OutGainBar", 200, MakeCode(ChOut1, 11), "Chn1OutGainPane", "0.0dB"},
        BarCase{"CHN5OutDelayBar", 20, MakeCode(ChOut5, 10), "CHN5OutDelayPane", "2.0ms"},
        BarCase{"MusInGainBar", 230, MakeCode(ChMusic, 1), "MusInGainPane", "6.0dB"},
        BarCase{"EchoPreDelayBar", 50, MakeCode(ChEcho, 1), "EchoPreDelayEdit", "50ms"},
        BarCase{"SysTotalVolBar", 30, MakeCode(ChSystem, 24), "SysTotalVolPane", "30"}),
    [](const auto& info) { return std::string(info.param.bar); });

TEST_F(BarsTest, ProgrammaticMovesOfTheValueDisplayAreIgnored) {
  window.values.SuppressEvents = true;
  Get<TrackBar>("Chn1OutGainBar").SetPosition(100);
  window.values.SuppressEvents = false;
  EXPECT_TRUE(link.sent.empty());
}

TEST_F(BarsTest, BarWithoutParameterSendsNothing) {
  Get<TrackBar>("HintEffDirectBar").SetPosition(7);
  EXPECT_TRUE(link.sent.empty());
}

// A group's start, maximum and normal volume as loaded from the device, one bar moved by the
// user, and what the three bars show afterwards.
struct VolumeCase {
  const char* label;
  int group;  // 0 music, 1 microphone, 2 effect
  int start, max, normal;
  int moved;  // 0 start, 1 max, 2 normal
  int position;
  int startAfter, maxAfter, normalAfter;
};

class VolumeRules : public BarsTest, public ::testing::WithParamInterface<VolumeCase> {
 protected:
  // ChSystem indices of the group's start, maximum and normal volume.
  static std::array<int, 3> Indices(int group) {
    return {15 + 2 * group, 16 + 2 * group, 21 + group};
  }
};

TEST_P(VolumeRules, OneStepUpAndStartAndNormalAtMostMax) {
  const VolumeCase& c = GetParam();
  const std::array<int, 3> idx = Indices(c.group);
  const std::array<int, 3> loaded{c.start, c.max, c.normal};
  for (int i = 0; i < 3; ++i)
    model.DeviceImage[ChSystem][static_cast<std::size_t>(idx[i])] = loaded[i];
  Press("SysPageBtn1");  // the start and maximum bars are on the system page
  link.sent.clear();

  const VolumeGroup& g = VolumeGroups[static_cast<std::size_t>(c.group)];
  const std::array<std::string_view, 3> names{g.start, g.max, g.normal};
  Get<TrackBar>(std::string(names[static_cast<std::size_t>(c.moved)])).UserSetPosition(c.position);

  const std::array<int, 3> after{c.startAfter, c.maxAfter, c.normalAfter};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& bar = Get<TrackBar>(std::string(names[i]));
    EXPECT_EQ(bar.Position(), after[i]) << names[i];
    const ParamCode code = MakeCode(ChSystem, idx[i]);
    // The bar the user moved and every bar it pulled sent their own value; no other bar sent.
    EXPECT_EQ(Sent(code, after[i]), static_cast<int>(i) == c.moved || after[i] != loaded[i])
        << names[i];
    EXPECT_EQ(model.ChannelValues[ChSystem][static_cast<std::size_t>(idx[i])], after[i]);
    Control* pane = window.map.Secondary(code);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->Caption(), std::to_string(after[i]));
    EXPECT_EQ(pane->Hint(), std::to_string(after[i]));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Volumes, VolumeRules,
    ::testing::Values(VolumeCase{"DragUpMovesOneStep", 0, 10, 50, 20, 0, 30, 11, 50, 20},
                      VolumeCase{"DragDownIsNotLimited", 0, 40, 50, 20, 0, 3, 3, 50, 20},
                      VolumeCase{"NormalUpOneStep", 1, 10, 50, 20, 2, 45, 10, 50, 21},
                      VolumeCase{"RaisingMaxLeavesStart", 1, 10, 20, 15, 1, 21, 10, 21, 15},
                      VolumeCase{"LoweringMaxPullsStartAndNormal", 2, 10, 20, 15, 1, 5, 5, 5, 5},
                      VolumeCase{"LoweringMaxPullsNormalOnly", 2, 4, 20, 15, 1, 8, 4, 8, 8},
                      VolumeCase{"StartHeldAtMax", 0, 10, 10, 5, 0, 11, 10, 10, 5},
                      VolumeCase{"NormalHeldAtMax", 2, 5, 30, 30, 2, 31, 5, 30, 30}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(BarsTest, LoadingVolumesAppliesNeitherRule) {
  model.DeviceImage[ChSystem][15] = 80;  // music start above the maximum
  model.DeviceImage[ChSystem][16] = 20;
  model.DeviceImage[ChSystem][21] = 60;
  RefreshChannel(window, ChSystem);
  EXPECT_EQ(Get<TrackBar>("SysMusStartVolBar").Position(), 80);
  EXPECT_EQ(Get<TrackBar>("SysMusNormalVolBar").Position(), 60);
  EXPECT_EQ(Get("SysMusStartVolPane").Hint(), "80");
  EXPECT_TRUE(link.sent.empty());
}

// The device reports a volume turned on its own knob: the window shows and records what the device
// has, however far it moved (the one-step rule is for the user's drags).
TEST_F(BarsTest, DeviceReportedVolumeIsShownAsReported) {
  model.DeviceImage[ChSystem][22] = 10;  // microphone normal volume
  model.DeviceImage[ChSystem][18] = 90;  // its maximum
  RefreshChannel(window, ChSystem);
  Probe(link).LinkState = LinkState::Offline;  // as the reply parser does around the update
  ui.SetNormalVolume(VolumeBar::Mic, 40);
  Probe(link).LinkState = LinkState::Online;
  EXPECT_EQ(Get<TrackBar>("SysMicNormalVolBar").Position(), 40);
  EXPECT_EQ(model.ChannelValues[ChSystem][22], 40);
  EXPECT_EQ(Get("SysMicNormalVolPane").Caption(), "40");
}

}  // namespace
}  // namespace qv::test
