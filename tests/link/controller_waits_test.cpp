// Save, load and recovery waits: each ends on the device's acknowledgement of its own frame and
// on nothing else (a forced ready flag of the queue drain, a late acknowledgement of an earlier
// frame); the writes pending at the time follow once the device has acknowledged it; the transfer
// that follows a load has its time-out from the first request on.
#include <gtest/gtest.h>

#include "controller_fakes.h"
#include "link/link_probe.h"

namespace qv::test {
namespace {

constexpr ParamCode GainA = MakeCode(ChMusic, 30);
constexpr ParamCode GainB = MakeCode(ChMic1, 30);
constexpr ParamCode GainC = MakeCode(ChMic2, 30);

bool IsKeepAlive(const DeviceFrame& f) {
  return f.address == RegLinkCommand && f.value == KeepAlive;
}

class WaitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.Create();
    ASSERT_TRUE(rig.RunUntilOnline());
    rig.HoldTicks(7);  // idle online for a moment
    mark = rig.device.frames.size();
  }
  // (address, value) of the frames since the mark that are not keep-alives.
  std::vector<std::pair<int, int>> Work() const {
    std::vector<std::pair<int, int>> out;
    for (std::size_t i = mark; i < rig.device.frames.size(); ++i) {
      const DeviceFrame& f = rig.device.frames[i];
      if (!IsKeepAlive(f)) out.emplace_back(f.address, f.value);
    }
    return out;
  }
  int Count(int address) const {
    int n = 0;
    for (const auto& [a, v] : Work()) n += a == address;
    return n;
  }
  void Acknowledge() { rig.device.Send(Transport::Tcp, StatusReply(SerialSync, 2), 1); }

  ControllerRig rig;
  std::size_t mark = 0;
};

struct OperationCase {
  const char* name;
  LinkEvent pending;  // the event the wait ends with
  int address;        // its frame
};
constexpr OperationCase Operations[] = {
    {"save", LinkEvent::SaveDone, RegSave},
    {"load", LinkEvent::ReadAgain, RegLoad},
    {"recovery", LinkEvent::ReadAgain, RegRecovery},
};

void Start(Link& link, int address) {
  if (address == RegSave)
    link.SaveSlot(4, "Party", "Party           ");
  else if (address == RegLoad)
    link.RecallSlot(2);
  else
    link.RestoreFactory();
}

// The device falls silent with two writes pending: the queue drain's forced ready flag is not the
// device's word. Nothing is reported done, no transfer starts (it would wait at "Downloading..."),
// and the wait ends with the drop after its own time-out.
TEST(WaitCasesTest, SilentDeviceWithWritesPendingNeverEndsTheWait) {
  for (const auto& c : Operations) {
    SCOPED_TRACE(c.name);
    ControllerRig r;
    r.Create();
    ASSERT_TRUE(r.RunUntilOnline());
    r.HoldTicks(7);
    r.device.silent = true;
    r.link.SendParam(GainA, 1);
    r.link.SendParam(GainB, 2);
    r.link.SendParam(GainC, 3);
    ASSERT_EQ(Probe(r.link).QueueCount, 2);
    Start(r.link, c.address);
    bool downloading = false;
    for (int t = 0; t < HoldPeriodTicks * 4; ++t) {
      r.HoldTicks(1);
      downloading = downloading || r.window.Timer2->Enabled();
    }
    EXPECT_FALSE(downloading);
    EXPECT_TRUE(r.dialogs.Shown.empty());
    EXPECT_EQ(Probe(r.link).PendingEvent, c.pending);
    EXPECT_EQ(r.link.Reported().phase, LinkPhase::Busy);
    EXPECT_NE(r.ui.linkLabel.Caption(), "The device is connected");
    // The pending writes wait for the device's answer to the operation.
    int writes = 0;
    for (const auto& f : r.device.frames) writes += f.address == GainB || f.address == GainC;
    EXPECT_EQ(writes, 0);

    r.HoldTicks(HoldPeriodTicks * (WaitPeriodLimit + 1));
    EXPECT_EQ(r.dialogs.Texts(), std::vector<std::string>{"Device Disconnected!"});
    EXPECT_EQ(r.clock.ArmedTimers(), 0);
    EXPECT_EQ(r.link.Reported().phase, LinkPhase::Offline);
  }
}

