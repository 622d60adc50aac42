// Link events while connected and around it: disconnect, write-all, refresh, load and save
// waits, model mismatch, and the messages of events 3, 9 and 10 per language and locale.
#include <gtest/gtest.h>

#include "controller_fakes.h"
#include "link/link_probe.h"

namespace qv::test {
namespace {

// Drives the controller with link events and compares the frames the fake device received, the
// link state, the timers and the texts shown. The fixture brings a rig online and marks the frame
// log, so its tests see just the traffic they cause. In these flows Timer2 runs the block
// transfers, while HoldTimer paces the keep-alives and the load and save waits, and the state
// falls to Found until the work is done. The tests outside the fixture build their own rig, since
// they need a link that is offline, refused or set by hand.
class OnlineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.Create();
    // A fatal failure in SetUp makes googletest skip the test body, so no test runs on a link that
    // never came up.
    ASSERT_TRUE(rig.RunUntilOnline());
    rig.HoldTicks(7);  // idle online for a moment
    // Taken after the idle ticks, so the hello, the first download and the early keep-alives stay
    // out of Since.
    mark = rig.device.frames.size();
  }
  std::vector<DeviceFrame> Since() const {
    return {rig.device.frames.begin() + static_cast<long>(mark), rig.device.frames.end()};
  }
  // The frames since the mark that are not keep-alives.
  std::vector<DeviceFrame> Work() const {
    std::vector<DeviceFrame> out;
    for (const auto& f : Since())
      if (!(f.address == RegLinkCommand && f.value == KeepAlive)) out.push_back(f);
    return out;
  }
  ControllerRig rig;
  // An index stays valid while the frame log grows, where an iterator might not. The log must not
  // be cleared after SetUp, or Since would start past its end.
  std::size_t mark = 0;
};

TEST_F(OnlineTest, DisconnectSaysGoodbyeAndDrops) {
  rig.controller->UnlinkbtnClick();
  const auto sent = Since();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].value, LinkBye);
  // A disconnect goes back one step, to Found, and not to Offline as a model mismatch does.
  EXPECT_EQ(Probe(rig.link).LinkState, LinkState::Found);
  EXPECT_EQ(rig.dialogs.Texts(), std::vector<std::string>{"Device Disconnected!"});
  for (const auto* t : {&rig.window.Timer1, &rig.window.Timer2, &rig.window.HoldTimer})
    EXPECT_FALSE((*t)->Enabled());
}

TEST_F(OnlineTest, MainWindowCloseSendsOneGoodbye) {
  rig.controller->MainFormCloseQuery();
  EXPECT_EQ(rig.device.CountLinkCommands(LinkBye), 1);
}

TEST_F(OnlineTest, RefreshReadsChannelsThreeToSeventeen) {
  // Drops what connecting has recorded, because the whole list is compared at the end.
  rig.ui.refreshed.clear();
  rig.controller->HandleLinkEvent(LinkEvent::Refresh);
  EXPECT_EQ(Probe(rig.link).LinkState, LinkState::Found);
  EXPECT_EQ(rig.ui.linkLabel.Caption(), "Refreshing ...");
  ASSERT_TRUE(rig.RunUntilOnline());
  const auto work = Work();
  ASSERT_FALSE(work.empty());
  EXPECT_EQ(work.front().address, RegBlockRead);
  EXPECT_EQ(work.front().value, MakeCode(ChMusic, 0));
  // Counts block requests alone, leaving out link commands such as the closing ReadDone; the
  // expected sum is 27 + 10 + 56 + 18 = 111.
  int blocks = 0;
  for (const auto& f : work) {
    if (f.address == RegLinkCommand) continue;
    EXPECT_EQ(f.address, RegBlockRead);
    EXPECT_GE(f.value / 256, ChMusic);
    ++blocks;
  }
  // Channels 3..5 of 9 blocks, 6..7 of 5, the outputs of 7, 16..17 of 9.
  EXPECT_EQ(blocks, 3 * 9 + 2 * 5 + 8 * 7 + 2 * 9);
  EXPECT_EQ(work.back().value, ReadDone);
  EXPECT_EQ(rig.ui.refreshed, (std::vector<int>{AllChannels, rig.model.CurrentEqChannel}));
}

