// The Sing/Disco and Manual/Auto buttons on the real window: the scene word, the music EQ
// channel swap and redraw, the button faces, the lock of automatic mode and the re-read of the
// device when manual mode is chosen online.
#include "link/link_probe.h"
#include "ui/channel_refresh.h"
#include "ui/modes_fixture.h"

namespace qv::test {
namespace {

constexpr int BandOneFrequency = 25;  // index of band 1's frequency in a music channel

class SceneTest : public ModesTest {
 protected:
  SceneTest() {
    model.DeviceImage[ChMusic][BandOneFrequency] = 1000;
    model.DeviceImage[ChMusicDisco][BandOneFrequency] = 2000;
    model.DeviceImage[ChOut1][EqStart[ChOut1] + 1] = 3000;
  }
};

TEST_F(SceneTest, SceneMovesTheMusicEqOnlyWhileMusicIsEdited) {
  struct Case {
    int channel, page;
    bool disco;
    int editedAfter;
    float drawnFrequency;  // band 1 of the channel the graph now shows
  } cases[] = {
      {ChMusic, 0, true, ChMusicDisco, 2000}, {ChMusicDisco, 0, false, ChMusic, 1000},
      {ChMusic, 0, false, ChMusic, 1000},     {ChOut1, 0, true, ChOut1, 3000},
      {ChOut1, 0, false, ChOut1, 3000},
  };
  for (const Case& c : cases) {
    model.CurrentEqChannel = c.channel;
    window.PageKey = c.channel * 256;
    model.DeviceImage[ChMusic][SceneWord] = c.disco ? 0 : 1;
    Get<BitmapButton>(c.disco ? "DiscoModeBtn" : "SingModeBtn").Click();

    EXPECT_EQ(model.DeviceImage[ChMusic][SceneWord], c.disco ? 1 : 0) << c.channel;
    EXPECT_EQ(model.Scene, c.disco ? 1 : 0);
    EXPECT_EQ(model.CurrentEqChannel, c.editedAfter) << c.channel << c.disco;
    EXPECT_EQ(window.graph.CurveSet()[0].frequency, c.drawnFrequency) << c.channel << c.disco;
    EXPECT_EQ(Get<BitmapButton>("DiscoModeBtn").Face(),
              c.disco ? ButtonFace::Down : ButtonFace::StayDown);
    EXPECT_EQ(Get<BitmapButton>("SingModeBtn").Face(),
              c.disco ? ButtonFace::StayDown : ButtonFace::Down);
  }
  EXPECT_EQ(Get<Edit>("MusFreEdit1").Text(), "3000Hz");  // the output's band, reloaded last
  EXPECT_TRUE(serial.writes.empty());                    // offline: stored only
}

TEST_F(SceneTest, DiscoReloadsTheMusicControlsFromTheDiscoChannel) {
  Get<BitmapButton>("DiscoModeBtn").Click();
  EXPECT_EQ(Get<Edit>("MusFreEdit1").Text(), "2000Hz");
  Get<BitmapButton>("SingModeBtn").Click();
  EXPECT_EQ(Get<Edit>("MusFreEdit1").Text(), "1000Hz");
}

TEST_F(SceneTest, OnlineTheSceneIsSentToTheDevice) {
  GoOnline();
  Get<BitmapButton>("DiscoModeBtn").Click();
  const auto frames = FramesTo(MakeCode(ChMusic, SceneWord));
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].command, CmdWrite);
  EXPECT_EQ(frames[0].value, 1);
}

TEST_F(ModesTest, ManualAndAutomaticMode) {
  struct Case {
    bool online, manual, nonChineseLocale;
    bool reread;       // link event 11: channels 3..17 read again
    bool told;         // the box before the re-read
    bool sceneUsable;  // the controls automatic mode locks
  } cases[] = {
      {false, false, true, false, false, false},
      {false, true, true, false, false, true},
      {true, false, true, false, false, false},
      {true, true, true, true, true, false},  // locked until the re-read's refresh
      {true, true, false, true, false, false},
  };
  for (const Case& c : cases) {
    serial.writes.clear();
    dialogs.Clear();
    Probe(link).LinkState = c.online ? LinkState::Online : LinkState::Offline;
    Probe(link).ReadyFlag = true;
    Probe(link).TransferIndex = 0;
    English(c.nonChineseLocale);
    ApplyManualMode(window, !c.manual);  // start from the other mode's lock
    Get<BitmapButton>(c.manual ? "ManulModeBtn" : "AutoModeBtn").Click();

    const std::string what =
        std::to_string(c.online) + std::to_string(c.manual) + std::to_string(c.nonChineseLocale);
    EXPECT_EQ(model.DeviceImage[ChMusic][ModeIndex], c.manual ? 1 : 0) << what;
    EXPECT_EQ(Get<BitmapButton>("ManulModeBtn").Face(),
              c.manual ? ButtonFace::Down : ButtonFace::Disabled)
        << what;
    EXPECT_EQ(Get<BitmapButton>("AutoModeBtn").Face(),
              c.manual ? ButtonFace::Disabled : ButtonFace::Down)
        << what;
    EXPECT_EQ(FramesTo(MakeCode(ChMusic, ModeIndex)).size(), c.online ? 1u : 0u) << what;
    EXPECT_EQ(Get("SingModeBtn").Enabled(), c.sceneUsable) << what;
    if (c.reread) {
      EXPECT_EQ(Probe(link).LinkState, LinkState::Found) << what;
      EXPECT_EQ(Probe(link).TransferIndex, ChMusic) << what;
      EXPECT_TRUE(linkWindow.Timer2->Enabled()) << what;
    } else {
      EXPECT_EQ(Probe(link).LinkState, c.online ? LinkState::Online : LinkState::Offline) << what;
    }
    ASSERT_EQ(dialogs.Shown.size(), c.told ? 1u : 0u) << what;
    if (c.told) {
      EXPECT_EQ(dialogs.Shown[0].text, "Manual mode: the data is read from the device again");
      EXPECT_EQ(dialogs.Shown[0].caption, "Confirm");
      EXPECT_EQ(dialogs.Shown[0].buttons, BoxButtons::Ok);
    }
    linkWindow.Timer2->SetEnabled(false);
  }
}

}  // namespace
}  // namespace qv::test
