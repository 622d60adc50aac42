// The device preset group and the factory restore on the real window: the slot choice, recall,
// store with its name field, the power-up preset, the restore, their questions per locale, the
// administrator checks, and the link left busy until the device is done.
#include <functional>

#include "link/link_probe.h"
#include "ui/modes_fixture.h"
#include "ui/presets_name_field.h"

namespace qv::test {

namespace {

// Starts on the system page, online, with questions asked in English and slot 3 chosen. Each test
// queues its answers, triggers an action and then reads the recorded frames, the boxes shown and
// the link's state.
class DevicePresetTest : public ModesTest {
 protected:
  DevicePresetTest() {
    ComboBox& slots = Get<ComboBox>("SysModeBox");
    // An item is the slot number counted from 1, a dash and the name; slots 4 to 8 have no name.
    slots.SetItems(
        {"1-Party", "2-Ballad", "3-Rock", "4-", "5-", "6-", "7-", "8-", "9-Jazz", "10-Night"});
    // Item 2 is "3-Rock": the index, 2, is what goes to the device, while the questions show 3.
    slots.SetItemIndex(2);
    Get<ComboBox>("SysStartModeBox").SetItems(slots.Items());
    Get<Edit>("PresetModeEdit").SetText("Rock");
    Get<PageControl>("MainPageControl").SetActivePageIndex(SystemPage);
    GoOnline();
    English(true);
  }
  // The level the device reports (as a refresh shows it, without the level switch's effects).
  void Admin(bool on) {
    // Sets the flag in the model directly; the radio button below only brings the window into line
    // with it.
    model.ChannelValues[ChSystem][AdminFlagIndex] = on ? 1 : 0;
    const LinkState state = Probe(link).LinkState;
    // Found is not Online, and the level switch acts only online, so checking the button sends
    // nothing. The real state is put back afterwards.
    Probe(link).LinkState = LinkState::Found;
    Get<RadioButton>(on ? "AdminRadioButton" : "UserRadioButton").SetChecked(true);
    Probe(link).LinkState = state;
  }
  void Recall() { Get<GlassButton>("LoadmodeBtn").Click(); }
  void Store() { Get<GlassButton>("SavemodeBtn").Click(); }
  void Restore() { Get<GlassButton>("AdvGlassButton10").Click(); }
  void StartUp(int item) { Get<ComboBox>("SysStartModeBox").UserSelect(item); }
};

TEST_F(DevicePresetTest, ChoosingASlotShowsItsNameWithoutTheNumber) {
  // "10-Night" must give "Night", so the number is cut at the dash and not after a fixed width,
  // and "4-" gives an empty name.
  struct Case {
    int item;
    const char* name;
  } cases[] = {{0, "Party"}, {3, ""}, {8, "Jazz"}, {9, "Night"}};
  for (const Case& c : cases) {
    Get<ComboBox>("SysModeBox").UserSelect(c.item);
    EXPECT_EQ(Get<Edit>("PresetModeEdit").Text(), c.name) << c.item;
  }
}

TEST_F(DevicePresetTest, RecallAsksThenLoadsTheSlotAndWaits) {
  // The answer has to be queued before the click, because the question is asked and answered
  // inside it.
  dialogs.Answer(BoxAnswer::Yes);
  Recall();
  ASSERT_EQ(dialogs.Shown.size(), 1u);
  EXPECT_EQ(dialogs.Shown[0].text, "Set Load Mode is3-Rock?");
  EXPECT_EQ(dialogs.Shown[0].caption, "prompt");
  EXPECT_EQ(dialogs.Shown[0].buttons, BoxButtons::YesNo);
  const auto frames = FramesTo(RegLoad);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].value, 2);
  // Found with a pending event marks the link as busy. The action needs Online, so the second
  // recall below is dropped before it can ask.
  EXPECT_EQ(Probe(link).LinkState, LinkState::Found);
  EXPECT_EQ(Probe(link).PendingEvent, LinkEvent::ReadAgain);
  EXPECT_EQ(Get("LinkLabel").Caption(), "Load Waiting...");

  // A second recall while the device switches does nothing.
  Recall();
  EXPECT_EQ(dialogs.Shown.size(), 1u);
  EXPECT_EQ(FramesTo(RegLoad).size(), 1u);
}

TEST_F(DevicePresetTest, StoreSendsTheNameFieldAndWaits) {
  Admin(true);
  // Longer than the name field and partly Chinese, so both the cut and the change of encoding are
  // tested.
  const std::string name = "Rock 演唱 with a long tail";
  Get<Edit>("PresetModeEdit").SetText(name);
  dialogs.Answer(BoxAnswer::Yes);
  Store();

  ASSERT_EQ(dialogs.Shown.size(), 1u);
  EXPECT_EQ(dialogs.Shown[0].text, "Save Mode To 3-" + name + "?");
  EXPECT_EQ(dialogs.Shown[0].caption, "Confirm");
  EXPECT_EQ(Probe(link).ModeNames[2], name);  // whole in the list, cut only on the wire
  const auto frames = FramesTo(RegSave);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].value, 2);
  // The name follows the 8 bytes of header, address and value and fills bytes 8 to 23, 16 in all.
  const std::string field(frames[0].bytes.begin() + 8, frames[0].bytes.begin() + 24);
  EXPECT_EQ(field, SlotNameField(name));
  // On the wire the name is in GBK, two bytes for each Chinese character: "Rock " takes 5 and the
  // two characters 4, which makes the 9 compared here.
  EXPECT_EQ(field.substr(0, 9), "Rock \xD1\xDD\xB3\xAA");
  EXPECT_EQ(Get("LinkLabel").Caption(), "Saving...");
  // The Hint holds the same message in Chinese, ready for the language switch to exchange.
  EXPECT_EQ(Get("LinkLabel").Hint(), "保存中...");
  EXPECT_EQ(Probe(link).LinkState, LinkState::Found);
  EXPECT_EQ(Probe(link).PendingEvent, LinkEvent::SaveDone);

  Store();  // busy: ignored
  EXPECT_EQ(FramesTo(RegSave).size(), 1u);
}

