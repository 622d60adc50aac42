// A device that stops answering: online (keep-alives, then a drop) and during a transfer
// (the channel-0 repeat, then a link failure).
#include <gtest/gtest.h>

#include "controller_fakes.h"
#include "link/link_probe.h"

namespace qv::test {
namespace {

class SilenceTest : public ::testing::Test {
 protected:
  // Copies the frames the device received from index `first` on. A size taken before a step thus
  // marks where that step's frames begin; `first` must not exceed the current count.
  std::vector<DeviceFrame> FramesFrom(std::size_t first) const {
    return {rig.device.frames.begin() + static_cast<long>(first), rig.device.frames.end()};
  }
  ControllerRig rig;
};

TEST_F(SilenceTest, OnlineKeepAliveEveryThirdPeriodThenDropAfter51) {
  rig.Create();
  ASSERT_TRUE(rig.RunUntilOnline());
  // The flag only stops answers to frames received from now on. A reply already queued in the
  // device is still delivered, which is why the first period is not silent.
  rig.device.silent = true;
  const std::size_t first = rig.device.frames.size();
  constexpr int Period = KeepAliveTicks;

  // The first period still has the acknowledgement of ReadDone; 51 silent periods follow.
  rig.HoldTicks(Period * 51);
  EXPECT_EQ(Probe(rig.link).LinkState, LinkState::Online);
  EXPECT_TRUE(rig.dialogs.Shown.empty());
  rig.HoldTicks(Period);
  EXPECT_EQ(Probe(rig.link).LinkState, LinkState::Found);

  const auto sent = FramesFrom(first);
  // Eighteen keep-alives have 17 gaps of three periods, so first to last spans 51 periods and just
  // fits into the 52 that were run.
  ASSERT_EQ(sent.size(), 18u);
  for (std::size_t i = 1; i < sent.size(); ++i) {
    EXPECT_EQ(sent[i].value, KeepAlive);
    EXPECT_EQ(sent[i].atMs - sent[i - 1].atMs, 3 * Period * HoldInterval);
  }
  ASSERT_EQ(rig.dialogs.Shown.size(), 1u);
  EXPECT_FALSE(rig.dialogs.Shown[0].isBox);
  EXPECT_EQ(rig.dialogs.Shown[0].text, "Device Disconnected!");
  EXPECT_EQ(rig.ui.linkLabel.Caption(), "OffLine");
  // No timer is left running after the drop, so nothing reconnects by itself.
  EXPECT_EQ(rig.clock.ArmedTimers(), 0);
}

TEST_F(SilenceTest, AnswerResetsTheSilentPeriods) {
  rig.Create();
  ASSERT_TRUE(rig.RunUntilOnline());
  rig.device.silent = true;
  rig.HoldTicks(KeepAliveTicks * 40);
  EXPECT_GT(Probe(rig.link).WaitPeriods, 30);
  // `Send` bypasses the silent flag, so exactly one answer arrives while the device goes on
  // ignoring requests.
  rig.device.Send(Transport::Tcp, StatusReply(SerialSync, 2), 1);
  rig.HoldTicks(KeepAliveTicks);
  EXPECT_EQ(Probe(rig.link).WaitPeriods, 0);
  // Over 80 periods have now passed since the device fell silent, well beyond the 51 that end a
  // link. It stays online only because the answer restarted the count at 0.
  rig.HoldTicks(KeepAliveTicks * 40);
  EXPECT_EQ(Probe(rig.link).LinkState, LinkState::Online);
}

struct TransferSilence {
  const char* name;
  int answered;   // requests answered before the device falls silent
  bool repeated;  // the unanswered request goes out a second time
};

class TransferSilenceTest : public SilenceTest,
                            public ::testing::WithParamInterface<TransferSilence> {};

// Over USB the link is in state 1 while it downloads, so a failure shows no message.
TEST_P(TransferSilenceTest, RepeatThenFailure) {
  const TransferSilence& c = GetParam();
  rig.hid.devices = {Processor()};
  int requests = 0;
  // Hellos short-circuit the test and are not counted. With `answered` = 3, requests 1 to 3 get a
  // reply and the fourth is the first to go without.
  rig.device.answers = [&](const DeviceFrame& f) { return f.hello || ++requests <= c.answered; };
  rig.Create();
  rig.hid.OnDeviceSetChanged();

  // Runs until the last answered request has been acknowledged and the next one is out.
  while (requests <= c.answered && rig.clock.NowMs() < 20000) rig.clock.Advance(1);
  ASSERT_EQ(requests, c.answered + 1);
  // Taken by value, because the repeat may grow the vector and move its elements.
  const DeviceFrame unanswered = rig.device.frames.back();
  const std::int64_t sentAt = unanswered.atMs;
  const int percent = rig.ui.statusCalls.back().percent;
  while (rig.window.Timer2->Enabled() && rig.clock.NowMs() < 20000) rig.clock.Advance(1);

  // With a repeat the last two frames are the request and its copy. Without one the last frame
  // must still be the unanswered request.
  const auto tail = FramesFrom(rig.device.frames.size() - (c.repeated ? 2 : 1));
  EXPECT_EQ(tail.front().value, unanswered.value);
  if (c.repeated) {
    EXPECT_EQ(tail.back().address, unanswered.address);
    EXPECT_EQ(tail.back().value, unanswered.value);
    EXPECT_EQ(tail.back().atMs - sentAt, 11 * Timer2Interval);
  }
  // The failure comes 111 ticks after the first sending in every case; a repeat at tick 11 does
  // not restart the time-out.
  EXPECT_EQ(rig.clock.NowMs() - sentAt, 111 * Timer2Interval);
  EXPECT_EQ(Probe(rig.link).LinkState, LinkState::Found);
  EXPECT_TRUE(rig.dialogs.Shown.empty());
  EXPECT_EQ(rig.ui.linkLabel.Caption(), "OffLine");
  EXPECT_EQ(rig.clock.ArmedTimers(), 0);
  // The status window keeps its last figure.
  EXPECT_TRUE(rig.ui.statusCalls.back().visible);
  EXPECT_EQ(rig.ui.statusCalls.back().percent, percent);
}

// Channel 0 takes 16 requests, six word blocks and then ten names, so request 4 is a word block
// and request 9 the third name. Channels 1 to 4 take nine each, 52 in total so far, which puts
// request 61 on the last block of channel 5.
INSTANTIATE_TEST_SUITE_P(Requests, TransferSilenceTest,
                         ::testing::Values(TransferSilence{"Channel0Block", 3, true},
                                           TransferSilence{"SlotName", 8, true},
                                           TransferSilence{"Channel5Block", 60, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Until a first answer has come, the transfer neither repeats its request nor gives up: one frame
// after the hello, and Timer2 still enabled after 10 s. The next test reaches its failure within
// the same time because its early requests were answered.
TEST_F(SilenceTest, FirstRequestUnansweredWaitsWithoutTimeOut) {
  rig.Create();
  rig.device.answers = [](const DeviceFrame& f) { return f.hello; };
  rig.clock.Advance(2 * Timer1Interval + 10);
  ASSERT_TRUE(rig.window.Timer2->Enabled());
  rig.clock.Advance(10000);
  EXPECT_TRUE(rig.window.Timer2->Enabled());
  EXPECT_EQ(rig.device.FramesSinceHello().size(), 1u);
  EXPECT_EQ(rig.ui.statusCalls.back().percent, 0);
}

TEST_F(SilenceTest, FailureOfAConnectFromOfflineShowsTheMessage) {
  rig.ui.nonChineseLocale = 1;
  int requests = 0;
  // Twenty answers carry the transfer past the 16 requests of channel 0, so the silence begins in
  // channel 1.
  rig.device.answers = [&](const DeviceFrame& f) { return f.hello || ++requests <= 20; };
  rig.Create();
  rig.clock.Advance(10000);
  EXPECT_EQ(Probe(rig.link).LinkState, LinkState::Offline);
  ASSERT_EQ(rig.dialogs.Texts(), std::vector<std::string>{"Link failure!"});
}

}  // namespace
}  // namespace qv::test
