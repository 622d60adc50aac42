// The link's view of the main window: what the link controller and the reply parser write lands
// on the form's controls, and the status window and history reach their models.
#include <string>
#include <vector>

#include "link/link_probe.h"
#include "ui/channel_refresh.h"
#include "ui/form_fixture.h"

namespace qv::test {
namespace {

class LinkUiTest : public WindowTest {
 protected:
  // This runs anew for each test, after linkWindow has been constructed, so the link view is given
  // a finished object. The base part holding ui is destroyed after linkWindow.
  LinkUiTest() {
    window.BuildMap();
    ui.AttachLinkWindow(linkWindow);
  }
  LinkWindow linkWindow{clock};
};

TEST_F(LinkUiTest, LinkStatusReachesTheLinkLabelInTheWindowsLanguage) {
  // The window starts in Chinese, so the caption is translated while the Hint keeps the English
  // text.
  LinkProbe::ShowLinkStatus(link, 0, {}, 0);
  EXPECT_EQ(Get("LinkLabel").Caption(), "离线模式");
  EXPECT_EQ(Get("LinkLabel").Hint(), "OffLine");
  EXPECT_EQ(Get("LinkLabel").FontColour(), (Rgb{128, 128, 128}));

  // The new language shows in the caption written by the next status call. Status 1 has the same
  // wording as 0 but is green instead of grey.
  window.UiLanguage = 0;
  LinkProbe::ShowLinkStatus(link, 1, {}, 0);
  EXPECT_EQ(Get("LinkLabel").Caption(), "OffLine");
  EXPECT_EQ(Get("LinkLabel").FontColour(), (Rgb{0, 128, 0}));
}

TEST_F(LinkUiTest, StatusWindowChangesAreKeptAndReported) {
  // The models are stored by value, so each entry keeps the state at its report. Sizes 1 and then
  // 2 show exactly one report per status call.
  std::vector<StatusWindowModel> seen;
  ui.OnStatusWindowChanged = [&](const StatusWindowModel& s) { seen.push_back(s); };
  window.UiLanguage = 0;
  LinkProbe::ShowLinkStatus(link, 2, "Connecting ...", 40);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(ui.Status().visible);
  // The status window's label gets the "Status:" prefix; LinkLabel shows the bare text.
  EXPECT_EQ(ui.Status().label, "Status:Connecting ...");
  EXPECT_EQ(ui.Status().percent, 40);
  EXPECT_EQ(Get("LinkLabel").Caption(), "Connecting ...");
  LinkProbe::ShowLinkStatus(link, 3, "The device is connected", 100);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_FALSE(seen.back().visible);
}

TEST_F(LinkUiTest, PresetBoxesAreFilledWithoutTheirHandlers) {
  // Filling, selecting and naming must all leave this at zero. Indices are zero-based, so
  // selecting 2 shows "3-C".
  int handled = 0;
  Get<ComboBox>("SysModeBox").OnChange = [&](ComboBox&) { ++handled; };
  Get<ComboBox>("SysStartModeBox").OnChange = [&](ComboBox&) { ++handled; };
  const std::vector<std::string> items{"1-A", "2-B", "3-C"};
  ui.SetSysModeItems(items);
  ui.SetSysStartModeItems(items);
  ui.SelectSysMode(2);
  ui.SelectSysStartMode(1);
  ui.SetPresetModeName("C");
  EXPECT_EQ(ui.SysModeIndex(), 2);
  EXPECT_EQ(Get<ComboBox>("SysModeBox").Text(), "3-C");
  EXPECT_EQ(Get<ComboBox>("SysStartModeBox").Text(), "2-B");
  EXPECT_EQ(Get<Edit>("PresetModeEdit").Text(), "C");
  EXPECT_EQ(handled, 0);
}

TEST_F(LinkUiTest, VolumeBarsMoveAndRunTheirHandlers) {
  // Unlike the preset boxes, these setters must fire OnChange. The names are recorded in call
  // order, so a setter that moved the wrong bar would show up.
  std::vector<std::string> moved;
  for (const char* name : {"SysMusNormalVolBar", "SysMicNormalVolBar", "SysEffNormalVolBar"})
    Get<TrackBar>(name).OnChange = [&](TrackBar& b) { moved.push_back(b.Name()); };
  ui.SetNormalVolume(VolumeBar::Music, 10);
  ui.SetNormalVolume(VolumeBar::Mic, 20);
  ui.SetNormalVolume(VolumeBar::Effect, 30);
  EXPECT_EQ(Get<TrackBar>("SysMicNormalVolBar").Position(), 20);
  EXPECT_EQ(moved, (std::vector<std::string>{"SysMusNormalVolBar", "SysMicNormalVolBar",
                                             "SysEffNormalVolBar"}));
}

TEST_F(LinkUiTest, DeviceTextsMemoAndHistory) {
  ui.SetDeviceId("0012ABCD");
  ui.SetLinkDevice("TCP");
  ui.AddMemoLine("line one");
  ui.AddHistoryLine("W 01 4B");
  EXPECT_EQ(Get("DeviceIDLabel").Caption(), "0012ABCD");
  EXPECT_EQ(Get("DeviceIDLabel").Hint(), "0012ABCD");
  EXPECT_EQ(Get("LinkDeviceLaber").Caption(), "TCP");
  // One SetLinkDevice call has to land both on the form's label and in the link window.
  EXPECT_EQ(linkWindow.LinkDeviceLaber, "TCP");
  EXPECT_EQ(Get<Memo>("Memo2").Lines(), (std::vector<std::string>{"line one"}));
  ASSERT_EQ(linkWindow.HistoryListBox().Lines().size(), 1u);
  EXPECT_EQ(linkWindow.HistoryListBox().Lines().front(), "W 01 4B");
}

TEST_F(LinkUiTest, RefreshGoesToTheAttachedWindow) {
  // The value goes into the image before the refresh, which reads it from there; position 150
  // equals the stored value, with no scaling.
  model.DeviceImage[ChOut2][11] = 150;
  link.RefreshChannel(AllChannels);
  EXPECT_EQ(Get<TrackBar>("CHN2OutGainBar").Position(), 150);
  // The link returns a value set after everything was wired, so it must be read from the window at
  // the time of the call.
  window.NonChineseLocale = 1;
  EXPECT_EQ(link.NonChineseLocale(), 1);
}

// No window or link window is attached here, so the getters fall back to 1 and 0, and the refresh
// and history calls must simply return.
TEST(LinkUiDetached, UsesTheDesignLanguageAndRefreshesNothing) {
  ManualClock clock;
  TForm3 form{clock};
  WindowLinkUi ui{form};
  EXPECT_EQ(ui.UiLanguage(), 1);
  EXPECT_EQ(ui.NonChineseLocale(), 0);
  ui.RefreshChannel(AllChannels);
  ui.AddHistoryLine("nowhere");
  EXPECT_EQ(form.Get<Label>("DeviceIDLabel").Caption(), "");
}

}  // namespace
}  // namespace qv::test
