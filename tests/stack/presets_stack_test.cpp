// The main window's device preset, restore and password controls against the simulated processor
// in-process: each action goes through the window's logic, and its effect is seen in the
// processor's state and, after the link reads the device again, in the window. A slot name in
// Chinese is read back and stored again as the device's code page holds it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "link/link_probe.h"
#include "stack/stack_rig.h"

namespace qv::test {
namespace {

using ::testing::IsEmpty;

constexpr ParamCode ProbeCode = MakeCode(ChOut1, 11);  // a word that the presets carry

class PresetsStackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w.stack.Start();
    ASSERT_TRUE(w.stack.WaitIdle());
  }
  int DeviceWord(ParamCode code) { return w.device().image()[code / 256][code % 256]; }
  // Sets the probe word through the link and waits until the device has it.
  void SetProbe(int position) {
    w.stack.link.SendParam(ProbeCode, position);
    const int word = w.stack.model.Word(ProbeCode);
    ASSERT_TRUE(w.stack.RunUntil([&] { return DeviceWord(ProbeCode) == word; }, 5000));
    ASSERT_TRUE(w.stack.WaitIdle());
  }
  void BecomeAdmin() {
    w.BecomeAdmin();
    ASSERT_TRUE(w.stack.RunUntil([&] { return DeviceWord(AdminFlagCode) == 1; }, 5000));
    ASSERT_TRUE(w.stack.WaitIdle());
  }
  static constexpr ParamCode AdminFlagCode = MakeCode(ChSystem, AdminFlagIndex);

  WindowStack w{Line::Tcp, "zh_CN.UTF-8", {}, false};
};

TEST_F(PresetsStackTest, StoreASlotThenRecallIt) {
  BecomeAdmin();
  SetProbe(123);
  const int stored = w.stack.model.Word(ProbeCode);
  w.Get<ComboBox>("SysModeBox").UserSelect(4);
  w.Get<Edit>("PresetModeEdit").SetText("KTV Night");
  w.Get<GlassButton>("SavemodeBtn").UserClick();
  EXPECT_EQ(Probe(w.stack.link).LinkState, LinkState::Found);  // busy until the device has saved
  ASSERT_TRUE(w.stack.WaitIdle());
  EXPECT_EQ(w.device().SlotName(4).substr(0, 9), "KTV Night");
  EXPECT_EQ(w.Get<ComboBox>("SysModeBox").Items()[4], "5-KTV Night");

  SetProbe(45);
  ASSERT_NE(w.stack.model.Word(ProbeCode), stored);
  w.Get<ComboBox>("SysModeBox").UserSelect(4);
  w.Get<GlassButton>("LoadmodeBtn").UserClick();
  EXPECT_EQ(Probe(w.stack.link).LinkState, LinkState::Found);
  // The device switches to the slot, and the link reads everything again.
  ASSERT_TRUE(w.stack.RunUntil(
      [&] { return w.stack.Idle() && w.stack.model.Word(ProbeCode) == stored; }, 20000));
  EXPECT_EQ(DeviceWord(ProbeCode), stored);
  EXPECT_EQ(w.Get<TrackBar>("Chn1OutGainBar").Position(), w.stack.model.Value(ProbeCode));
  EXPECT_THAT(ImageDifferences(w.stack.model, w.device()), IsEmpty());
}

// The device keeps a name in its code page; the next download shows it as it was typed, and
// storing the slot again writes the same bytes, not question marks.
TEST_F(PresetsStackTest, AChineseNameIsReadBackAndStoredAgainUnchanged) {
  BecomeAdmin();
  const std::string deviceBytes = "\xbf\xa8\xc0\xadOK          ";  // GBK, blank-padded
  auto& box = w.Get<ComboBox>("SysModeBox");
  box.UserSelect(2);
  w.Get<Edit>("PresetModeEdit").SetText("卡拉OK");
  w.Get<GlassButton>("SavemodeBtn").UserClick();
  ASSERT_TRUE(w.stack.WaitIdle());
  EXPECT_EQ(w.device().SlotName(2), deviceBytes);

  w.stack.controller->LinkBtnClick();  // connect again: a full download
  ASSERT_TRUE(
      w.stack.RunUntil([&] { return w.stack.Idle() && box.Items()[2] != "3-卡拉OK"; }, 20000));
  EXPECT_EQ(box.Items()[2], "3-卡拉OK          ");

  box.UserSelect(2);
  EXPECT_EQ(w.Get<Edit>("PresetModeEdit").Text(), "卡拉OK          ");
  w.Get<GlassButton>("SavemodeBtn").UserClick();
  ASSERT_TRUE(w.stack.WaitIdle());
  EXPECT_EQ(w.device().SlotName(2), deviceBytes);
}

TEST_F(PresetsStackTest, RestoreTheFactoryData) {
  BecomeAdmin();
  SetProbe(77);
  const int marked = DeviceWord(ProbeCode);
  w.Get<GlassButton>("AdvGlassButton10").UserClick();
  EXPECT_EQ(Probe(w.stack.link).LinkState, LinkState::Found);
  ASSERT_TRUE(
      w.stack.RunUntil([&] { return w.stack.Idle() && DeviceWord(ProbeCode) != marked; }, 20000));
  ASSERT_TRUE(w.stack.WaitIdle());
  EXPECT_THAT(ImageDifferences(w.stack.model, w.device()), IsEmpty());
}

TEST_F(PresetsStackTest, ChangeThePassword) {
  // The password group opens at the administrator level.
  BecomeAdmin();
  const std::string old = w.window->CurrentPassword;
  ASSERT_EQ(old.size(), 6u);
  const std::string fresh = old == "246810" ? "135791" : "246810";
  w.Get<Edit>("SysPanelLabel1").SetText(old);
  w.Get<Edit>("NewSysPassLabel1").SetText(fresh);
  w.Get<Edit>("NewSysPassLabel2").SetText(fresh);
  w.Get<GlassButton>("AdvGlassButton11").UserClick();
  const int n = std::stoi(fresh);
  ASSERT_TRUE(
      w.stack.RunUntil([&] { return DeviceWord(MakeCode(ChSystem, 36)) == n % 100; }, 5000));
  EXPECT_EQ(DeviceWord(MakeCode(ChSystem, 35)), n / 100);
  EXPECT_EQ(w.stack.model.DeviceImage[ChSystem][35], n / 100);

  // The next full read brings the new password as the one a login expects.
  w.stack.controller->LinkBtnClick();
  ASSERT_TRUE(w.stack.RunUntil([&] { return w.stack.Idle() && w.window->CurrentPassword == fresh; },
                               20000));
  w.Get<Edit>("SysPassEdit").SetText(fresh);
  w.Get<GlassButton>("UserAdminBtn").UserClick();
  EXPECT_TRUE(w.Get("SysUserMangerGrop").Enabled());
  EXPECT_THAT(w.stack.dialogs.Texts(), IsEmpty());
}

}  // namespace
}  // namespace qv::test
