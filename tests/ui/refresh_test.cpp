// The channel refresh on the real form: loading from the stores offline and linked, the full
// refresh leaving the EQ controls to the channel refresh, band modes with bypass, the scene
// switch, output groups and captions, the manual/automatic lock, the device fault message and
// the flags while handlers run.
#include <string>
#include <vector>

#include "link/link_probe.h"
#include "ui/channel_refresh.h"
#include "ui/form_fixture.h"
#include "ui/form_texts.h"

namespace qv::test {
namespace {

// Runs RefreshChannel on the form that WindowTest provides and reads the result back from the
// controls. Each test writes words into model.DeviceImage with SetWord, picks a page with Select
// where it matters, refreshes one channel or AllChannels, then compares captions, positions and
// enabled states. SetWord touches the store alone, so the controls follow once a refresh has run.
// The link is simulated through Probe(link), whose LinkState and DeviceStatus decide whether the
// refresh treats the stores as those of a connected device.
class RefreshTest : public WindowTest {
 protected:
  RefreshTest() {
    window.BuildMap();
    Select(ChMusic, 0);
  }
  // What the page selection leaves behind: the channel, the page button and the page.
  void Select(int channel, int buttonTag, int page = 0) {
    // The three fields must agree, since the refresh reads a page that is already selected.
    // PageKey packs both numbers, channel * 256 + buttonTag, so the tag has to stay below 256 or
    // it would spill into the channel part.
    model.CurrentEqChannel = channel;
    window.PageKey = channel * 256 + buttonTag;
    window.CurrentPage = page;
  }
  void SetWord(int channel, int index, int word) { model.DeviceImage[channel][index] = word; }
  std::string TextOf(const std::string& name) { return Get<Edit>(name).Text(); }
};

TEST_F(RefreshTest, OfflineLoadsControlsFromTheStores) {
  SetWord(ChMusic, 1, 100);
  SetWord(ChOut1, 11, 200);
  SetWord(ChOut1, 7, 1);
  SetWord(ChOut1, 8, 1);
  // Offline the two ID words appear as four hexadecimal digits each: 0xAB gives 00AB and 0x1234
  // gives 1234. The linked test below expects decimal digits instead.
  SetWord(ChSystem, 2, 0xAB);
  SetWord(ChSystem, 3, 0x1234);
  RefreshChannel(window, AllChannels);

  EXPECT_EQ(Get<TrackBar>("MusInGainBar").Position(), 100);
  EXPECT_EQ(Get<TrackBar>("Chn1OutGainBar").Position(), 200);
  EXPECT_TRUE(Get<GlassButton>("Chn1MuteBtn").Down());
  EXPECT_EQ(Get<ComboBox>("Chn1PhaseBox").ItemIndex(), 1);
  EXPECT_EQ(Get("DeviceIDLabel").Caption(), "00AB1234");
  EXPECT_EQ(Get("DeviceIDLabel").Hint(), "00AB1234");
  // Nothing of a linked device: no version, no preset names, no level in the caption.
  EXPECT_EQ(Get("SoftVersionPane").Caption(), "");
  EXPECT_EQ(Get<ComboBox>("SysModeBox").Items().front(), "1-");
  EXPECT_EQ(form.Caption(), BaseCaption);
  EXPECT_TRUE(dialogs.Shown.empty());
}

TEST_F(RefreshTest, FullRefreshLeavesEqControlsToTheChannelRefresh) {
  SetWord(ChMusic, 24, 11);    // band 1: low shelf, bypassed
  SetWord(ChMusic, 25, 1000);  // band 1 at 1000 Hz
  // Taken before the refresh, so the comparison holds whatever text the form starts with.
  const std::string designText = TextOf("MusFreEdit1");
  RefreshChannel(window, AllChannels);
  EXPECT_EQ(Get<ComboBox>("MusModeBox1").ItemIndex(), 0);
  EXPECT_FALSE(Get<CheckBox>("MusBypassCheck1").Checked());
  EXPECT_EQ(TextOf("MusFreEdit1"), designText);

  // The stores have not changed since the full refresh; naming the channel is what brings the
  // band's words into the EQ controls.
  RefreshChannel(window, ChMusic);
  EXPECT_EQ(Get<ComboBox>("MusModeBox1").ItemIndex(), 1);
  EXPECT_TRUE(Get<CheckBox>("MusBypassCheck1").Checked());
  EXPECT_EQ(TextOf("MusFreEdit1"), "1000Hz");
}

TEST_F(RefreshTest, BandModeWordShowsTypeAndBypass) {
  // The word is the type plus 10 when the band is bypassed: 12 shows item 2 with the box checked,
  // while 2 shows the same item unchecked.
  const struct {
    int word, item;
    bool bypassed;
  } cases[] = {{0, 0, false}, {2, 2, false}, {10, 0, true}, {11, 1, true}, {12, 2, true}};
  for (const auto& c : cases) {
    // Bands lie five words apart: band 1 has its mode at 24 and its frequency at 25, so band 2 has
    // them at 29 and 30.
    SetWord(ChMusic, 29, c.word);  // band 2's mode
    RefreshChannel(window, ChMusic);
    EXPECT_EQ(Get<ComboBox>("MusModeBox2").ItemIndex(), c.item) << c.word;
    EXPECT_EQ(Get<CheckBox>("MusBypassCheck2").Checked(), c.bypassed) << c.word;
  }
}

TEST_F(RefreshTest, DiscoSceneShowsTheDiscoMusicChannel) {
  // Word 4 of the music channel holds the scene. The Sing and Disco stores get different values
  // below, so each control reveals which of the two it was loaded from.
  SetWord(ChMusic, 4, 1);
  SetWord(ChMusic, 25, 1000);
  SetWord(ChMusicDisco, 25, 500);
  SetWord(ChMusic, 5, 3);
  SetWord(ChMusicDisco, 5, 7);
  // The caller still asks for ChMusic; the refresh itself moves CurrentEqChannel on to the Disco
  // channel.
  RefreshChannel(window, ChMusic);

  EXPECT_EQ(model.Scene, 1);
  EXPECT_EQ(model.CurrentEqChannel, ChMusicDisco);
  EXPECT_EQ(TextOf("MusFreEdit1"), "500Hz");
  // The tag packs channel and word index like a parameter code: 2 * 256 + 25 = 537. The edit has
  // to be retagged along with its text, or it would show the Disco value while still naming the
  // Sing channel's word.
  EXPECT_EQ(Get("MusFreEdit1").Tag(), 2 * 256 + 25);
  EXPECT_EQ(Get<TrackBar>("MusPowerGainBar").Position(), 7);
  // The Sing channel's values were not written into the Disco channel, nor the reverse.
  EXPECT_EQ(model.DeviceImage[ChMusicDisco][25], 500);
  EXPECT_EQ(model.DeviceImage[ChMusic][25], 1000);
  EXPECT_EQ(Get("DiscoModeBtn").Caption(), "热舞");
  // The face names mislead: Down marks the scene in force, and StayDown is the face of the other
  // button.
  EXPECT_EQ(Get<BitmapButton>("DiscoModeBtn").Face(), ButtonFace::Down);
  EXPECT_EQ(Get<BitmapButton>("SingModeBtn").Face(), ButtonFace::StayDown);
}

TEST_F(RefreshTest, GroupedOutputShowsItsLeadersEqAndGroupCaption) {
  Select(ChOut5, 10);  // OutPageBtn5
  // Word 9 of an output is its group leader counted from 0, so 2 means output 3, and the caption
  // shows 2 + 1 = 3.
  SetWord(ChOut5, 9, 2);
  SetWord(ChOut3, 25, 2000);
  SetWord(ChOut5, 25, 300);
  RefreshChannel(window, ChOut5);
  EXPECT_EQ(TextOf("MusFreEdit1"), "2000Hz");
  EXPECT_EQ(Get("EQFormLabel").Caption(), "输出5(编组-3)");
  EXPECT_EQ(Get("CurChnLabel").Caption(), "[ 当前通道:输出5(编组-3) ]");
  // Showing the leader's EQ must not copy it: the grouped output keeps its own 300 in the store.
  EXPECT_EQ(model.DeviceImage[ChOut5][25], 300);
}

TEST_F(RefreshTest, ChannelCaptionByChannelAndLanguage) {
  // The page button shows the language's caption (the language switch writes it).
  const struct {
    // Language 1 puts the Chinese text in the caption and the English one in the hint; language 0
    // swaps them.
    int channel, tag, language;
    const char* button;
    const char* label;
    const char* labelHint;
    const char* current;
    const char* currentHint;
  } cases[] = {
      {ChMusic, 0, 1, "音 乐", "音 乐", "Music", "[ 当前通道:音 乐 ]", "[ Current CH:Music ]"},
      {ChMic3, 1, 1, "话 筒", "话 筒-3", "MIC-3", "[ 当前通道:话 筒-3 ]", "[ Current CH:MIC-3 ]"},
      {ChMic2, 1, 0, "MIC", "MIC-2", "话 筒-2", "[ Current CH:MIC-2 ]", "[ 当前通道:话 筒-2 ]"},
      {ChOut1, 4, 0, "CH1", "CH1(Group-1)", "输出1(编组-1)", "[ Current CH:CH1(Group-1) ]",
       "[ 当前通道:输出1(编组-1) ]"},
      {ChReverb, 2, 0, "Effect", "Effect", "效 果", "[ Current CH:Effect ]", "[ 当前通道:效 果 ]"},
      {ChSystem, 8, 1, "系 统", "系 统", "System", "[ 当前通道:系 统 ]", "[ Current CH:System ]"},
  };
  for (const auto& c : cases) {
    // The system channel sits on page 3, the other channels here on page 0.
    Select(c.channel, c.tag, c.channel == ChSystem ? 3 : 0);
    window.UiLanguage = c.language;
    // Has to come before the refresh, because no language switch runs here to put the case's
    // caption on the button.
    Get(PageButtonSpecs[static_cast<std::size_t>(c.tag)].name.data()).SetCaption(c.button);
    RefreshChannel(window, c.channel);
    EXPECT_EQ(Get("EQFormLabel").Caption(), c.label) << c.label;
    EXPECT_EQ(Get("EQFormLabel").Hint(), c.labelHint) << c.label;
    EXPECT_EQ(Get("CurChnLabel").Caption(), c.current) << c.label;
    EXPECT_EQ(Get("CurChnLabel").Hint(), c.currentHint) << c.label;
  }
}

// Starts with a linked device that reports itself healthy. With any other status tried in the
// fault test, a full refresh would also raise the fault message and the checks for an empty dialog
// list would fail.
class LinkedRefreshTest : public RefreshTest {
 protected:
  LinkedRefreshTest() {
    Probe(link).LinkState = LinkState::Online;
    Probe(link).DeviceStatus = DeviceHealthy;
  }
};

TEST_F(LinkedRefreshTest, ShowsTheDeviceItsPresetsAndTheUserLevel) {
  // With a device linked the ID words are shown in decimal, padded to four digits: 12 and 345 give
  // 00120345, where hexadecimal would give 000C0159.
  SetWord(ChSystem, 2, 12);
  SetWord(ChSystem, 3, 345);
  SetWord(ChSystem, 4, 1);
  SetWord(ChSystem, 6, 2);
  // The password is word 35 followed by two digits from word 36: 1234 and 105 give 1234 and then
  // 05, so the hundreds of 105 do not appear.
  SetWord(ChSystem, 35, 1234);
  SetWord(ChSystem, 36, 105);
  SetWord(ChSystem, 33, 1);
  SetWord(ChSystem, 12, 4);
  // The preset slot counts from 0, the window from 1: slot 2 takes its name from ModeNames[2] and
  // shows as 3.
  SetWord(ChSystem, 14, 2);
  Probe(link).ModeNames[2] = "KTV";
  RefreshChannel(window, AllChannels);

  EXPECT_EQ(Get("DeviceIDLabel").Caption(), "00120345");
  EXPECT_EQ(Get("SoftVersionPane").Caption(), "v1.2");
  EXPECT_EQ(Get("SoftVersionPane").Hint(), "v1.2");
  EXPECT_EQ(window.CurrentPassword, "123405");
  EXPECT_EQ(form.Caption(), std::string(BaseCaption) + "[管理员]");
  EXPECT_TRUE(Get<RadioButton>("AdminRadioButton").Checked());
  // The administrator flag read from the device sets the caption and the radio button, but leaves
  // the user management group locked.
  EXPECT_FALSE(Get("SysUserMangerGrop").Enabled());
  const auto& mode = Get<ComboBox>("SysModeBox");
  ASSERT_EQ(mode.Items().size(), 10u);
  EXPECT_EQ(mode.Items()[0], "1-");
  EXPECT_EQ(mode.Text(), "3-KTV");
  EXPECT_EQ(Get<ComboBox>("SysStartModeBox").ItemIndex(), 4);
  EXPECT_EQ(TextOf("PresetModeEdit"), "KTV");
  EXPECT_EQ(Get("CurrentModeLabel").Caption(), "3 )");
  EXPECT_TRUE(dialogs.Shown.empty());

  SetWord(ChSystem, 33, 0);
  RefreshChannel(window, ChSystem);
  EXPECT_EQ(form.Caption(), std::string(BaseCaption) + "[用户]");
  EXPECT_TRUE(Get<RadioButton>("UserRadioButton").Checked());
}

TEST_F(LinkedRefreshTest, PresetSlotOutsideTheListShowsNoName) {
  SetWord(ChSystem, 14, 40);
  // With a name in every slot, an empty edit can't come from an unnamed preset; it must come from
  // slot 40 lying outside the ten-item list. The number label still counts it, as 40 + 1 = 41.
  Probe(link).ModeNames.fill("name");
  RefreshChannel(window, AllChannels);
  EXPECT_EQ(TextOf("PresetModeEdit"), "");
  EXPECT_EQ(Get<ComboBox>("SysModeBox").ItemIndex(), -1);
  EXPECT_EQ(Get("CurrentModeLabel").Caption(), "41 )");
}

TEST_F(RefreshTest, DeviceFaultMessageAfterAFullRefreshOnly) {
  // The message needs three things together: a full refresh, a link that is Online or Found, and a
  // status other than the healthy 0x55.
  const struct {
    LinkState linkState;
    int status, channel;
    bool shown;
  } cases[] = {
      {LinkState::Online, 0x55, AllChannels, false},  {LinkState::Online, 0x00, AllChannels, true},
      {LinkState::Found, 0x12, AllChannels, true},    {LinkState::Online, 0x00, ChMusic, false},
      {LinkState::Offline, 0x00, AllChannels, false},
  };
  for (const auto& c : cases) {
    dialogs.Clear();
    Probe(link).LinkState = c.linkState;
    Probe(link).DeviceStatus = static_cast<std::uint8_t>(c.status);
    RefreshChannel(window, c.channel);
    const bool shown = !dialogs.Shown.empty() && dialogs.Shown.back().text == DeviceFaultMessage;
    EXPECT_EQ(shown, c.shown) << c.linkState << " " << c.status << " " << c.channel;
    // Checked for each case, so neither a repeated fault message nor a different box can slip by.
    EXPECT_LE(dialogs.Shown.size(), 1u);
  }
}

TEST_F(RefreshTest, ManualAndAutomaticMode) {
  constexpr Rgb grey{128, 128, 128};
  constexpr Rgb red{255, 0, 0};
  // The mixers follow the manual word whichever channel is shown. The EQ panels lock, with a red
  // border, just when the music channel is shown in automatic mode; an output's EQ stays editable
  // in both modes.
  const struct {
    int manualWord, channel;
    bool mixers, eqPanels;
    Rgb border;
  } cases[] = {
      {1, ChMusic, true, true, grey},
      {0, ChMusic, false, false, red},
      {0, ChOut2, false, true, grey},
      {1, ChOut2, true, true, grey},
  };
  for (const auto& c : cases) {
    Select(c.channel, 0);
    SetWord(ChMusic, 3, c.manualWord);
    RefreshChannel(window, c.channel);
    const std::string label = std::to_string(c.manualWord) + "/" + std::to_string(c.channel);
    for (const char* mixer : {"Chn1DirectMixerBar", "CHN8MusRMixerBar", "SingModeBtn",
                              "DiscoModeBtn", "MusPowerGainBar", "MusPowerFreBar"})
      EXPECT_EQ(Get(mixer).Enabled(), c.mixers) << mixer << " " << label;
    EXPECT_TRUE(Get("Chn1OutGainBar").Enabled()) << label;
    for (const char* panel : {"EQGropPanel", "LHPGropPanel", "DisEQPanel", "EQControlPanel"})
      EXPECT_EQ(Get(panel).Enabled(), c.eqPanels) << panel << " " << label;
    for (const char* panel : {"EQGropPanel", "LHPGropPanel", "EQControlPanel"})
      EXPECT_EQ(Get<Panel>(panel).BorderColour(), c.border) << panel << " " << label;
    // The mode in force has the face Down and the other one Disabled, so the two buttons always
    // swap together.
    const bool manual = c.manualWord == 1;
    EXPECT_EQ(Get<BitmapButton>("ManulModeBtn").Face(),
              manual ? ButtonFace::Down : ButtonFace::Disabled);
    EXPECT_EQ(Get<BitmapButton>("AutoModeBtn").Face(),
              manual ? ButtonFace::Disabled : ButtonFace::Down);
  }
}

TEST_F(RefreshTest, MusicInputAndEffectLrBoxesFromTheirWords) {
  SetWord(ChMusic, 0, 2);
  // These words belong to outputs 5 and 8, yet the refresh of the music channel loads their boxes.
  // Output 6 is left unset to show that each box reads its own output.
  SetWord(ChOut5, 6, 1);
  SetWord(ChOut8, 6, 1);
  RefreshChannel(window, ChMusic);
  EXPECT_TRUE(Get<RadioButton>("RzRadioButton3").Checked());
  EXPECT_EQ(Get<ComboBox>("CHN5EchoLRMixerBox").ItemIndex(), 1);
  EXPECT_EQ(Get<ComboBox>("CHN8EchoLRMixerBox").ItemIndex(), 1);
  EXPECT_EQ(Get<ComboBox>("CHN6EchoLRMixerBox").ItemIndex(), 0);

  SetWord(ChMusic, 0, 9);  // no such input: the choice stays
  RefreshChannel(window, ChMusic);
  EXPECT_TRUE(Get<RadioButton>("RzRadioButton3").Checked());
}

TEST_F(RefreshTest, HandlersRunWithNothingToSend) {
  struct Seen {
    bool noSend, refreshing;
  };
  std::vector<Seen> bar, filter, rate, bypass;
  // The flags have to be sampled inside the handler: both are false again once RefreshChannel
  // returns, as the checks after the first refresh show.
  auto record = [this](std::vector<Seen>& into) {
    into.push_back({Probe(link).NoSend, window.RefreshInProgress});
  };
  Get<TrackBar>("Chn1OutGainBar").OnChange = [&](TrackBar&) { record(bar); };
  Get<ComboBox>("MusHPTypeBox").OnChange = [&](ComboBox&) { record(filter); };
  Get<ComboBox>("BaudBateBox").OnChange = [&](ComboBox&) { record(rate); };
  // The recorder replaces the window's own click handler, so nothing flips the state back. With 1
  // stored in word 23, the Hint read below is therefore still the 0 that the refresh wrote before
  // clicking.
  Get<BitmapButton>("MusEQAllPassBtn").OnClick = [&](BitmapButton&) { record(bypass); };
  SetWord(ChMusic, 23, 1);

  SetWord(ChOut1, 11, 100);
  RefreshChannel(window, ChOut1);
  ASSERT_EQ(bar.size(), 1u);
  EXPECT_TRUE(bar[0].noSend && bar[0].refreshing);
  ASSERT_EQ(filter.size(), 1u);
  EXPECT_TRUE(filter[0].noSend);
  EXPECT_TRUE(rate.empty());  // only while a device is linked
  EXPECT_FALSE(Probe(link).NoSend);
  EXPECT_FALSE(window.RefreshInProgress);

  ASSERT_EQ(bypass.size(), 1u);  // the output's EQ bypass, on the shared button
  // Drops the click from the output's refresh, so the next count covers the music refresh alone.
  bypass.clear();
  RefreshChannel(window, ChMusic);
  ASSERT_EQ(bypass.size(), 1u);
  EXPECT_TRUE(bypass[0].noSend);
  // The refresh writes the opposite state for the click handler to flip back to the stored one.
  EXPECT_EQ(Get("MusEQAllPassBtn").Hint(), "0");

  filter.clear();
  Probe(link).LinkState = LinkState::Online;
  Probe(link).DeviceStatus = DeviceHealthy;
  Select(ChSystem, 8, 3);
  RefreshChannel(window, ChSystem);
  EXPECT_TRUE(filter.empty());  // the filter edits are re-evaluated on the EQ pages only
  ASSERT_EQ(rate.size(), 1u);
  EXPECT_TRUE(rate[0].noSend);
}

TEST_F(RefreshTest, DrawsTheGraphOnTheEqPagesAndForgetsTheLastEdit) {
  // The last edit (word 25) and the drawn one (word 30, value 77) start out different. The refresh
  // copies the drawn pair over the last edit, so afterwards the two agree and the edit of word 25
  // is forgotten.
  window.values.LastEditCode = MakeCode(ChMusic, 25);
  window.DrawnEditCode = MakeCode(ChMusic, 30);
  window.DrawnEditValue = 77;
  RefreshChannel(window, ChMusic);
  EXPECT_TRUE(Get("EP12").Visible());
  EXPECT_FALSE(Get("EP13").Visible());
  EXPECT_TRUE(Get("HPF").Visible());
  EXPECT_EQ(window.values.LastEditCode, MakeCode(ChMusic, 30));
  EXPECT_EQ(window.values.LastEditValue, 77);

  // An output shows fewer markers than the music channel, so those left over from the music page
  // have to be hidden again: EP9 stays, EP10 goes.
  Select(ChOut1, 4);
  RefreshChannel(window, ChOut1);
  EXPECT_TRUE(Get("EP9").Visible());
  EXPECT_FALSE(Get("EP10").Visible());

  Select(ChSystem, 8, 3);
  // Page 3 is no EQ page, so refreshing it should leave the marker as it was, even with an
  // output's frequency word changed in between.
  const auto before = Get("EP9").Visible();
  SetWord(ChOut1, 25, 5000);
  RefreshChannel(window, ChSystem);
  EXPECT_EQ(Get("EP9").Visible(), before);
}

}  // namespace
}  // namespace qv::test
