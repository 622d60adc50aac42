// Page and channel selection, the choice buttons, the Copy sub-page and the first showing.
#include "ui/navigation.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "handlers_fixture.h"

namespace qv::test {
namespace {

// Each test starts from a window already shown, on the music page and in English. Tests set words
// of DeviceImage or flags first and press a button afterwards, since the press is what reads them
// and rearranges the window.
class NavigationTest : public HandlersWindow {
 protected:
  NavigationTest() { Show(); }
  bool Visible(const std::string& name) { return Get(name).Visible(); }
  // Sub-pages seen in these tests: 0 for music, 1 for the microphones and 2 to 9 for outputs 1 to
  // 8. CopySubPage lies outside the channels' own pages.
  int SubPage() { return Get<PageControl>("InOutFunChnPageControl").ActivePageIndex(); }
};

// One page button and the window it must produce. label only names the test.
struct PageCase {
  const char* label;
  const char* button;
  int scene;  // DeviceImage[ChMusic][4]
  int channel;
  int page;
  // Checked on page 0 only; the 0 given for Effect and System is not used.
  int subPage;
  bool twelveBands;
  bool outputGroups;
  bool micGroups;
  bool scenes;
  const char* caption;  // EQFormLabel, in English
};

class PageSelection : public NavigationTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(PageSelection, ArrangesTheWindowForTheChannel) {
  const PageCase& c = GetParam();
  // Set before the press, because the Music button picks its channel from this word: 0 gives
  // ChMusic, 1 gives ChMusicDisco.
  model.DeviceImage[ChMusic][4] = c.scene;
  Press(c.button);