// A keep-alive is out when the user saves; its answer arrives after the save went out. Only the
// answer to the operation's own frame ends the wait.
TEST(WaitCasesTest, LateAcknowledgementOfAKeepAliveDoesNotEndTheWait) {
  for (const auto& c : Operations) {
    SCOPED_TRACE(c.name);
    ControllerRig r;
    r.device.replyDelayMs = 20;
    r.device.answers = [&c](const DeviceFrame& f) { return f.address != c.address; };
    r.Create();
    ASSERT_TRUE(r.RunUntilOnline());
    r.HoldTicks(7);
    const std::int64_t end = r.clock.NowMs() + 2000;
    while (r.clock.NowMs() < end &&
           !(IsKeepAlive(r.device.frames.back()) && r.device.frames.back().atMs == r.clock.NowMs()))
      r.clock.Advance(1);
    ASSERT_TRUE(IsKeepAlive(r.device.frames.back()));
    const std::size_t first = r.device.frames.size();
    Start(r.link, c.address);

    r.HoldTicks(HoldPeriodTicks * 2);
    EXPECT_TRUE(r.dialogs.Shown.empty());
    EXPECT_FALSE(r.window.Timer2->Enabled());
    EXPECT_EQ(Probe(r.link).PendingEvent, c.pending);
    // The operation's frame went out once, after the keep-alive had its answer.
    ASSERT_EQ(r.device.frames.size(), first + 1);
    EXPECT_EQ(r.device.frames[first].address, c.address);
    EXPECT_GE(r.device.frames[first].atMs, r.device.frames[first - 1].atMs + 20);

    // The device's own answer ends it.
    r.device.Send(Transport::Tcp, StatusReply(SerialSync, 2), 1);
    r.HoldTicks(2);
    EXPECT_EQ(Probe(r.link).PendingEvent, LinkEvent::None);
    if (c.address == RegSave) {
      EXPECT_EQ(r.dialogs.Texts(), std::vector<std::string>{"Save Successfully!"});
    } else {
      EXPECT_TRUE(r.window.Timer2->Enabled());
      EXPECT_TRUE(r.RunUntilOnline());
    }
  }
}

// Writes pending at the save follow once the device has acknowledged the save, in their order,
// the last one repeated; the save frame itself goes out once.
TEST_F(WaitTest, PendingWritesFollowTheSavesAcknowledgement) {
  rig.device.answers = [](const DeviceFrame& f) { return f.address != RegSave; };
  rig.link.SendParam(GainA, 1);
  rig.link.SendParam(GainB, 2);
  rig.link.SendParam(GainC, 3);
  rig.link.SaveSlot(4, "Party", "Party           ");
  rig.HoldTicks(HoldPeriodTicks * 2);
  using Frames = std::vector<std::pair<int, int>>;
  EXPECT_EQ(Work(), (Frames{{GainA, 1}, {RegSave, 4}}));
  EXPECT_TRUE(rig.dialogs.Shown.empty());

  Acknowledge();
  rig.HoldTicks(20);
  EXPECT_EQ(rig.dialogs.Texts(), std::vector<std::string>{"Save Successfully!"});
  EXPECT_EQ(Work(), (Frames{{GainA, 1}, {RegSave, 4}, {GainB, 2}, {GainC, 3}, {GainC, 3}}));
  EXPECT_EQ(Probe(rig.link).QueueCount, 0);
  EXPECT_EQ(Probe(rig.link).LinkState, LinkState::Online);
}