TEST_F(OnlineTest, WriteAllSendsChannelsOneToSeventeen) {
  // Gives each word its own value, so a word sent from the wrong channel or position shows up:
  // channel 5, word 20 holds 0x4000 + 1280 + 20 = 0x4514.
  for (int c = 0; c < ChannelCount; ++c)
    for (int i = 0; i < ImageWidth; ++i) rig.model.DeviceImage[c][i] = 0x4000 + c * 256 + i;
  rig.controller->HandleLinkEvent(LinkEvent::WriteAll);
  EXPECT_EQ(Probe(rig.link).LinkState, LinkState::Found);
  EXPECT_EQ(rig.ui.linkLabel.Caption(), "Writing to the device...");
  ASSERT_TRUE(rig.RunUntilOnline());

  const auto work = Work();
  ASSERT_FALSE(work.empty());
  EXPECT_EQ(work.back().value, WriteDone);
  int next = MakeCode(ChFactory, 0);  // expected channel * 256 + start of the next block
  // Stops one short of the end, since the last frame is WriteDone and carries no block.
  for (std::size_t n = 0; n + 1 < work.size(); ++n) {
    const Bytes& p = work[n].plain;
    // Must hold before the indexing below: byte 6 is the channel, byte 7 the first word, and bytes
    // 8 to 27 hold ten words.
    ASSERT_EQ(p.size(), 30u);
    EXPECT_EQ(work[n].address, RegBlockWrite);
    const int channel = p[6], start = p[7];
    EXPECT_EQ(channel * 256 + start, next);
    for (int i = 0; i < 10; ++i) {
      // High byte first: 0x45 followed by 0x14 reads as 0x4514.
      const int word = p[8 + 2 * i] * 256 + p[9 + 2 * i];
      // The last word of a channel is 84. A block starting at 80 carries words 80 to 84 and then
      // five zeros, and the image is not read beyond its words.
      const int expected = start + i > 84 ? 0 : rig.model.DeviceImage[channel][start + i];
      EXPECT_EQ(word, expected) << channel << "/" << start + i;
    }
    // The table holds the index of a channel's last block, not the number of blocks. With an entry
    // of 8, the block starting at 80 is the ninth and last, and the next one expected is word 0 of
    // the following channel.
    next = start / 10 == ExpectedBlockCounts[channel] ? (channel + 1) * 256 : next + 10;
  }
  // Reached only if channel 17 was finished and no block was skipped or sent twice.
  EXPECT_EQ(next, 18 * 256);
}

TEST_F(OnlineTest, WriteAllWhileNotOnlineDoesNothing) {
  for (LinkState state : {LinkState::Offline, LinkState::Found}) {
    Probe(rig.link).LinkState = state;
    rig.controller->HandleLinkEvent(LinkEvent::WriteAll);
    EXPECT_FALSE(rig.window.Timer2->Enabled());
  }
  // The clock has not moved since the mark, so not even a keep-alive may appear.
  EXPECT_TRUE(Since().empty());
}