TEST_F(DevicePresetTest, AdministratorOnlyActionsRefuseTheUserLevel) {
  Admin(false);
  Store();
  Restore();
  EXPECT_EQ(dialogs.Texts(),
            (std::vector<std::string>{"User mode can not perform a save operation!",
                                      "Only an administrator can do this!"}));
  // The boxes are not cleared between the languages, so the Chinese texts follow as entries 2 and
  // 3.
  window.UiLanguage = 1;
  Store();
  Restore();
  EXPECT_EQ(dialogs.Texts()[2], "用户模式无法执行保存操作!");
  EXPECT_EQ(dialogs.Texts()[3], "必须是管理员才能操作!");
  EXPECT_TRUE(serial.writes.empty());
  // The refusal comes before the link is touched, so it does not become busy.
  EXPECT_EQ(Probe(link).LinkState, LinkState::Online);
}

TEST_F(DevicePresetTest, RestoreAsksThenSendsTheRecoveryCommand) {
  Admin(true);
  Restore();  // No, the default answer
  EXPECT_TRUE(serial.writes.empty());
  dialogs.Answer(BoxAnswer::Yes);
  Restore();
  // Both attempts asked, yet only one frame went out, after the Yes.
  ASSERT_EQ(dialogs.Shown.size(), 2u);
  EXPECT_EQ(dialogs.Shown[1].text, "Sure you want to restore the factory data?");
  EXPECT_EQ(dialogs.Shown[1].caption, "Confirm");
  const auto frames = FramesTo(RegRecovery);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].value, FactoryRestoreValue);
  EXPECT_EQ(Probe(link).LinkState, LinkState::Found);
  EXPECT_EQ(Get("LinkLabel").Caption(), "Recovery Waiting...");
}

TEST_F(DevicePresetTest, StartupPresetOnNoReturnsToTheStoredItem) {
  // Differs from the item picked next, so the return to the stored slot can be seen.
  model.ChannelValues[ChSystem][PowerUpSlotWord] = 1;
  StartUp(4);  // No
  ASSERT_EQ(dialogs.Shown.size(), 1u);
  // A slot without a name still shows its number and dash, hence "is5-?".
  EXPECT_EQ(dialogs.Shown[0].text, "Set Startup Mode is5-?");
  EXPECT_EQ(Get<ComboBox>("SysStartModeBox").ItemIndex(), 1);
  EXPECT_TRUE(serial.writes.empty());

  dialogs.Answer(BoxAnswer::Yes);
  StartUp(8);
  const auto frames = FramesTo(PowerUpSlotWord);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].value, 8);
  EXPECT_EQ(model.DeviceImage[ChSystem][PowerUpSlotWord], 8);
  // Setting the power-up preset does not make the link wait, unlike recall, store and restore.
  EXPECT_EQ(Probe(link).LinkState, LinkState::Online);
}

TEST_F(DevicePresetTest, ChineseLocaleRunsEveryDeviceActionWithoutAQuestion) {
  // 0 stands for a Chinese locale, on which these four actions run at once.
  window.NonChineseLocale = 0;
  Admin(true);
  const std::function<void()> actions[] = {
      [&] { StartUp(6); },
      [&] { Recall(); },
      [&] { Store(); },
      [&] { Restore(); },
  };
  // Same order as the actions above; the loop pairs the two lists by index.
  const int addresses[] = {PowerUpSlotWord, RegLoad, RegSave, RegRecovery};
  for (int i = 0; i < 4; ++i) {
    // Recall, store and restore leave the link busy, and the next action would be ignored without
    // this.
    GoOnline();
    actions[i]();
    EXPECT_EQ(FramesTo(addresses[i]).size(), 1u) << addresses[i];
  }
  EXPECT_TRUE(dialogs.Shown.empty());
}

TEST_F(DevicePresetTest, EveryDeviceActionWaitsForTheLinkToBeOnline) {
  Admin(true);
  // If a question did slip through, it would be answered Yes and the action would go on, so a
  // missing state check shows up as a box or as a frame.
  dialogs.DefaultYesNo = BoxAnswer::Yes;
  for (LinkState state : {LinkState::Offline, LinkState::Found}) {
    Probe(link).LinkState = state;
    StartUp(6);
    Recall();
    Store();
    Restore();
    Get<RadioButton>("UserRadioButton").UserClick();  // the level switch
    EXPECT_TRUE(serial.writes.empty()) << state;
    EXPECT_TRUE(dialogs.Shown.empty()) << state;
    // An ignored action must not move the link to another state either.
    EXPECT_EQ(Probe(link).LinkState, state);
  }
}

}  // namespace
}  // namespace qv::test
