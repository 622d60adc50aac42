// What a front-end hears from the link: the phases of a connect with its port and progress, how
// each operation ends, the reason the link went off-line, and values the device pushes.
#include <gtest/gtest.h>

#include "controller_fakes.h"
#include "link/link_probe.h"

namespace qv::test {
namespace {

// The separate vectors keep the details of each kind of event, and order keeps how the kinds were
// interleaved, which the vectors alone would lose. Assigning {} forgets everything at once.
struct Heard {
  std::vector<LinkStatus> statuses;
  std::vector<LinkOperation> finished;
  struct Failure {
    LinkOperation operation;
    LinkReason reason;
    BilingualText text;
  };
  std::vector<Failure> failed;
  std::vector<std::pair<VolumeBar, int>> pushed;
  std::vector<LinkNotice> notices;
  std::vector<std::string> order;  // "status", "finished", "failed", "notice" as heard
};

class RecordingObserver : public LinkObserver {
 public:
  void LinkStatusChanged(const LinkStatus& s) override {
    heard.statuses.push_back(s);
    heard.order.push_back("status");
  }
  void OperationFinished(LinkOperation op) override {
    heard.finished.push_back(op);
    heard.order.push_back("finished");
  }
  void OperationFailed(LinkOperation op, LinkReason reason, const BilingualText& text) override {
    // The text is copied into the record, so a test can compare it after the callback has
    // returned.
    heard.failed.push_back({op, reason, text});
    heard.order.push_back("failed");
  }
  void LinkNoticed(LinkNotice notice) override {
    heard.notices.push_back(notice);
    heard.order.push_back("notice");
  }
  void DeviceValuePushed(VolumeBar bar, int value) override {
    // Left out of order on purpose of the comparisons there: a pushed value adds no entry to that
    // list.
    heard.pushed.emplace_back(bar, value);
  }
  Heard heard;
};

class LinkObserverTest : public ::testing::Test {
 protected:
  // Registered before the link is started, so the very first status of a connect is recorded too.
  LinkObserverTest() { rig.link.AddObserver(observer); }
  // Online after a connect, with what was heard until then forgotten.
  void ConnectOnline() {
    rig.Create();
    ASSERT_TRUE(rig.RunUntilOnline());
    // The clock moves on once more before the record is cleared, so events that arrive just after
    // the link comes online are forgotten as well.
    rig.clock.Advance(1);
    observer.heard = {};
  }
  // Needs at least one status: back() on an empty vector is undefined, so the tests assert that
  // statuses is not empty first.
  const LinkStatus& Last() const { return observer.heard.statuses.back(); }