TEST_F(OnlineTest, LoadWaitClimbsTwoPercentEverySecondTickThenReadsAgain) {
  // Holds back the reply to the load while everything else is answered, which keeps the wait open
  // until the test sends the reply itself.
  rig.device.answers = [](const DeviceFrame& f) { return f.address != RegLoad; };
  rig.ui.statusCalls.clear();
  rig.link.SendParam(RegLoad, 2);
  EXPECT_EQ(Probe(rig.link).LinkState, LinkState::Found);
  EXPECT_EQ(rig.ui.linkLabel.Caption(), "Load Waiting...");
  ASSERT_EQ(rig.ui.statusCalls.size(), 1u);
  EXPECT_EQ(rig.ui.statusCalls[0].percent, 0);

  // 120 ticks give 60 figures on top of the 0 shown at the start, hence 61 calls.
  rig.HoldTicks(120);
  // One figure per second tick: 2, 4, ... 100, then 100 while the device is busy.
  ASSERT_EQ(rig.ui.statusCalls.size(), 61u);
  for (std::size_t i = 1; i < rig.ui.statusCalls.size(); ++i) {
    EXPECT_EQ(rig.ui.statusCalls[i].percent, std::min<int>(2 * static_cast<int>(i), 100));
    EXPECT_TRUE(rig.ui.statusCalls[i].visible);
    EXPECT_EQ(rig.ui.statusCalls[i].label, "Status:Load Waiting...");
  }
  ASSERT_EQ(Since().size(), 1u);  // the load itself, no keep-alive meanwhile
  EXPECT_EQ(Since()[0].address, RegLoad);

  // A repeat left over from a burst must not send the load again into the transfer.
  Probe(rig.link).DrainRepeat = true;
  rig.device.Send(Transport::Tcp, StatusReply(SerialSync, 2), 1);
  while (!rig.window.Timer2->Enabled() && rig.clock.NowMs() < 100000) rig.clock.Advance(1);
  EXPECT_EQ(rig.ui.linkLabel.Caption(), "Downloading...");
  // The wait's timer has to be off once the transfer's timer runs, so that keep-alives do not mix
  // with block requests.
  EXPECT_FALSE(rig.window.HoldTimer->Enabled());
  EXPECT_TRUE(rig.window.Timer2->Enabled());
  const auto work = Work();
  ASSERT_EQ(work.size(), 2u);  // the load, then the first block of channel 1, nothing else
  EXPECT_EQ(work[1].address, RegBlockRead);
  EXPECT_EQ(work[1].value, MakeCode(ChFactory, 0));
  ASSERT_TRUE(rig.RunUntilOnline());
  EXPECT_EQ(Work().back().value, ReadDone);
}

TEST_F(OnlineTest, LoadNeverAnsweredDropsAfter131Periods) {
  // Silenced only now, because SetUp needs the answers to get online.
  rig.device.silent = true;
  rig.link.SendParam(RegLoad, 1);
  // Stops one tick short of the limit, so the next tick shows the exact moment of the drop. Ticks
  // are counted from the load.
  rig.HoldTicks(HoldPeriodTicks * 131 - 1);
  EXPECT_EQ(rig.dialogs.Shown.size(), 0u);
  rig.HoldTicks(1);
  EXPECT_EQ(rig.dialogs.Texts(), std::vector<std::string>{"Device Disconnected!"});
  EXPECT_EQ(rig.clock.ArmedTimers(), 0);
}

