// The window's first showing, the link buttons and the close request.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "handlers_fixture.h"
#include "link/link_probe.h"
#include "ui/form_texts.h"

namespace qv::test {
namespace {

// Adds nothing to HandlersWindow except a suite name. It does not call Show() itself, so each test
// decides when the window first appears, and the check of the state before that moment depends on
// it. CloseTest, below, shows the window in its constructor.
class LifecycleTest : public HandlersWindow {};

TEST_F(LifecycleTest, BeforeTheFirstShowingNothingRuns) {
  EXPECT_FALSE(window.WindowShown);
  EXPECT_FALSE(Get<TimerControl>("Timer1").Running());
  // 1 is Chinese; the first showing turns it to 0, English.
  EXPECT_EQ(window.UiLanguage, 1);
}

TEST_F(LifecycleTest, FirstShowingPreparesTheWindowInOrder) {
  int listed = 0;
  // The hook runs inside Show(), so its checks see the window half prepared. The counter, read
  // after Show(), proves that they ran, and ran once.
  lifecycle.RefreshPresetList = [&](const StorageSetup& s) {
    ++listed;
    // The folders exist and the window is in English before the list is made.
    EXPECT_TRUE(std::filesystem::is_directory(s.folders.PresetFolder));
    EXPECT_EQ(window.UiLanguage, 0);
    // Still false here but true after Show(): the flag is set only once the list has been made.
    EXPECT_FALSE(window.WindowShown);
  };
  Show();
  EXPECT_EQ(listed, 1);
  EXPECT_TRUE(window.WindowShown);
  EXPECT_EQ(form.Caption(), BaseCaption);
  EXPECT_EQ(lifecycle.Storage().folders.PresetFolder, folder.path() / "Mode" / "KModeFile");
  EXPECT_EQ(model.CurrentEqChannel, ChMusic);
  EXPECT_EQ(window.CurrentPage, 0);
  EXPECT_EQ(Get<BitmapButton>("MusPageBtn").Face(), ButtonFace::Down);
  EXPECT_TRUE(Get<TimerControl>("Timer1").Running());
  // The default EQ is loaded into the band edits.
  EXPECT_EQ(Get<Edit>("MusFreEdit1").Text(),
            std::to_string(model.ChannelValues[ChMusic][EqStart[ChMusic] + 1]) + "Hz");
  // Guards the comparison above, which a model left at zero could also pass, with "0Hz" on both
  // sides.
  EXPECT_NE(model.ChannelValues[ChMusic][EqStart[ChMusic] + 1], 0);
}

// nonChinese is the expected NonChineseLocale: 0 for zh_CN.UTF-8 and for zh_TW, so neither the
// region nor an encoding suffix matters, and 1 for the others, "C" included.
struct LocaleCase {
  const char* locale;
  int nonChinese;
};

class Locales : public LifecycleTest, public ::testing::WithParamInterface<LocaleCase> {};

TEST_P(Locales, DecideWhetherQuestionsAreAsked) {
  Show(GetParam().locale);
  EXPECT_EQ(window.NonChineseLocale, GetParam().nonChinese);
}

INSTANTIATE_TEST_SUITE_P(Names, Locales,
                         ::testing::Values(LocaleCase{"zh_CN.UTF-8", 0}, LocaleCase{"zh_TW", 0},
                                           LocaleCase{"en_US.UTF-8", 1}, LocaleCase{"de_DE", 1},
                                           LocaleCase{"C", 1}));

class CloseTest : public LifecycleTest {
 protected:
  // Opens a UART line but leaves LinkState alone, so a test that wants the online path must set it
  // itself.
  CloseTest() {
    Show();
    Probe(link).Transport = Transport::Uart;
    serial.open = true;
  }
};

TEST_F(CloseTest, OfflineSendsNothingAndQuits) {
  EXPECT_EQ(form.UserClose(), CloseAction::Quit);
  EXPECT_TRUE(serial.writes.empty());
}

TEST_F(CloseTest, OnlineSaysGoodbyeOnce) {
  Probe(link).LinkState = LinkState::Online;
  EXPECT_EQ(form.UserClose(), CloseAction::Quit);
  lifecycle.CloseRequest();  // a second request, e.g. a signal during the close
  ASSERT_EQ(serial.writes.size(), 1u);

  // The expected bytes are not spelled out. The probe sends LinkBye once more and the two frames
  // must match, which shows that the close sent that command.
  LinkProbe::SendLinkCommand(link, LinkBye);  // the same frame, for comparison
  ASSERT_EQ(serial.writes.size(), 2u);
  EXPECT_EQ(serial.writes[0], serial.writes[1]);
}

TEST_F(LifecycleTest, LinkButtonsConnectAndDisconnect) {
  Show();
  LinkWindow linkWindow{clock};
  LinkController controller{link, linkWindow};
  lifecycle.AttachLink(controller, linkWindow);
  Get<GlassButton>("LinkBtn").UserClick();
  // No device answers here, so the link window's Timer1 is the sign to watch: on after LinkBtn,
  // off again after UnLinkBtn.
  EXPECT_TRUE(linkWindow.Timer1->Enabled());
  Get<GlassButton>("UnLinkBtn").UserClick();
  EXPECT_FALSE(linkWindow.Timer1->Enabled());
}

}  // namespace
}  // namespace qv::test