  ControllerRig rig;
  RecordingObserver observer;
};

TEST_F(LinkObserverTest, AConnectIsHeardAsConnectingDownloadingAndOnline) {
  rig.Create();
  ASSERT_TRUE(rig.RunUntilOnline());
  rig.clock.Advance(1);
  const auto& statuses = observer.heard.statuses;
  ASSERT_GE(statuses.size(), 3u);
  EXPECT_EQ(statuses.front().phase, LinkPhase::Connecting);
  EXPECT_EQ(statuses.front().port, "");  // before the first tick
  // One status naming the port is enough, wherever it stands in the sequence; the first one has
  // already been checked to have an empty port.
  const auto tcp = std::find_if(statuses.begin(), statuses.end(),
                                [](const LinkStatus& s) { return s.port == "TCP"; });
  EXPECT_NE(tcp, statuses.end());
  // The download's progress only grows, and the link ends online.
  int percent = -1;
  for (const LinkStatus& s : statuses) {
    if (s.phase != LinkPhase::Downloading) continue;
    // Strictly greater, so a repeated percentage fails too. Starting from -1 lets a first value of
    // 0 pass, and if no download status came at all, the -1 would remain and fail the check for
    // 106 below.
    EXPECT_GT(s.percent, percent);
    EXPECT_FALSE(s.writing);
    percent = s.percent;
  }
  // The progress scale runs past 100: the last download status carries 106.
  EXPECT_EQ(percent, 106);
  EXPECT_EQ(statuses.back().phase, LinkPhase::Online);
  EXPECT_EQ(observer.heard.finished, std::vector<LinkOperation>{LinkOperation::Connect});
  EXPECT_TRUE(observer.heard.failed.empty());
}

TEST_F(LinkObserverTest, FailuresCarryTheirReasonAndText) {
  struct Case {
    const char* what;
    std::function<void(ControllerRig&)> script;
    LinkReason reason;
    const char* english;
  };
  // Each case builds its own rig and observer, because a failed connect leaves state behind; the
  // fixture's pair stays unused here.
  const Case cases[] = {
      {"no device", [](ControllerRig& r) { r.tcp.reachable = false; }, LinkReason::NoDevice,
       "Link failure!"},
      {"other model", [](ControllerRig& r) { r.device.helloStatus = 15; }, LinkReason::OtherModel,
       "Equipment model is different!"},
      {"silent during the download",
       [](ControllerRig& r) {
         // The counter lives in the lambda and counts device frames: n is 0 to 4 for the first
         // five, which are answered, and from the sixth on the device is silent. That lets the
         // connect get as far as the download before it fails.
         r.device.answers = [n = 0](const DeviceFrame&) mutable { return n++ < 5; };
       },
       LinkReason::NoAnswer, "The device does not answer!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ControllerRig r;
    RecordingObserver o;
    r.link.AddObserver(o);
    // The script has to run before Create, since the connect starts there and would otherwise meet
    // a normal device.
    c.script(r);
    r.Create();
    // Long enough for all three failures. As the clock runs on after an early one, the count of
    // one below also shows that the failure is not reported again.
    r.clock.Advance(20000);
    ASSERT_EQ(o.heard.failed.size(), 1u);
    EXPECT_EQ(o.heard.failed[0].operation, LinkOperation::Connect);
    EXPECT_EQ(o.heard.failed[0].reason, c.reason);
    EXPECT_EQ(o.heard.failed[0].text.english, c.english);
    EXPECT_FALSE(o.heard.failed[0].text.chinese.empty());
    ASSERT_FALSE(o.heard.statuses.empty());
    // The off-line status carries the same reason as the failure, so a front-end that listens to
    // statuses alone learns it too. An operation that failed must not be heard as finished as
    // well.
    EXPECT_EQ(o.heard.statuses.back().phase, LinkPhase::Offline);
    EXPECT_EQ(o.heard.statuses.back().reason, c.reason);
    EXPECT_TRUE(o.heard.finished.empty());
  }
}

TEST_F(LinkObserverTest, ADeviceFallingSilentOnlineIsHeardOffLineWithTheReason) {
  ConnectOnline();
  rig.device.silent = true;
  // Runs the hold timer for sixty keep-alive periods, so the link has time to notice the silence
  // by itself, with no operation started.
  rig.HoldTicks(KeepAliveTicks * 60);
  ASSERT_FALSE(observer.heard.statuses.empty());
  EXPECT_EQ(Last().phase, LinkPhase::Offline);
  // Silence while online has a reason of its own, distinct from the NoAnswer of a download that
  // stalls.
  EXPECT_EQ(Last().reason, LinkReason::DeviceSilent);
}

TEST_F(LinkObserverTest, ASentParameterEndsWhenTheDeviceAcknowledgedItsNewestWord) {
  ConnectOnline();
  // The three sends go to one address with no clock movement between them, so the later two meet a
  // transfer that is still under way.
  const ParamCode gain = MakeCode(ChOut2, 7);
  rig.controller->SendParameter(gain, 10);
  rig.controller->SendParameter(gain, 11);  // queued behind the first
  rig.controller->SendParameter(gain, 12);
  // Sending alone finishes nothing: the device has had no time to acknowledge.
  EXPECT_TRUE(observer.heard.finished.empty());
  rig.HoldTicks(40);
  // Three sends end as a single finished operation, heard once the newest value is through, not
  // once per call.
  EXPECT_EQ(observer.heard.finished, std::vector<LinkOperation>{LinkOperation::SendParameter});
  // The device has the newest word by then.
  const auto frames = rig.device.frames;
  // Searched from the back, because earlier frames to the same address may carry an older value
  // such as the 10 of the first send. The result is compared with the model's word, so the test
  // holds however the model encodes 12.
  const auto last = std::find_if(frames.rbegin(), frames.rend(),
                                 [&](const DeviceFrame& f) { return f.address == gain; });
  ASSERT_NE(last, frames.rend());
  EXPECT_EQ(last->value, rig.model.Word(gain));
}

TEST_F(LinkObserverTest, SaveRecallAndRestoreEndAsTheirOperations) {
  struct Case {
    const char* what;
    std::function<void(LinkController&)> start;
    LinkOperation operation;
    // The phase heard directly after the start, before the clock moves. Online stands for an
    // operation that need not announce itself, and the check is then skipped.
    LinkPhase busyAs;
  };
  const Case cases[] = {
      {"save", [](LinkController& c) { c.SaveSlot(2, "Club", "Club            "); },
       LinkOperation::SaveSlot, LinkPhase::Busy},
      {"recall", [](LinkController& c) { c.RecallSlot(4); }, LinkOperation::RecallSlot,
       LinkPhase::Busy},
      {"factory", [](LinkController& c) { c.RestoreFactory(); }, LinkOperation::RestoreFactory,
       LinkPhase::Busy},
      {"write all", [](LinkController& c) { c.WriteAll(); }, LinkOperation::WriteAll,
       LinkPhase::Downloading},
      {"read all", [](LinkController& c) { c.ReadAll(); }, LinkOperation::ReadAll,
       LinkPhase::Downloading},
      {"password", [](LinkController& c) { c.ChangePassword(123456); },
       LinkOperation::ChangePassword, LinkPhase::Online},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ControllerRig r;
    RecordingObserver o;
    r.link.AddObserver(o);
    r.Create();
    ASSERT_TRUE(r.RunUntilOnline());
    r.clock.Advance(1);
    o.heard = {};
    // Started on an online link with an empty record, so whatever is heard from here on belongs to
    // this operation.
    c.start(*r.controller);
    if (c.busyAs != LinkPhase::Online) {
      ASSERT_FALSE(o.heard.statuses.empty());
      EXPECT_EQ(o.heard.statuses.back().phase, c.busyAs);
    }
    // Even the password change, which shows no busy phase, must not end inside the call that
    // started it.
    EXPECT_TRUE(o.heard.finished.empty());
    r.clock.Advance(10000);
    // Comparing the whole vector demands exactly one end of the right kind; a second or a foreign
    // operation would fail it.
    EXPECT_EQ(o.heard.finished, std::vector<LinkOperation>{c.operation});
    EXPECT_TRUE(o.heard.failed.empty());
    EXPECT_EQ(r.link.State(), LinkState::Online);
  }
}

TEST_F(LinkObserverTest, OperationsNeedAnOnlineDevice) {
  // Make leaves the link off-line here, where Create in the other tests starts a connect.
  rig.Make();
  rig.controller->RecallSlot(1);
  rig.controller->WriteAll();
  // Both refusals are heard inside the calls, as the clock never moves, and the empty frame list
  // at the end shows that nothing was sent to the device.
  ASSERT_EQ(observer.heard.failed.size(), 2u);
  EXPECT_EQ(observer.heard.failed[0].operation, LinkOperation::RecallSlot);
  EXPECT_EQ(observer.heard.failed[1].operation, LinkOperation::WriteAll);
  for (const auto& f : observer.heard.failed) EXPECT_EQ(f.reason, LinkReason::NotOnline);
  EXPECT_TRUE(rig.device.frames.empty());
}

TEST_F(LinkObserverTest, PushedVolumesAreHeardAfterTheyAreStored) {
  ConnectOnline();
  // Stays -1 if the hook never runs. Otherwise it holds how many pushes the observer had heard
  // when the volume bar moved, so 0 proves that the UI came first and 1 would mean the reverse
  // order.
  int heardWith = -1;
  rig.ui.onVolume = [&](VolumeBar, int) {
    heardWith = static_cast<int>(observer.heard.pushed.size());
  };
  Bytes push = ReplyFrame(SerialSync, CmdWrite, ReplyMicVolume, 44, {}, 11);
  rig.device.Send(Transport::Tcp, push, 1);
  rig.clock.Advance(2);
  EXPECT_EQ(heardWith, 0);  // the bar moved first
  EXPECT_EQ(observer.heard.pushed, (std::vector<std::pair<VolumeBar, int>>{{VolumeBar::Mic, 44}}));
}

TEST_F(LinkObserverTest, ADisconnectIsHeardOnceAndEndsNoOperation) {
  ConnectOnline();
  // The clock is not advanced afterwards, so the off-line status and its reason must be heard
  // within this call.
  rig.controller->Disconnect();
  ASSERT_FALSE(observer.heard.statuses.empty());
  EXPECT_EQ(Last().phase, LinkPhase::Offline);
  EXPECT_EQ(Last().reason, LinkReason::Disconnected);
  EXPECT_TRUE(observer.heard.failed.empty());
  // The device is told goodbye exactly once.
  EXPECT_EQ(rig.device.CountLinkCommands(LinkBye), 1);
}

// What the user is to be told comes as a notice, after the other events of its step, and never
// from the link itself: the rig's LinkMessages shows it.
TEST_F(LinkObserverTest, NoticesComeAfterTheStepsOtherEvents) {
  ConnectOnline();
  rig.controller->SaveSlot(2, "Club", "Club            ");
  // Cleared after the start, so the busy status of the save is forgotten and order holds just the
  // events of its completion.
  observer.heard = {};
  rig.clock.Advance(10000);
  EXPECT_EQ(observer.heard.notices, std::vector<LinkNotice>{LinkNotice::SaveDone});
  // The observer hears the final status and the end of the operation before the notice, so a
  // front-end is already up to date when a message is shown.
  EXPECT_EQ(observer.heard.order, (std::vector<std::string>{"status", "finished", "notice"}));
  EXPECT_EQ(rig.dialogs.Texts(), std::vector<std::string>{"Save Successfully!"});

  observer.heard = {};
  rig.controller->Disconnect();
  EXPECT_EQ(observer.heard.notices, std::vector<LinkNotice>{LinkNotice::Disconnected});
  EXPECT_EQ(observer.heard.order.back(), "notice");
  // The dialogs are not cleared between the steps, so their texts add up over the whole test.
  const std::vector<std::string> shown{"Save Successfully!", "Device Disconnected!"};
  EXPECT_EQ(rig.dialogs.Texts(), shown);

  // Without the messages observer nothing is shown.
  rig.link.RemoveObserver(rig.messages);
  rig.controller->Connect();
  ASSERT_TRUE(rig.RunUntilOnline());
  rig.controller->Disconnect();
  EXPECT_EQ(observer.heard.notices.back(), LinkNotice::Disconnected);
  EXPECT_EQ(rig.dialogs.Texts(), shown);
}

TEST_F(LinkObserverTest, FailuresToConnectAreNoticed) {
  struct Case {
    const char* what;
    int helloStatus;
    bool silent;
    LinkNotice notice;
  };
  const Case cases[] = {
      {"no device", 2, true, LinkNotice::ConnectFailed},
      {"other model", 15, false, LinkNotice::OtherModel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ControllerRig r;
    RecordingObserver o;
    r.link.AddObserver(o);
    // Set before Create, so the connect meets the device in this state from its first frame.
    r.device.silent = c.silent;
    r.device.helloStatus = c.helloStatus;
    r.Create();
    r.clock.Advance(10000);
    // Exactly one notice, although the clock runs on: a failed connect does not tell the user
    // twice. The notice is also the last event heard, after the status and the failure.
    EXPECT_EQ(o.heard.notices, std::vector<LinkNotice>{c.notice});
    EXPECT_EQ(o.heard.order.back(), "notice");
    EXPECT_EQ(r.link.Reported().phase, LinkPhase::Offline);
  }
}

}  // namespace
}  // namespace qv::test
