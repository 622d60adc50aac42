// The EQ bypass and reset buttons on the real window: the toggled state and "EQ PASS", the mode
// lock of automatic mode, and the reset's question on a non-Chinese locale.
#include <gtest/gtest.h>

#include <string>

#include "eq_edit_fixture.h"

namespace qv::test {
namespace {

// Clicks the bypass and reset buttons on the real window and follows each click to the button's
// hint and face, the bypass flag of the channel, the "EQ PASS" label and the frames sent. The page
// selected decides which channel a click acts on. Manual or automatic mode then decides whether
// the click acts at all on the music channel, and the locale whether a reset asks first. The sent
// list is cleared just before the click under test, so that frames from the setup are not counted.
class EqButtonsTest : public EqEditTest {
 protected:
  // Sets both the word and the value of the mode parameter, so the two cannot disagree about the
  // mode.
  void SetManual(bool manual) {
    model.SetWord(ManualModeCode, manual ? 1 : 0);
    model.SetValue(ManualModeCode, manual ? 1 : 0);
  }
  bool PassShown() { return Get("EQPassLabel").Visible(); }
};

TEST_F(EqButtonsTest, BypassTogglesSendsAndShowsEqPass) {
  auto& button = Get<BitmapButton>("MusEQAllPassBtn");
  const ParamCode code = MakeCode(ChMusic, 23);
  // The order matters: bypass starts off, so the first click gives 1 and the second gives 0.
  for (int value : {1, 0}) {
    SCOPED_TRACE(value);
    tcp.sent.clear();
    button.UserClick();
    // The button keeps its state in the hint as text, "1" for bypassed and "0" for not.
    EXPECT_EQ(button.Hint(), std::to_string(value));
    EXPECT_EQ(button.Face(), value ? ButtonFace::Down : ButtonFace::Up);
    EXPECT_EQ(window.eqEdit.EqBypassFlags[ChMusic], value);
    EXPECT_EQ(SentFrames(), (Sent{{code, value}}));
    EXPECT_EQ(PassShown(), value == 1);
    // The label exists twice, on the form and in the graph's scene, and both must follow the flag.
    EXPECT_EQ(window.graph.Scene().passLabel.visible, value == 1);
  }
}

TEST_F(EqButtonsTest, EffectPageBypassUncoversTheEchoButton) {
  Select("EffPageBtn");
  Select("RvbEQBtn");
  auto& echo = Get<BitmapButton>("EchoEQAllpassBtn");
  echo.UserClick();
  EXPECT_FALSE(Get("MusEQAllPassBtn").Visible());
  // One button serves both echo and reverb, so its Tag has to be resolved against the model to
  // give the code that is sent.
  EXPECT_EQ(SentFrames(), (Sent{{ResolveCode(model, echo.Tag()), 1}}));
  EXPECT_EQ(ChannelOf(SentFrames().at(0).code), ChReverb);
  EXPECT_EQ(window.eqEdit.EqBypassFlags[ChReverb], 1);
  EXPECT_EQ(window.eqEdit.EqBypassFlags[ChEcho], 0);
  EXPECT_TRUE(PassShown());
}

TEST_F(EqButtonsTest, RefreshRestoresTheBypassEvenInAutomaticMode) {
  model.SetWord(MakeCode(ChMusic, 23), 1);
  // Automatic mode would stop a click on this button, but a refresh shows the device's state and
  // is not held back by the lock.
  SetManual(false);
  RefreshChannel(window, ChMusic);
  EXPECT_EQ(window.eqEdit.EqBypassFlags[ChMusic], 1);
  EXPECT_EQ(Get("MusEQAllPassBtn").Hint(), "1");
  EXPECT_TRUE(PassShown());
  // Restoring a state read from the device must not send it back.
  EXPECT_TRUE(SentFrames().empty());
}

struct LockCase {
  const char* pageButton;
  int channel;
  bool manual;
  bool acts;
};

TEST_F(EqButtonsTest, AutomaticModeLocksBothButtonsForTheMusicChannels) {
  const LockCase cases[] = {
      {"MusPageBtn", ChMusic, false, false},
      {"MusPageBtn", ChMusic, true, true},
      {"MicPageBtn", ChMic1, false, true},
      {"OutPageBtn1", ChOut1, false, true},
  };
  for (const LockCase& c : cases) {
    SCOPED_TRACE(c.channel * 10 + c.manual);
    // Every row selects its page in manual mode; the mode under test is set only afterwards.
    SetManual(true);
    Select(c.pageButton);
    ASSERT_EQ(model.CurrentEqChannel, c.channel);
    SetManual(c.manual);
    // On this locale a reset asks first, so the number of dialogs shows whether the click got past
    // the lock.
    window.NonChineseLocale = 1;
    dialogs.Clear();
    tcp.sent.clear();

    Get<BitmapButton>("MusEQAllPassBtn").UserClick();
    EXPECT_EQ(window.eqEdit.EqBypassFlags[static_cast<std::size_t>(c.channel)], c.acts ? 1 : 0);
    EXPECT_EQ(SentFrames().size(), c.acts ? 1u : 0u);

    // Answering No keeps the EQ values unchanged from row to row.
    dialogs.Answer(BoxAnswer::No);
    Get<BitmapButton>("EQResetBtn").UserClick();
    EXPECT_EQ(dialogs.Shown.size(), c.acts ? 1u : 0u) << "the reset asks only when it may act";
    Get<BitmapButton>("MusEQAllPassBtn").UserClick();  // back to no bypass
  }
}

struct ResetCase {
  int nonChineseLocale;
  int language;
  BoxAnswer answer;
  const char* question;  // nullptr: no question
  bool resets;
};

TEST_F(EqButtonsTest, ResetAsksOnANonChineseLocaleAndShowsTheNewValues) {
  // In the last row the prepared No is never used: without a question the reset goes ahead.
  const ResetCase cases[] = {
      {1, 0, BoxAnswer::Yes, "Reset all EQ parameters?", true},
      {1, 1, BoxAnswer::No, "重置所有EQ参数?", false},
      {0, 0, BoxAnswer::No, nullptr, true},
  };
  for (const ResetCase& c : cases) {
    SCOPED_TRACE(c.nonChineseLocale * 10 + c.language);
    // Starts each row from the defaults, so that a gain left by the row before cannot pass for a
    // reset.
    ResetEq(model, ChMusic);
    const int defaultGain = model.Value(Band(1, 2));
    Edit& gain = Get<Edit>("MusGainEdit2");
    gain.UserClick();
    gain.UserSetText("");
    Type(gain, "6");
    gain.UserKeyPress(CharEnter);
    ASSERT_EQ(gain.Text(), "6.0dB");
    window.NonChineseLocale = c.nonChineseLocale;
    window.UiLanguage = c.language;
    dialogs.Clear();
    dialogs.Answer(c.answer);
    // Typing the gain sent frames of its own; only those of the reset are to be counted.
    tcp.sent.clear();

    Get<BitmapButton>("EQResetBtn").UserClick();
    if (c.question) {
      ASSERT_EQ(dialogs.Shown.size(), 1u);
      EXPECT_EQ(dialogs.Shown[0].text, c.question);
      EXPECT_EQ(dialogs.Shown[0].caption, "Confirm");
      EXPECT_EQ(dialogs.Shown[0].buttons, BoxButtons::YesNo);
    } else {
      EXPECT_TRUE(dialogs.Shown.empty());
    }
    // Gain is stored as (dB + 30) * 5, so the 6 dB typed above is 180 and 0 dB is 150.
    EXPECT_EQ(model.Value(Band(1, 2)), c.resets ? defaultGain : 180);
    EXPECT_EQ(gain.Text(), c.resets ? "0.0dB" : "6.0dB");
    EXPECT_EQ(&CurrentEdit(), &gain) << "the current edit stays selected";
    // A reset sends one frame for each field of each band, and a refused one sends none.
    EXPECT_EQ(SentFrames().size(),
              c.resets ? static_cast<std::size_t>(BandCount[ChMusic] * BandFields) : 0u);
  }
}

}  // namespace
}  // namespace qv::test
