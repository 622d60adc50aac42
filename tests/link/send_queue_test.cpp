// SendParam and the queue drain: what is stored, what is sent at once, what waits.
#include <gtest/gtest.h>

#include "link/link_probe.h"
#include "link_fakes.h"

namespace qv::test {
namespace {

// Drives SendParam on an online link and looks at the two places a change can go: the frames
// written to the serial fake and the entries waiting in SendQueue. Slot 0 holds the last parameter
// write, slots 1..QueueCount the waiting ones. A write clears ReadyFlag, so a test has to set it
// again, as AckAndDrain does, before DrainQueue can send the next entry. Save, load and recovery
// go past this queue and set PendingEvent. GainA and GainB share word 30 on different channels, so
// they count as different parameters.
constexpr ParamCode GainA = MakeCode(ChMusic, 30);
constexpr ParamCode GainB = MakeCode(ChMic1, 30);

class SendQueueTest : public ::testing::Test {
 protected:
  // Both are needed for a change to go out at once: without Online it is only stored, without
  // ReadyFlag it is queued.
  SendQueueTest() {
    Probe(rig.link).LinkState = LinkState::Online;
    Probe(rig.link).ReadyFlag = true;
  }
  // (address, value) of every frame written, unscrambled with the all-zero test key.
  std::vector<std::pair<int, int>> Sent() const {
    // Address and value are taken from bytes 4..7, high byte first. Save, load and recovery frames
    // are listed too, in the order they were written.
    std::vector<std::pair<int, int>> out;
    for (const Bytes& f : rig.serial.writes) out.emplace_back(f[4] * 256 + f[5], f[6] * 256 + f[7]);
    return out;
  }
  std::vector<QueueSlot> Pending() const {
    // Starts at slot 1, because slot 0 is the last write and not a waiting entry. With QueueCount
    // 0 both ends are equal and the result is empty.
    return {Probe(rig.link).SendQueue.begin() + 1,
            Probe(rig.link).SendQueue.begin() + 1 + Probe(rig.link).QueueCount};
  }
  // The device acknowledges, then the HoldTimer's drain step runs.
  void AckAndDrain() {
    // Stands for the acknowledgement as far as the queue is concerned; Unanswered and PendingEvent
    // are not touched, so tests about saving set those themselves.
    Probe(rig.link).ReadyFlag = true;
    LinkProbe::DrainQueue(rig.link);
  }
  LinkRig rig;
};

TEST_F(SendQueueTest, OfflineStoresOnly) {
  for (LinkState state : {LinkState::Offline, LinkState::Found}) {
    Probe(rig.link).LinkState = state;
    // Gives each state its own value, so the second round cannot pass on what the first one
    // stored.
    const int position = 120 + static_cast<int>(state);
    rig.link.SendParam(GainA, position);
    EXPECT_EQ(rig.model.ChannelValues[ChMusic][30], position);
    EXPECT_EQ(rig.model.DeviceImage[ChMusic][30], position);
  }
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(Probe(rig.link).QueueCount, 0);
  EXPECT_TRUE(Probe(rig.link).ReadyFlag);
}

// Stronger than being offline: the value is not even stored in the model.
TEST_F(SendQueueTest, NoSendChangesNothing) {
  Probe(rig.link).NoSend = true;
  rig.link.SendParam(GainA, 120);
  EXPECT_EQ(rig.model.ChannelValues[ChMusic][30], 0);
  EXPECT_EQ(rig.model.DeviceImage[ChMusic][30], 0);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(Probe(rig.link).QueueCount, 0);
}

// Takes a negative code, the first channel past 17 and the code for all channels. None may reach
// the line or the queue, although the link is online and ready.
TEST_F(SendQueueTest, CodesOutsideTheChannelsAreRejected) {
  for (ParamCode bad : {ParamCode{-1}, MakeCode(18, 0), MakeCode(AllChannels, 3)}) {
    rig.link.SendParam(bad, 5);
  }
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(Probe(rig.link).QueueCount, 0);
}

// A mixer word holds one byte per scene. With scene 1 the new 120 (0x78) replaces the high byte
// 0x1E and the other scene's 0x64 stays, giving 0x7864. ChannelValues keeps the plain 120, while
// the image and the frame carry the packed word.
TEST_F(SendQueueTest, MixerWordsArePackedWithTheCurrentScene) {
  constexpr ParamCode mixer = MakeCode(ChOut3, 2);
  rig.model.DeviceImage[ChOut3][2] = 0x1E64;
  rig.model.Scene = 1;
  rig.link.SendParam(mixer, 120);
  EXPECT_EQ(rig.model.ChannelValues[ChOut3][2], 120);
  EXPECT_EQ(rig.model.DeviceImage[ChOut3][2], 0x7864);
  EXPECT_EQ(Sent(), (std::vector<std::pair<int, int>>{{mixer, 0x7864}}));
}

TEST_F(SendQueueTest, FirstChangeGoesOutAtOnceTheNextWaits) {
  // These two start away from their resting values so that the resets made by the write can be
  // seen.
  Probe(rig.link).ReplyState = ReplyState::RequestOut;
  Probe(rig.link).HoldCounter = 7;
  rig.link.SendParam(GainA, 100);
  EXPECT_EQ(Sent(), (std::vector<std::pair<int, int>>{{GainA, 100}}));
  EXPECT_EQ(Probe(rig.link).SendQueue[0], (QueueSlot{GainA, 100}));
  EXPECT_FALSE(Probe(rig.link).ReadyFlag);
  EXPECT_EQ(Probe(rig.link).ReplyState, ReplyState::Idle);
  EXPECT_EQ(Probe(rig.link).HoldCounter, 0);
  EXPECT_EQ(Probe(rig.link).PendingEvent, LinkEvent::None);

  // The first write has cleared ReadyFlag and nothing has acknowledged it, so this one must wait.
  rig.link.SendParam(GainB, 101);
  EXPECT_EQ(Sent().size(), 1u);
  EXPECT_EQ(Pending(), (std::vector<QueueSlot>{{GainB, 101}}));
}

// 100 is sent at once and 101 takes slot 1. 102 takes slot 2, and 103..110 each overwrite it, so
// eleven changes need only two slots.
TEST_F(SendQueueTest, SliderDragCoalescesAndTheFinalValueGoesTwice) {
  for (int v = 100; v <= 110; ++v) rig.link.SendParam(GainA, v);
  // One sent, slot 1 keeps the first queued value, slot 2 the newest.
  EXPECT_EQ(Pending(), (std::vector<QueueSlot>{{GainA, 101}, {GainA, 110}}));

  // More drains than there are entries: they add just three frames, 101 and twice 110, which shows
  // that the repeat of the last value ends by itself.
  for (int i = 0; i < 5; ++i) AckAndDrain();
  EXPECT_EQ(Sent(), (std::vector<std::pair<int, int>>{
                        {GainA, 100}, {GainA, 101}, {GainA, 110}, {GainA, 110}}));
  EXPECT_EQ(Probe(rig.link).QueueCount, 0);
  EXPECT_FALSE(Probe(rig.link).DrainRepeat);
}

// A new value merges only with the newest entry. When GainA 5 arrives the newest is GainB 4, so
// the older GainA 3 is left alone and the order of changes is kept.
TEST_F(SendQueueTest, AlternatingParametersAreNotCoalesced) {
  rig.link.SendParam(GainA, 1);
  rig.link.SendParam(GainB, 2);
  rig.link.SendParam(GainA, 3);
  rig.link.SendParam(GainB, 4);
  rig.link.SendParam(GainA, 5);
  EXPECT_EQ(Pending(), (std::vector<QueueSlot>{{GainB, 2}, {GainA, 3}, {GainB, 4}, {GainA, 5}}));
}

// Value i is stored in slot i + 1, so 0..238 fill slots 1..239. The next change drops the entry in
// slot 239 and overwrites slot 238, which held 237; slot 237 still holds 236. The two newest
// entries are lost, the older ones keep their place.
TEST_F(SendQueueTest, FullQueueGivesUpItsTail) {
  // Makes even the first change wait, so that all of them are counted in the queue.
  Probe(rig.link).ReadyFlag = false;
  for (int i = 0; i < MaxPending; ++i)
    rig.link.SendParam(MakeCode(i % 2 ? ChMusic : ChMic1, 30), i);  // no two alike in a row
  ASSERT_EQ(Probe(rig.link).QueueCount, 239);
  rig.link.SendParam(MakeCode(ChMic2, 31), 77);
  EXPECT_EQ(Probe(rig.link).QueueCount, 238);
  EXPECT_EQ(Probe(rig.link).SendQueue[238], (QueueSlot{MakeCode(ChMic2, 31), 77}));
  EXPECT_EQ(Probe(rig.link).SendQueue[237].word, 236);
  EXPECT_TRUE(Sent().empty());
}

// The save is written although GainB is waiting and ReadyFlag is still clear; what matters to it
// is that no write is unanswered. The link stays online, unlike after a load, and only the label
// changes.
TEST_F(SendQueueTest, SaveBypassesThePendingEntries) {
  rig.link.SendParam(GainA, 1);
  rig.link.SendParam(GainB, 2);
  Probe(rig.link).Unanswered = 0;  // the device has answered the write
  rig.link.SendParam(RegSave, 4);
  EXPECT_EQ(Sent(), (std::vector<std::pair<int, int>>{{GainA, 1}, {RegSave, 4}}));
  EXPECT_EQ(Pending(), (std::vector<QueueSlot>{{GainB, 2}}));
  EXPECT_EQ(Probe(rig.link).PendingEvent, LinkEvent::SaveDone);
  EXPECT_EQ(Probe(rig.link).OpFrame, OperationFrame::Sent);
  // Slot 0 keeps the last parameter write: a repeat never sends the save again.
  EXPECT_EQ(Probe(rig.link).SendQueue[0], (QueueSlot{GainA, 1}));
  EXPECT_EQ(Probe(rig.link).SaveProgress, 0);
  EXPECT_EQ(Probe(rig.link).LinkState, LinkState::Online);
  EXPECT_EQ(rig.ui.linkLabel.Caption(), "Save Waiting...");
  EXPECT_EQ(rig.ui.linkLabel.Hint(), "保存等待中...");
  EXPECT_TRUE(rig.ui.statusCalls.empty());

  // The pending entry waits while the save does, and follows once the wait is over.
  AckAndDrain();
  EXPECT_EQ(Sent().back(), (std::pair<int, int>{RegSave, 4}));
  Probe(rig.link).PendingEvent = LinkEvent::None;
  AckAndDrain();
  EXPECT_EQ(Sent().back(), (std::pair<int, int>{GainB, 2}));
}

// Without the reset of Unanswered the save is kept in OpFrameSlot, outside the queue. PendingEvent
// is already set, so the wait begins before the frame is written.
TEST_F(SendQueueTest, SaveWaitsWhileAFrameAwaitsItsAnswer) {
  rig.link.SendParam(GainA, 1);
  rig.link.SendParam(RegSave, 4);
  EXPECT_EQ(Sent(), (std::vector<std::pair<int, int>>{{GainA, 1}}));
  EXPECT_EQ(Probe(rig.link).OpFrame, OperationFrame::Held);
  EXPECT_EQ(Probe(rig.link).OpFrameSlot, (QueueSlot{RegSave, 4}));
  EXPECT_EQ(Probe(rig.link).PendingEvent, LinkEvent::SaveDone);
}

// These commands change the device's data, so the link goes back to Found and PendingEvent asks
// for a new read. Caption and hint carry the same message in two languages: language 0 puts
// English in the caption, language 1 swaps them.
TEST_F(SendQueueTest, LoadAndRecoveryWaitForTheDevice) {
  struct Case {
    ParamCode code;
    int value;
    int language;
    const char* caption;
    const char* hint;
  };
  const Case cases[] = {
      {RegLoad, 3, 0, "Load Waiting...", "调用等待中..."},
      {RegLoad, 3, 1, "调用等待中...", "Load Waiting..."},
      {RegRecovery, 17, 0, "Recovery Waiting...", "恢复数据等待中..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    LinkRig r;
    r.ui.language = c.language;
    Probe(r.link).LinkState = LinkState::Online;
    Probe(r.link).ReadyFlag = false;  // a frame in flight does not hold the command back
    // Left over from an earlier wait; both have to start again from 0.
    Probe(r.link).WaitPeriods = 9;
    Probe(r.link).SaveProgress = 40;
    r.link.SendParam(c.code, c.value);
    ASSERT_EQ(r.serial.writes.size(), 1u);
    EXPECT_EQ(r.serial.writes[0][5], c.code);
    EXPECT_EQ(Probe(r.link).LinkState, LinkState::Found);
    EXPECT_EQ(Probe(r.link).PendingEvent, LinkEvent::ReadAgain);
    EXPECT_EQ(Probe(r.link).WaitPeriods, 0);
    EXPECT_EQ(Probe(r.link).SaveProgress, 0);
    EXPECT_EQ(r.ui.linkLabel.Caption(), c.caption);
    EXPECT_EQ(r.ui.linkLabel.Hint(), c.hint);
    ASSERT_EQ(r.ui.statusCalls.size(), 1u);
    EXPECT_TRUE(r.ui.statusCalls[0].visible);
    EXPECT_EQ(r.ui.statusCalls[0].percent, 0);
    // The command is also stored in the model, with its code used as the word index in the system
    // channel.
    EXPECT_EQ(r.model.ChannelValues[ChSystem][c.code], c.value);
  }
}

// At HoldCounter 3 the drain keeps waiting, at 5 it gives up on the answer. That drain only sets
// ReadyFlag and DrainRepeat and writes nothing; the following one sends GainB.
TEST_F(SendQueueTest, SilentDeviceDoesNotStallTheQueue) {
  rig.link.SendParam(GainA, 1);
  rig.link.SendParam(GainB, 2);
  Probe(rig.link).HoldCounter = 3;
  LinkProbe::DrainQueue(rig.link);
  EXPECT_FALSE(Probe(rig.link).ReadyFlag);
  Probe(rig.link).HoldCounter = 5;
  LinkProbe::DrainQueue(rig.link);
  EXPECT_TRUE(Probe(rig.link).ReadyFlag);
  EXPECT_TRUE(Probe(rig.link).DrainRepeat);
  EXPECT_EQ(Sent().size(), 1u);
  LinkProbe::DrainQueue(rig.link);
  EXPECT_EQ(Sent().back(), (std::pair<int, int>{GainB, 2}));
  EXPECT_EQ(Probe(rig.link).QueueCount, 0);
  // The forced repeat flag was set, so the entry is not sent a second time.
  EXPECT_FALSE(Probe(rig.link).DrainRepeat);
}

// With nothing waiting, a drain must not use up ReadyFlag, or the next change would be queued when
// it could go out at once.
TEST_F(SendQueueTest, EmptyQueueIdles) {
  Probe(rig.link).HoldCounter = 0;
  LinkProbe::DrainQueue(rig.link);
  EXPECT_TRUE(Sent().empty());
  EXPECT_TRUE(Probe(rig.link).ReadyFlag);
  EXPECT_FALSE(Probe(rig.link).DrainRepeat);
}

// The first change is sent directly and two wait. Drain 0 still leaves one, so the message comes
// with drain 1, and the two drains after it show no second one because the request flag has been
// cleared.
TEST_F(SendQueueTest, NotifiesOnceWhenDrained) {
  struct Case {
    int language;
    const char* text;
  };
  for (const auto& c : {Case{0, "Successful change!"}, Case{1, "更改成功!"}}) {
    LinkRig r;
    r.ui.language = c.language;
    Probe(r.link).LinkState = LinkState::Online;
    Probe(r.link).ReadyFlag = true;
    r.link.SendParam(GainA, 1);
    r.link.SendParam(GainB, 2);
    r.link.SendParam(GainA, 3);
    Probe(r.link).NotifyWhenDrained = true;
    for (int i = 0; i < 4; ++i) {
      Probe(r.link).ReadyFlag = true;
      LinkProbe::DrainQueue(r.link);
      EXPECT_EQ(r.dialogs.Shown.size(), i < 1 ? 0u : 1u) << "drain " << i;
    }
    EXPECT_EQ(r.dialogs.Texts(), std::vector<std::string>{c.text});
    EXPECT_FALSE(Probe(r.link).NotifyWhenDrained);
  }
}

}  // namespace
}  // namespace qv::test