TEST_F(OnlineTest, SaveWaitEndsWithSaveDoneAndRefilledSlotLists) {
  rig.ui.sysMode = 4;
  rig.device.answers = [](const DeviceFrame& f) { return f.address != RegSave; };
  LinkProbe::SetSaveName(rig.link, "Party");
  rig.link.SendParam(RegSave, 4);
  Probe(rig.link).LinkState = LinkState::Found;  // the save command's own step
  // Cleared after the save was sent, unlike in the load test, so 40 ticks leave exactly 20 calls
  // with no starting figure among them.
  rig.ui.statusCalls.clear();
  rig.HoldTicks(40);
  ASSERT_EQ(rig.ui.statusCalls.size(), 20u);
  EXPECT_EQ(rig.ui.statusCalls.back().percent, 20);  // one percent per second tick
  EXPECT_EQ(rig.ui.statusCalls.back().label, "Status:Save Waiting...");
  Probe(rig.link).ModeNames[4] = "Party           ";

  // The message comes once the step is done: behind it the link is online and the lists are
  // refilled, and the keep-alive goes on while it is open.
  bool onlineBehindTheBox = false;
  std::size_t itemsBehindTheBox = 0;
  // Runs while the message is open, inside the HoldTicks call below, and just records; by the time
  // that call returns, the state could have changed and would no longer prove the order.
  rig.dialogs.WhileOpen = [&](const ShownDialog&) {
    onlineBehindTheBox = rig.link.State() == LinkState::Online && rig.window.HoldTimer->Enabled();
    itemsBehindTheBox = rig.ui.sysModeItems.size();
  };
  rig.device.Send(Transport::Tcp, StatusReply(SerialSync, 2), 1);
  rig.HoldTicks(1);
  EXPECT_TRUE(onlineBehindTheBox);
  EXPECT_EQ(itemsBehindTheBox, 10u);
  EXPECT_EQ(Probe(rig.link).LinkState, LinkState::Online);
  EXPECT_EQ(rig.ui.linkLabel.Caption(), "The device is connected");
  EXPECT_FALSE(rig.ui.statusCalls.back().visible);
  ASSERT_EQ(rig.ui.sysModeItems.size(), 10u);
  // Slot names are 16 characters wide, so "Slot 0" needs ten spaces. The list puts a number
  // counted from 1 in front, which makes slot 4 read "5-Party".
  const std::string pad(10, ' ');
  EXPECT_EQ(rig.ui.sysModeItems[0], "1-Slot 0" + pad);
  EXPECT_EQ(rig.ui.sysModeItems[4], "5-Party           ");
  EXPECT_EQ(rig.ui.sysModeItems[9], "10-Slot 9" + pad);
  EXPECT_EQ(rig.ui.sysStartModeItems, rig.ui.sysModeItems);
  // Refilling the lists must keep the slot the user had selected.
  EXPECT_EQ(rig.ui.sysMode, 4);
  EXPECT_EQ(rig.ui.sysStartMode, rig.model.DeviceImage[ChSystem][12]);
  EXPECT_EQ(rig.ui.presetName, "Party           ");
  EXPECT_EQ(rig.dialogs.Texts(), std::vector<std::string>{"Save Successfully!"});
  // Online again: the keep-alive resumes.
  const std::size_t before = rig.device.frames.size();
  rig.HoldTicks(10);
  EXPECT_GT(rig.device.frames.size(), before);
  EXPECT_EQ(rig.device.frames.back().value, KeepAlive);
}

TEST(OfflineEventsTest, DisconnectOfflineShowsNothing) {
  ControllerRig rig;
  rig.Make();
  rig.controller->UnlinkbtnClick();
  EXPECT_TRUE(rig.dialogs.Shown.empty());
  EXPECT_TRUE(rig.device.frames.empty());
  EXPECT_EQ(rig.ui.linkLabel.Caption(), "OffLine");
}

TEST(OfflineEventsTest, ModelMismatchGoesOffline) {
  ControllerRig rig;
  // Needed for the message to appear at all: with language 0 and locale 0 a mismatch is silent.
  rig.ui.nonChineseLocale = 1;
  rig.device.helloStatus = 15;
  rig.Create();
  // The connect starts when Timer1 fires; the 10 ms more let the hello's answer arrive.
  rig.clock.Advance(Timer1Interval + 10);
  EXPECT_EQ(Probe(rig.link).LinkState, LinkState::Offline);
  EXPECT_EQ(rig.clock.ArmedTimers(), 0);
  EXPECT_EQ(rig.dialogs.Texts(), std::vector<std::string>{"Equipment model is different!"});
  EXPECT_EQ(rig.ui.linkLabel.Caption(), "OffLine");
  EXPECT_EQ(rig.ui.colour, LinkColourOffline);
  // The refusal comes before any block is requested.
  EXPECT_EQ(rig.device.FramesSinceHello().size(), 0u);
}

