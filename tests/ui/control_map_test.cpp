// The control map on the real form: Tags after the build, the binding against the index map,
// placeholders and companion tables, the initial device image, and the re-binding of the shared
// EQ and PowerEX controls.
#include <map>
#include <string>

#include "model/param_index_map.h"
#include "ui/form_fixture.h"
#include "ui/form_texts.h"

namespace qv::test {
namespace {

// Checks which control each parameter is bound to, from both ends: a control's Tag holds channel *
// 256 + index, and the map's Primary and Secondary lookups go from channel and index back to the
// control. The fixture runs BuildMap in its constructor, so its tests begin with a bound form. The
// re-binding tests then change the current EQ channel or the scene in the model, call
// BindSharedControls and look at the Tags and the map rows again. The device image test uses the
// plain WindowTest instead, because it has to fill the image before the build runs.
class ControlMapTest : public WindowTest {
 protected:
  ControlMapTest() { window.BuildMap(); }

  int TagOf(const std::string& name) { return Get(name).Tag(); }
  // Snapshot of the whole form, used to prove that a re-binding changed nothing anywhere. Controls
  // without a name are left out, since the name is the key.
  std::map<std::string, int> AllTags() {
    std::map<std::string, int> tags;
    for (const Control* c : form.Controls())
      if (!c->Name().empty()) tags[c->Name()] = c->Tag();
    return tags;
  }
  // A reference, not a copy, so lookups after BindSharedControls see the new rows.
  const ControlMap& map = window.map;
};

TEST_F(ControlMapTest, TagsAfterTheBuild) {
  // Each Tag is written as channel * 256 + index: MusQEdit1 at 17 * 256 + 28 is 4380. A bare
  // number such as 14 is an index on channel 0.
  const std::pair<const char*, int> cases[] = {
      // shared EQ controls: the last channel bound (ChMic4); a Q edit keeps its shelf-Q field
      {"MusQEdit1", 17 * 256 + 28},
      {"MusModeBox1", 17 * 256 + 24},
      {"MusBypassCheck1", 17 * 256 + 24},
      {"MusHPTypeBox", 17 * 256 + 16},
      {"MusEQAllPassBtn", 17 * 256 + 23},
      // the effect page's EQ stays with the echo (the reverb is not the current channel)
      {"EchoHPTypeBox", 6 * 256 + 15},
      {"EchoQEdit1", 6 * 256 + 27},
      {"EchoBypassCheck5", 6 * 256 + 43},
      // own controls
      {"MusInGainBar", 3 * 256 + 1},
      {"MusInGainPane", 3 * 256 + 1},
      {"SysModeBox", 14},
      {"SysTotalVolPane", 24},
      {"HintMusQEdit1", 1 * 256 + 4},
      {"HintEffModeBox8", 1 * 256 + 75},
      {"Chn1OutGainBar", 8 * 256 + 11},
      {"CHN8LimitGainPane", 15 * 256 + 14},
      {"Chn5MuteBtn", 12 * 256 + 7},
      {"CHN5EchoLRMixerBox", 12 * 256 + 6},
      {"MIC3PhaseBtn", 16 * 256 + 4},
      {"RvbDelayEdit", 7 * 256 + 6},
      // PowerEX follows the Sing scene's music channel
      {"MusPowerGainBar", 3 * 256 + 5},
      {"MusPowerFrePane", 3 * 256 + 6},
      // fixed Tags of the mode buttons, untouched
      {"SingModeBtn", SceneButtonTag},
      {"AutoModeBtn", ModeButtonTag},
  };
  for (const auto& [name, tag] : cases) EXPECT_EQ(TagOf(name), tag) << name;
  // The build must not leave the refresh flag set behind it.
  EXPECT_FALSE(window.RefreshInProgress);
}

TEST_F(ControlMapTest, EveryBindingOfTheIndexMapFindsItsControls) {
  for (int c = 0; c <= MaxChannel; ++c) {
    for (int j = 0; j < ParamCount[static_cast<std::size_t>(c)]; ++j) {
      const ParamEntry& e = FindParam(c, j);
      // Entries with another binding kind promise no control in the map, so they are passed over.
      if (e.binding != Binding::Map) continue;
      const Control* p = map.Primary(c, j);
      // Fatal on purpose: the next check dereferences p.
      ASSERT_NE(p, nullptr) << c << "/" << j;
      EXPECT_EQ(p->Name(), e.control) << c << "/" << j;
      // An empty display name means the entry has no second control, so Secondary is not looked
      // at.
      if (!e.display.empty()) {
        ASSERT_NE(map.Secondary(c, j), nullptr) << c << "/" << j;
        EXPECT_EQ(map.Secondary(c, j)->Name(), e.display) << c << "/" << j;
      }
    }
  }
}

TEST_F(ControlMapTest, FreeSlotsHoldThePlaceholder) {
  // All these indexes are in range but have no control bound to them. They yield the shared
  // placeholder, whereas lookups outside the tables yield null.
  const std::pair<int, int> cases[] = {{ChMusic, 0},  {ChMusic, 3},     {ChMusic, 4}, {ChMusic, 12},
                                       {ChMusic, 15}, {ChMusic, 22},    {ChOut1, 0},  {ChOut8, 15},
                                       {ChSystem, 0}, {ChMusicDisco, 5}};
  ASSERT_NE(map.Example, nullptr);
  for (const auto& [c, j] : cases) EXPECT_EQ(map.Primary(c, j), map.Example) << c << "/" << j;
  // The Disco music channel has nothing of its own; its EQ slots were re-bound.
  EXPECT_EQ(map.Primary(ChMusicDisco, 1), nullptr);
  EXPECT_EQ(map.Primary(ChMusicDisco, 25), &Get("MusFreEdit1"));
  // ParamCount is one past the last index, so this is the first slot beyond the channel's row.
  EXPECT_EQ(map.Primary(ChSystem, ParamCount[ChSystem]), nullptr);
  EXPECT_EQ(map.Primary(-1, 0), nullptr);
  // The overload taking a packed code has to reject a channel past the end just as the
  // two-argument one does.
  EXPECT_EQ(map.Primary(MakeCode(MaxChannel + 1, 0)), nullptr);
}

TEST_F(ControlMapTest, CompanionTables) {
  // A page button's Tag is also its position in the table, so the table and PageButtonSpecs must
  // keep the same order.
  for (int tag = 0; tag < PageButtonCount; ++tag) {
    ASSERT_NE(map.PageButtons[static_cast<std::size_t>(tag)], nullptr);
    EXPECT_EQ(map.PageButtons[static_cast<std::size_t>(tag)]->Name(),
              PageButtonSpecs[static_cast<std::size_t>(tag)].name);
  }
  // Panels are counted from 0 but named from 1, so slot 11 holds EQP12Grop. Slots past a row's
  // last panel are null, and the effect row ends after five.
  EXPECT_EQ(map.BandPanels[0][0], &Get("EQP1Grop"));
  EXPECT_EQ(map.BandPanels[0][11], &Get("EQP12Grop"));
  EXPECT_EQ(map.BandPanels[0][12], nullptr);
  EXPECT_EQ(map.BandPanels[1][4], &Get("EffEQGrop5"));
  EXPECT_EQ(map.BandPanels[1][5], nullptr);
  EXPECT_EQ(map.MusicInputButtons[3], &Get("RzRadioButton4"));
  EXPECT_EQ(window.values.CurrentEdit, &Get("MusFreEdit1"));
}

TEST_F(WindowTest, BuildSetsTheInitialDeviceImage) {
  // Fills the image with a value that no case expects. An expected 0 then proves that the build
  // wrote it, not that the word happened to be 0 already.
  for (auto& row : model.DeviceImage) row.fill(7);
  window.BuildMap();
  const struct {
    int channel, index, word;
  } cases[] = {{ChSystem, 38, 6},    {ChSystem, 14, 0}, {ChMusic, 3, 1},       {ChMusic, 17, 20},
               {ChMusic, 20, 20000}, {ChOut8, 17, 20},  {ChMic4, 20, 20000},   {ChEcho, 16, 20},
               {ChEcho, 19, 20000},  {ChReverb, 8, 20}, {ChReverb, 11, 20000}, {ChFactory, 17, 0},
               {ChEcho, 17, 0},      {ChOut1, 11, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(model.DeviceImage[c.channel][c.index], c.word) << c.channel << "/" << c.index;
}

TEST_F(ControlMapTest, OutputChannelTakesTheMusicEqControls) {
  const int before = TagOf("MusFreEdit10");
  BindSharedControls(window.map, model, ChOut3);
  // Only the channel part of the Tag changes: index 25 is the first band's frequency for music and
  // outputs alike, here 10 * 256 + 25 = 2585.
  EXPECT_EQ(TagOf("MusFreEdit1"), 10 * 256 + 25);
  EXPECT_EQ(TagOf("MusQEdit9"), 10 * 256 + 68);
  EXPECT_EQ(TagOf("MusFreEdit10"), before);  // outputs have nine bands
  EXPECT_EQ(map.Primary(ChOut3, 25), &Get("MusFreEdit1"));
  EXPECT_EQ(map.Secondary(ChOut3, 24), &Get("MusBypassCheck1"));
}

TEST_F(ControlMapTest, ReverbTakesTheEffectEqControlsOnlyWhenCurrent) {
  model.CurrentEqChannel = ChEcho;
  const auto before = AllTags();
  BindSharedControls(window.map, model, ChReverb);
  // With the echo current, binding the reverb must leave the Tags of the entire form alone, not
  // just those of the EQ controls.
  EXPECT_EQ(AllTags(), before);

  model.CurrentEqChannel = ChReverb;
  BindSharedControls(window.map, model, ChReverb);
  // The reverb's indexes lie eight below the echo's for the same control: 7 against 15 here, 16
  // against 24 for EchoFreEdit1.
  EXPECT_EQ(TagOf("EchoHPTypeBox"), 7 * 256 + 7);
  EXPECT_EQ(TagOf("EchoFreEdit1"), 7 * 256 + 16);
  EXPECT_EQ(TagOf("EchoBypassCheck1"), 7 * 256 + 15);
  EXPECT_EQ(TagOf("EchoEQAllpassBtn"), 7 * 256 + 14);
  EXPECT_EQ(map.Primary(ChReverb, 16), &Get("EchoFreEdit1"));
  // the echo's own rows are untouched, and binding the echo again gives its Tags back
  EXPECT_EQ(map.Primary(ChEcho, 24), &Get("EchoFreEdit1"));
  model.CurrentEqChannel = ChEcho;
  BindSharedControls(window.map, model, ChEcho);
  EXPECT_EQ(TagOf("EchoFreEdit1"), 6 * 256 + 24);
}

TEST_F(ControlMapTest, DiscoSceneBindsPowerExToTheDiscoMusicChannel) {
  model.Scene = 1;
  // PowerEX follows model.Scene and not the channel passed, so a call for the system channel is
  // enough to move it.
  BindSharedControls(window.map, model, ChSystem);
  // 2 * 256 + 5 = 517, where the Sing scene gives 3 * 256 + 5 = 773.
  EXPECT_EQ(TagOf("MusPowerGainBar"), 2 * 256 + 5);
  EXPECT_EQ(TagOf("MusPowerGainPane"), 2 * 256 + 5);
  EXPECT_EQ(TagOf("MusPowerFreBar"), 2 * 256 + 6);
  // The channel that loses PowerEX gets the placeholder back, so the controls are never bound to
  // both music channels at once.
  EXPECT_EQ(map.Primary(ChMusic, 5), map.Example);
  EXPECT_EQ(map.Primary(ChMusicDisco, 5), &Get("MusPowerGainBar"));
  EXPECT_EQ(map.Secondary(ChMusicDisco, 6), &Get("MusPowerFrePane"));
}

TEST_F(ControlMapTest, ChannelsOutsideTheTablesOnlyRebindPowerEx) {
  const auto before = AllTags();
  for (int channel : {-1, 18, AllChannels, 255}) BindSharedControls(window.map, model, channel);
  // PowerEX is bound again too, but the scene has not changed, so it receives the Tags it already
  // had.
  EXPECT_EQ(AllTags(), before);
}

}  // namespace
}  // namespace qv::test