// A save right after a slider burst: the burst's last value has just left the queue and is due
// to be repeated. The save goes out once (the repeat is of the last parameter write, never of the
// save) and the last value is repeated after the save's acknowledgement.
TEST_F(WaitTest, SaveAfterABurstGoesOnceAndTheLastValueIsRepeated) {
  for (int v = 100; v <= 110; ++v) rig.link.SendParam(GainA, v);
  const std::int64_t end = rig.clock.NowMs() + 2000;
  while (rig.clock.NowMs() < end &&
         !(Probe(rig.link).QueueCount == 0 && Probe(rig.link).DrainRepeat))
    rig.clock.Advance(1);
  ASSERT_TRUE(Probe(rig.link).DrainRepeat);
  rig.link.SaveSlot(4, "Party", "Party           ");
  rig.HoldTicks(HoldPeriodTicks * 2);

  EXPECT_EQ(rig.dialogs.Texts(), std::vector<std::string>{"Save Successfully!"});
  EXPECT_EQ(Count(RegSave), 1);
  using Frames = std::vector<std::pair<int, int>>;
  const Frames work = Work();
  ASSERT_GE(work.size(), 2u);
  EXPECT_EQ(work.back(), (std::pair<int, int>{GainA, 110}));
  const Frames expected{{GainA, 100}, {GainA, 101}, {GainA, 110}, {RegSave, 4}, {GainA, 110}};
  EXPECT_EQ(work, expected);
  EXPECT_FALSE(Probe(rig.link).DrainRepeat);
}

// The read that follows a load or recovery awaits the answer to its first request (an
// acknowledgement that arrived before it is not that answer) and ends in failure when none comes.
TEST_F(WaitTest, ReadAgainAwaitsItsFirstRequestAndTimesOut) {
  rig.device.answers = [](const DeviceFrame& f) { return f.address != RegBlockRead; };
  rig.link.RecallSlot(2);
  const std::int64_t end = rig.clock.NowMs() + 2000;
  while (rig.clock.NowMs() < end && !rig.window.Timer2->Enabled()) rig.clock.Advance(1);
  ASSERT_TRUE(rig.window.Timer2->Enabled());
  rig.clock.Advance(Timer2Interval * 5);
  EXPECT_EQ(Count(RegBlockRead), 1);
  rig.clock.Advance(Timer2Interval * 120);
  EXPECT_FALSE(rig.window.Timer2->Enabled());
  EXPECT_EQ(rig.clock.ArmedTimers(), 0);
  EXPECT_EQ(rig.ui.linkLabel.Caption(), "OffLine");
  EXPECT_EQ(rig.link.Reported().phase, LinkPhase::Offline);
}

// Writing everything from online waits for the answer to the first block too.
TEST_F(WaitTest, WriteAllAwaitsItsFirstBlock) {
  rig.device.answers = [](const DeviceFrame& f) { return f.address != RegBlockWrite; };
  rig.link.WriteAll();
  rig.clock.Advance(Timer2Interval * 5);
  EXPECT_EQ(Count(RegBlockWrite), 1);
  rig.clock.Advance(Timer2Interval * 120);
  EXPECT_FALSE(rig.window.Timer2->Enabled());
  EXPECT_EQ(rig.link.Reported().phase, LinkPhase::Offline);
}

// A wait that ended with the drop is not taken up again by the next connection.
TEST_F(WaitTest, DroppedWaitIsForgotten) {
  rig.device.silent = true;
  rig.link.SaveSlot(4, "Party", "Party           ");
  rig.HoldTicks(HoldPeriodTicks * (WaitPeriodLimit + 1));
  ASSERT_EQ(rig.dialogs.Texts(), std::vector<std::string>{"Device Disconnected!"});
  rig.device.silent = false;
  rig.controller->Connect();
  ASSERT_TRUE(rig.RunUntilOnline());
  rig.HoldTicks(20);
  EXPECT_EQ(rig.dialogs.Texts(), std::vector<std::string>{"Device Disconnected!"});
  EXPECT_EQ(Probe(rig.link).PendingEvent, LinkEvent::None);
  EXPECT_EQ(rig.link.Reported().phase, LinkPhase::Online);
}

}  // namespace
}  // namespace qv::test