// What events 3, 9 and 10 show, per interface language and locale.
struct MessageCase {
  LinkEvent event;
  int language;
  int nonChinese;
  bool shown;
  // True for a box with a caption, false for a plain message, whose caption is empty.
  bool box;
  const char* text;
  const char* caption;
};

// Language 1 gives a Chinese box. With language 0 the locale decides: 1 gives an English box,
// while 0 leaves SaveDone as a plain message and silences the other two events.
constexpr MessageCase MessageCases[] = {
    {LinkEvent::SaveDone, 1, 0, true, true, "保存成功!", "提示"},
    {LinkEvent::SaveDone, 0, 1, true, true, "Save Successfully!", "Confirm"},
    {LinkEvent::SaveDone, 0, 0, true, false, "Save Successfully!", ""},
    {LinkEvent::Failure, 1, 0, true, true, "连接失败!", "提示"},
    {LinkEvent::Failure, 0, 1, true, true, "Link failure!", "prompt"},
    {LinkEvent::Failure, 0, 0, false, false, "", ""},
    {LinkEvent::OtherModel, 1, 0, true, true, "设备型号不一致!", "提示"},
    {LinkEvent::OtherModel, 0, 1, true, true, "Equipment model is different!", "prompt"},
    {LinkEvent::OtherModel, 0, 0, false, false, "", ""},
};

TEST(LinkMessagesTest, ByLanguageAndLocale) {
  for (const auto& c : MessageCases) {
    SCOPED_TRACE(testing::Message() << "event " << c.event << " language " << c.language
                                    << " locale " << c.nonChinese);
    ControllerRig rig;
    rig.ui.language = c.language;
    rig.ui.nonChineseLocale = c.nonChinese;
    rig.Make();
    rig.controller->HandleLinkEvent(c.event);
    // Fatal, because the checks below index the first dialog.
    ASSERT_EQ(rig.dialogs.Shown.size(), c.shown ? 1u : 0u);
    if (!c.shown) continue;
    EXPECT_EQ(rig.dialogs.Shown[0].isBox, c.box);
    EXPECT_EQ(rig.dialogs.Shown[0].text, c.text);
    EXPECT_EQ(rig.dialogs.Shown[0].caption, c.caption);
  }
}

TEST(LinkMessagesTest, FailureWhileLinkedOrOnlineIsSilent) {
  for (LinkState state : {LinkState::Found, LinkState::Online}) {
    ControllerRig rig;
    // With this locale an offline failure does show a box, so the silence here comes from the link
    // state.
    rig.ui.nonChineseLocale = 1;
    rig.Make();
    Probe(rig.link).LinkState = state;
    // Switched on by hand to tell the two states apart: in Found the failure stops the timer,
    // while Online leaves it running.
    rig.window.HoldTimer->SetEnabled(true);
    rig.controller->HandleLinkEvent(LinkEvent::Failure);
    EXPECT_TRUE(rig.dialogs.Shown.empty());
    // Online, the failure is ignored altogether.
    EXPECT_EQ(rig.window.HoldTimer->Enabled(), state == LinkState::Online);
  }
}

TEST(LinkMessagesTest, ChineseLabelTexts) {
  ControllerRig rig;
  rig.ui.language = 1;
  rig.Make();
  rig.controller->HandleLinkEvent(LinkEvent::Download);
  EXPECT_EQ(rig.ui.linkLabel.Caption(), "连接中...");
  // The hint keeps its English text even when the caption is Chinese.
  EXPECT_EQ(rig.ui.linkLabel.Hint(), "Connecting ...");
  EXPECT_EQ(rig.ui.statusCalls.back().label, "状态:连接中...");
  rig.controller->HandleLinkEvent(LinkEvent::Dropped);
  EXPECT_EQ(rig.ui.linkLabel.Caption(), "设备未连接");
}

}  // namespace
}  // namespace qv::test