  EXPECT_EQ(model.CurrentEqChannel, c.channel);
  EXPECT_EQ(window.CurrentPage, c.page);
  EXPECT_EQ(Get<PageControl>("MainPageControl").ActivePageIndex(), c.page);
  // The channel sits above the low byte and the button's Tag in it: channel 2 with tag 5 would
  // give 2 * 256 + 5 = 517.
  EXPECT_EQ(window.PageKey, c.channel * 256 + Get(c.button).Tag());
  EXPECT_EQ(Visible("EQAdvPanel"), c.page <= 1);
  // The sub-pages and group boxes are checked only for page 0, which the music, microphone and
  // output channels share.
  if (c.page == 0) {
    EXPECT_EQ(SubPage(), c.subPage);
    EXPECT_EQ(Get("InOutFunChnPageControl").Hint(), std::to_string(c.subPage));
    EXPECT_EQ(Visible("ChnGroupBox"), c.outputGroups);
    EXPECT_EQ(Visible("MicGroupBox"), c.micGroups);
    EXPECT_EQ(Visible("MicInGroupBox"), c.micGroups);
    // Copying is offered for outputs and microphones, not for music.
    EXPECT_EQ(Visible("CopyFormBtn"), c.outputGroups || c.micGroups);
    EXPECT_EQ(Visible("SingDiscoGropPane"), c.scenes);
    for (const char* group : {"EQP10Grop", "EQP11Grop", "EQP12Grop"})
      EXPECT_EQ(Visible(group), c.twelveBands) << group;
    // Group 9 stays visible for every channel of this page; only groups 10 to 12 come and go.
    EXPECT_TRUE(Visible("EQP9Grop"));
  }
  EXPECT_EQ(Get("EQFormLabel").Caption(), c.caption);
  // Exactly one page button is down; a button left down from the page before would fail here.
  for (BitmapButton* b : window.map.PageButtons)
    EXPECT_EQ(b->Face(), b->Name() == c.button ? ButtonFace::Down : ButtonFace::Up) << b->Name();
  EXPECT_TRUE(Get<TimerControl>("Timer1").Running());
}

INSTANTIATE_TEST_SUITE_P(
    Channels, PageSelection,
    ::testing::Values(
        PageCase{"MusicSing", "MusPageBtn", 0, ChMusic, 0, 0, true, false, false, true, "Music"},
        PageCase{"MusicDisco", "MusPageBtn", 1, ChMusicDisco, 0, 0, true, false, false, true,
                 "Music"},
        PageCase{"Mic", "MicPageBtn", 0, ChMic1, 0, 1, true, false, true, false, "MIC-1"},
        PageCase{"Output1", "OutPageBtn1", 0, ChOut1, 0, 2, false, true, false, true,
                 "CH1(Group-1)"},
        PageCase{"Output8", "OutPageBtn8", 0, ChOut8, 0, 9, false, true, false, true,
                 "CH8(Group-1)"},
        PageCase{"Effect", "EffPageBtn", 0, ChEcho, 1, 0, false, false, false, false, "Effect"},
        PageCase{"System", "SysPageBtn1", 0, ChSystem, 3, 0, false, false, false, false, "System"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(NavigationTest, OutputCaptionNamesItsGroupPlusOne) {
  // The stored group counts from 0 and the caption from 1, so 2 reads "Group-3".
  model.DeviceImage[ChOut3][OutGroupIndex] = 2;
  Press("OutPageBtn3");
  EXPECT_EQ(Get("EQFormLabel").Caption(), "CH3(Group-3)");
  EXPECT_EQ(Get("CurChnLabel").Caption(), "[ Current CH:CH3(Group-3) ]");
}

TEST_F(NavigationTest, MicrophoneChoiceIsRememberedByThePageButton) {
  Press("MicPageBtn");
  Get<GlassButton>("MicCBtn").UserClick();
  // The page button's Hint carries the choice, which has to outlast a visit to another page.
  EXPECT_EQ(Get("MicPageBtn").Hint(), "16");
  EXPECT_EQ(model.CurrentEqChannel, ChMic3);
  EXPECT_EQ(Get("EQFormLabel").Caption(), "MIC-3");

  Press("SysPageBtn1");
  Press("MicPageBtn");
  EXPECT_EQ(model.CurrentEqChannel, ChMic3);
  EXPECT_EQ(Get("MicCBtn").BackColour(), std::optional<Rgb>(ChosenButtonColour));
  // No value means that no colour is set, so a button that lost the choice must have its colour
  // taken away.
  for (const char* other : {"MicABtn", "MicBBtn", "MicDBtn"})
    EXPECT_EQ(Get(other).BackColour(), std::nullopt) << other;
}

TEST_F(NavigationTest, EffectChoiceSelectsReverbOrEcho) {
  Press("EffPageBtn");
  Get<GlassButton>("RvbEQBtn").UserClick();
  EXPECT_EQ(Get("EffPageBtn").Hint(), "7");
  EXPECT_EQ(model.CurrentEqChannel, ChReverb);
  EXPECT_EQ(Get("RvbEQBtn").BackColour(), std::optional<Rgb>(ChosenButtonColour));
  EXPECT_EQ(Get("EchoEQBtn").BackColour(), std::nullopt);

  Get<GlassButton>("EchoEQBtn").UserClick();
  EXPECT_EQ(model.CurrentEqChannel, ChEcho);
  EXPECT_EQ(Get("EchoEQBtn").BackColour(), std::optional<Rgb>(ChosenButtonColour));
}

TEST_F(NavigationTest, SelectingAnEqPageSelectsTheFirstBandFrequency) {
  // Cleared first, so that it is this press and not the first showing that sets it.
  window.eqEdit.BandEditSelected = false;
  Press("OutPageBtn2");
  EXPECT_TRUE(window.eqEdit.BandEditSelected);
  ASSERT_NE(window.values.CurrentEdit, nullptr);
  EXPECT_EQ(window.values.CurrentEdit->Name(), "MusFreEdit1");
  // Outputs use the same edit as music, so its Tag must be rebound to the new channel: band 0,
  // field 1, the frequency.
  EXPECT_EQ(window.values.CurrentEdit->Tag(), BandField(ChOut2, 0, 1));
}

TEST_F(NavigationTest, SystemPageHidesTheGraphAndSelectsNoBand) {
  // Example serves as a marker: if the press selected any band edit, the pointer would change.
  window.values.CurrentEdit = window.map.Example;
  window.eqEdit.BandEditSelected = false;
  Press("SysPageBtn1");
  EXPECT_FALSE(Visible("EQAdvPanel"));
  EXPECT_FALSE(window.eqEdit.BandEditSelected);
  EXPECT_EQ(window.values.CurrentEdit, window.map.Example);
}

TEST_F(NavigationTest, LockedMusicEqRedrawsInsteadOfSelecting) {
  // Must be in place before the press, which reads it to decide whether the music EQ is locked.
  model.DeviceImage[ChMusic][3] = 0;  // automatic: the device owns the music EQ
  window.eqEdit.BandEditSelected = false;
  Press("MusPageBtn");
  EXPECT_FALSE(Get("EQGropPanel").Enabled());
  EXPECT_FALSE(window.eqEdit.BandEditSelected);
  // With nothing selected, the visible EP1 is the sign that the graph was drawn.
  EXPECT_TRUE(Visible("EP1"));
}

TEST_F(NavigationTest, CopySubPageTogglesBackToTheChannelSubPage) {
  Press("OutPageBtn2");
  ASSERT_EQ(SubPage(), 3);
  auto& copy = Get<GlassButton>("CopyFormBtn");
  copy.UserClick();
  EXPECT_EQ(SubPage(), CopySubPage);
  copy.UserClick();
  EXPECT_EQ(SubPage(), 3);

  // AdvGlassButton17 also leaves the Copy sub-page, as a second click on CopyFormBtn does.
  copy.UserClick();
  Get<GlassButton>("AdvGlassButton17").UserClick();
  EXPECT_EQ(SubPage(), 3);

  // From a microphone the way back leads to sub-page 1, so the return follows the channel and is
  // not a fixed page.
  Press("MicPageBtn");
  copy.UserClick();
  EXPECT_EQ(SubPage(), CopySubPage);
  Get<GlassButton>("AdvGlassButton19").UserClick();
  EXPECT_EQ(SubPage(), 1);
}

TEST_F(NavigationTest, HiddenPageButtonsKeepTheirBehaviour) {
  EXPECT_FALSE(Visible("MixerPageBtn"));
  EXPECT_FALSE(Visible("FactoryPagBtn"));
  // The click is sent straight to the button, which still runs its handler while hidden.
  Get<BitmapButton>("FactoryPagBtn").Click();
  EXPECT_EQ(window.CurrentPage, 4);
  EXPECT_EQ(model.CurrentEqChannel, ChFactory);
  EXPECT_FALSE(Visible("EQAdvPanel"));
}

}  // namespace
}  // namespace qv::test
