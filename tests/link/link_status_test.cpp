// The link label and the status window.
#include <gtest/gtest.h>

#include "link/link_probe.h"
#include "link/usb_access.h"
#include "link_fakes.h"

namespace qv::test {
namespace {

class LinkStatusTest : public ::testing::Test {
 protected:
  LinkStatusTest() {
    // A FakeTimer starts disabled, so the timers are switched on to make a later stop by the link
    // visible.
    for (FakeTimer* t : {&rig.timer1, &rig.timer2, &rig.holdTimer}) t->SetEnabled(true);
  }
  LinkRig rig;
};

TEST_F(LinkStatusTest, BusyShowsTheStatusWindowInTheCurrentLanguage) {
  struct Case {
    int language;
    const char* label;
    const char* sentence;
  };
  const Case cases[] = {
      {0, "Status:Connecting ...", WaitSentenceEnglish},
      {1, "状态:Connecting ...", WaitSentenceChinese},
  };
  for (const auto& c : cases) {
    LinkRig r;
    r.ui.language = c.language;
    // The second argument selects the kind of status: in these tests 0 is off-line, 1 found, 2
    // busy and 3 done. The text and the percentage follow.
    LinkProbe::ShowLinkStatus(r.link, 2, "Connecting ...", 0);
    ASSERT_EQ(r.ui.statusCalls.size(), 1u);
    const StatusWindowModel& s = r.ui.statusCalls[0];
    // The prefix of the label is translated, while the text given by the caller passes through
    // unchanged in both languages. The link label gets that text without the prefix.
    EXPECT_EQ(s.label, c.label);
    EXPECT_EQ(s.waitSentence, c.sentence);
    EXPECT_EQ(s.percent, 0);
    EXPECT_TRUE(s.visible);
    EXPECT_EQ(s.caption, "Device Status");
    EXPECT_EQ(r.ui.linkLabel.Caption(), "Connecting ...");
    EXPECT_EQ(r.ui.colour, LinkColourBusy);
  }
}

TEST_F(LinkStatusTest, OfflineAndFoundIgnoreTheirText) {
  struct Case {
    int kind;
    int language;
    const char* caption;
    Rgb colour;
    LinkState state;
    bool timersOn;
  };
  // Off-line and found share one caption per language, so the colour, the link state and the
  // timers are what tells them apart: kind 0 stops all three timers and kind 1 leaves them
  // running.
  const Case cases[] = {
      {0, 0, "OffLine", LinkColourOffline, LinkState::Offline, false},
      {0, 1, "离线模式", LinkColourOffline, LinkState::Offline, false},
      {1, 0, "OffLine", LinkColourFound, LinkState::Found, true},
      {1, 1, "离线模式", LinkColourFound, LinkState::Found, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " language " << c.language);
    LinkRig r;
    for (FakeTimer* t : {&r.timer1, &r.timer2, &r.holdTimer}) t->SetEnabled(true);
    r.ui.language = c.language;
    // The state and the progress start at values that no case expects, so a call that left either
    // untouched would fail.
    Probe(r.link).LinkState = LinkState::Online;
    Probe(r.link).SaveProgress = 60;
    LinkProbe::ShowLinkStatus(r.link, c.kind, "ignored", 50);
    EXPECT_EQ(r.ui.linkLabel.Caption(), c.caption);
    EXPECT_EQ(r.ui.colour, c.colour);
    EXPECT_EQ(Probe(r.link).LinkState, c.state);
    EXPECT_EQ(Probe(r.link).SaveProgress, 0);
    // Neither kind reaches the status window, although a percentage of 50 was passed.
    EXPECT_TRUE(r.ui.statusCalls.empty());
    for (FakeTimer* t : {&r.timer1, &r.timer2, &r.holdTimer}) EXPECT_EQ(t->Enabled(), c.timersOn);
  }
}

TEST_F(LinkStatusTest, DoneHidesTheWindowAndFailuresLeaveIt) {
  LinkProbe::ShowLinkStatus(rig.link, 2, "Downloading...", 41);
  LinkProbe::ShowLinkStatus(rig.link, 0, "", 0);
  // Going off-line while the window is up changes neither its visibility nor its percentage, so
  // the window still shows how far the download got.
  EXPECT_TRUE(Probe(rig.link).Status.visible);
  EXPECT_EQ(Probe(rig.link).Status.percent, 41);

  Probe(rig.link).SaveProgress = 30;
  LinkProbe::ShowLinkStatus(rig.link, 3, "The device is connected", 106);
  // The busy call and the done call make two; the off-line call between them added none.
  ASSERT_EQ(rig.ui.statusCalls.size(), 2u);
  EXPECT_FALSE(rig.ui.statusCalls[1].visible);
  EXPECT_EQ(rig.ui.statusCalls[1].percent, 106);
  EXPECT_EQ(rig.ui.linkLabel.Caption(), "The device is connected");
  EXPECT_EQ(rig.ui.colour, LinkColourOnline);
  EXPECT_EQ(Probe(rig.link).SaveProgress, 0);
}

// The plain messages of the link's notices follow the interface language, whatever the locale.
TEST_F(LinkStatusTest, MessagesFollowTheInterfaceLanguage) {
  struct Case {
    LinkNotice notice;
    const char* english;
    const char* chinese;
  };
  const Case cases[] = {
      {LinkNotice::Disconnected, "Device Disconnected!", "已断开连接!"},
      {LinkNotice::ChangesSent, "Successful change!", "更改成功!"},
      {LinkNotice::UsbAccessDenied, UsbAccessDeniedEnglish, UsbAccessDeniedChinese},
  };
  for (const Case& c : cases) {
    // The locale is varied to show that it has no influence: both rounds expect the same pair of
    // texts.
    for (int locale : {0, 1}) {
      // One rig serves all the rounds, so the dialogs are emptied before each to keep the count at
      // two.
      rig.dialogs.Clear();
      rig.ui.nonChineseLocale = locale;
      rig.ui.language = 0;
      // Called directly on the messages observer, so no link event is needed; the language is read
      // at the time of this call, which is why switching it in between gives the other text.
      rig.messages.LinkNoticed(c.notice);
      rig.ui.language = 1;
      rig.messages.LinkNoticed(c.notice);
      EXPECT_EQ(rig.dialogs.Texts(), (std::vector<std::string>{c.english, c.chinese}));
      ASSERT_EQ(rig.dialogs.Shown.size(), 2u);
      // These appear as plain messages, not as message boxes.
      EXPECT_FALSE(rig.dialogs.Shown[0].isBox);
    }
  }
}

}  // namespace
}  // namespace qv::test
