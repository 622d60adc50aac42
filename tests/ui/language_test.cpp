// The language switch: exchanged captions and Hints, the fixed texts, the band
// type boxes.
#include "ui/language.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "handlers_fixture.h"

namespace qv::test {
namespace {

// Everything the switch may touch, for every control of the window.
struct TextState {
  // The name takes part in the comparison and also labels the control in a failure message.
  std::string name, caption, hint;
  std::vector<std::string> items;
  // Stays -1, with an empty item list, for a control that is not a ComboBox, so these two fields
  // never make such a control differ.
  int itemIndex = -1;
  int tag = 0;
  // Compares member by member, so a field added here joins every snapshot comparison by itself.
  friend bool operator==(const TextState &, const TextState &) = default;
};

class LanguageTest : public HandlersWindow {
 protected:
  // The first showing already switches to English, so every test of this class starts there and
  // the first Toggle() goes to Chinese.
  LanguageTest() { Show(); }

  // Lists the controls in the order of form.Controls(). Two snapshots are compared by position, so
  // they match only while that order stays the same.
  std::vector<TextState> Snapshot() {
    std::vector<TextState> all;
    for (Control *c : form.Controls()) {
      // The values are given by position: name, caption, hint, items, itemIndex, tag. A field
      // inserted in TextState needs its place here too.
      TextState s{c->Name(), c->Caption(), c->Hint(), {}, -1, c->Tag()};
      if (auto *box = As<ComboBox>(c)) {
        s.items = box->Items();
        s.itemIndex = box->ItemIndex();
      }
      all.push_back(s);
    }
    return all;
  }
  // Clicks the language button instead of calling ApplyLanguage, so the button's handler is tested
  // as well. Two calls return to the language before.
  void Toggle() { Get<GlassButton>("AdvGlassButton2").UserClick(); }
};

TEST_F(LanguageTest, FirstShowingSwitchesToEnglish) {
  EXPECT_EQ(window.UiLanguage, LanguageEnglish);
  EXPECT_EQ(Get("AdvGlassButton2").Tag(), LanguageEnglish);
  EXPECT_TRUE(Get("AdvGlassButton2").Visible());
}

TEST_F(LanguageTest, SameLanguageChangesNothing) {
  const std::vector<TextState> before = Snapshot();
  // Captions are exchanged with Hints, so a second exchange for the language already shown would
  // bring back the other one. The call must therefore do nothing when the language is the current
  // one.
  ApplyLanguage(window, LanguageEnglish);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(LanguageTest, SwitchingTwiceRestoresEveryCaptionAndHint) {
  // Leaves the music page, so the round trip also covers the texts of an output channel.
  Press("OutPageBtn3");
  const std::vector<TextState> english = Snapshot();
  Toggle();
  EXPECT_EQ(window.UiLanguage, LanguageChinese);
  const std::vector<TextState> chinese = Snapshot();
  // Without this check a Toggle() that did nothing would pass the round trip.
  EXPECT_NE(chinese, english);
  Toggle();
  EXPECT_EQ(window.UiLanguage, LanguageEnglish);
  const std::vector<TextState> back = Snapshot();
  // Must stop the test on a mismatch, because the loop uses one index for both lists.
  ASSERT_EQ(back.size(), english.size());
  for (std::size_t i = 0; i < back.size(); ++i) EXPECT_EQ(back[i], english[i]) << back[i].name;
}

// One control with its caption in each language.
struct Texts {
  const char *control;
  const char *chinese;
  const char *english;
};

class LanguageTexts : public LanguageTest, public ::testing::WithParamInterface<Texts> {};

TEST_P(LanguageTexts, CaptionFollowsTheLanguage) {
  const Texts &t = GetParam();
  EXPECT_EQ(Get(t.control).Caption(), t.english);
  Toggle();
  EXPECT_EQ(Get(t.control).Caption(), t.chinese);
  Toggle();
  // The third check catches a text that is set for Chinese but not put back for English.
  EXPECT_EQ(Get(t.control).Caption(), t.english);
}

// The control's name becomes the test's name. GoogleTest needs these to be unique and made of
// letters, digits and underscores, so a control can be listed only once.
INSTANTIATE_TEST_SUITE_P(
    Controls, LanguageTexts,
    ::testing::Values(
        // page buttons and the other fixed texts
        Texts{"MusPageBtn", "音 乐", "Music"}, Texts{"MicPageBtn", "话 筒", "MIC"},
        Texts{"EffPageBtn", "效 果", "Effect"}, Texts{"MixerPageBtn", "混 合", "Mixer"},
        Texts{"OutPageBtn4", "输出4", "CH4"}, Texts{"SysPageBtn1", "系 统", "System"},
        Texts{"FactoryPagBtn", "工 厂", "Factory"}, Texts{"OutPageBtn8", "输出8", "CH8"},
        Texts{"EQResetBtn", "EQ重置", "EQ Reset"}, Texts{"MusEQAllPassBtn", "EQ直通", "EQ Bypass"},
        Texts{"EchoEQAllpassBtn", "EQ直通", "EQ Bypass"}, Texts{"SingModeBtn", "唱歌", "Sing"},
        Texts{"DiscoModeBtn", "热舞", "Disco"}, Texts{"AutoModeBtn", "自动", "Auto"},
        Texts{"ManulModeBtn", "手动", "Manual"}, Texts{"LinkBtn", "联机", "Link"},
        // exchanged with the Hint: labels and glass buttons
        Texts{"LinkLabel", "设备未连接", "Device is not connected"},
        Texts{"RzLabel107", "的", "'s "}, Texts{"RzLabel113", "中？", " ?"},
        // the language button names the language it switches to
        Texts{"AdvGlassButton2", "En", "Cn"}, Texts{"UnLinkBtn", "断开", "Disconnect"},
        Texts{"CopyFormBtn", "其它功能", "More"},
        // the mute switches read in both languages
        Texts{"Chn1MuteBtn", "静音", "MUTE"}, Texts{"Chn8MuteBtn", "静音", "MUTE"},
        // the channel caption
        Texts{"EQFormLabel", "音 乐", "Music"},
        Texts{"CurChnLabel", "[ 当前通道:音 乐 ]", "[ Current CH:Music ]"}),
    [](const auto &info) { return std::string(info.param.control); });

TEST_F(LanguageTest, SwitchesKeepTheirOneDigitCaption) {
  for (const char *name : {"MusPhaseBtn", "EchoDirectPhaseBtn"}) {
    const std::string caption = Get(name).Caption();
    Toggle();
    EXPECT_EQ(Get(name).Caption(), caption) << name;
    // Back to English before the next control's caption is read.
    Toggle();
  }
}

TEST_F(LanguageTest, BandTypeBoxesKeepTheirItem) {
  auto &music = Get<ComboBox>("MusModeBox3");
  auto &echo = Get<ComboBox>("EchoModeBox5");
  // Items other than 0 are chosen on purpose: refilling a list could drop the choice to the first
  // item or to none, and with item 0 the first of these would go unseen.
  music.SetItemIndex(2);
  echo.SetItemIndex(1);
  Toggle();
  EXPECT_EQ(music.Items(), (std::vector<std::string>{"参量均衡", "低棚架", "高棚架"}));
  EXPECT_EQ(music.ItemIndex(), 2);
  EXPECT_EQ(echo.ItemIndex(), 1);
  Toggle();
  EXPECT_EQ(music.Items(), (std::vector<std::string>{"Parametric", "Low Shelf", "High Shelf"}));
  EXPECT_EQ(music.ItemIndex(), 2);
  EXPECT_EQ(echo.ItemIndex(), 1);
}

TEST_F(LanguageTest, WordItemsFollowTheLanguageAndKeepTheirItem) {
  struct Case {
    const char *box;
    std::vector<std::string> chinese, english;
  };
  // The boxes whose items are words. Both lists of a box keep the same order, so an index means
  // the same choice in either language.
  const Case cases[] = {
      {"EchoATypeBox", {"单回声", "立体声回声"}, {"Single echo", "Stereo echo"}},
      {"SysEchoIOBox", {"零增益", "增益"}, {"No gain", "Gain"}},
      {"SysRvbIOBox", {"零增益", "增益"}, {"No gain", "Gain"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.box);
    auto &box = Get<ComboBox>(c.box);
    EXPECT_EQ(box.Items(), c.english);  // the window starts in English
    // Again not item 0, so that a choice reset by the refill would show.
    box.SetItemIndex(1);
    Toggle();
    EXPECT_EQ(box.Items(), c.chinese);
    EXPECT_EQ(box.ItemIndex(), 1);
    Toggle();
    EXPECT_EQ(box.Items(), c.english);
    EXPECT_EQ(box.ItemIndex(), 1);
  }
}

TEST_F(LanguageTest, StatusWindowWaitSentenceFollowsAfterTheFirstShowing) {
  Toggle();
  EXPECT_EQ(ui.Status().waitSentence, WaitSentenceChinese);
  Toggle();
  EXPECT_EQ(ui.Status().waitSentence, WaitSentenceEnglish);
}

}  // namespace
}  // namespace qv::test
