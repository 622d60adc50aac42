// Saves, loads and restores against the simulated processor in-process: the link reports one done
// only once the processor has done it, sends its frame once, and the writes pending at the time
// reach the processor afterwards.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "link/link_probe.h"
#include "stack/stack_rig.h"

namespace qv::test {
namespace {

using ::testing::IsEmpty;

class WaitsStackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    st.processor.device().OnLog = [this](bool, const std::string& line) {
      if (line.rfind("saved slot", 0) == 0) ++saves;
      if (line.rfind("loaded slot", 0) == 0) ++loads;
    };
    st.Start();
    ASSERT_TRUE(st.WaitIdle());
    st.dialogs.WhileOpen = [this](const ShownDialog& d) {
      if (d.text == "Save Successfully!") savesWhenTold.push_back(saves);
    };
  }
  void TearDown() override { st.processor.device().OnLog = nullptr; }

  BareStack s;
  LinkStack& st = s.stack;
  int saves = 0;
  int loads = 0;
  std::vector<int> savesWhenTold;  // the processor's saves when "Save Successfully!" was shown
};

// The processor falls silent while a write is out and two more are queued: the save is never
// reported done; the wait ends with the drop after its time-out.
TEST_F(WaitsStackTest, SilentProcessorWithWritesPendingNeverReportsTheSave) {
  st.processor.faults().repliesLeft = 0;
  st.link.SendParam(MakeCode(ChOut1, 11), 50);
  st.link.SendParam(MakeCode(ChMic1, 6), 60);
  st.link.SendParam(MakeCode(ChMusic, 1), 70);
  ASSERT_EQ(Probe(st.link).QueueCount, 2);
  st.link.SaveSlot(3, "Quiet", "Quiet           ");
  st.RunFor(10000);
  EXPECT_THAT(st.dialogs.Texts(), IsEmpty());
  EXPECT_EQ(st.link.Reported().phase, LinkPhase::Busy);

  ASSERT_TRUE(st.RunUntil([&] { return st.TimersStopped(); }, 200000));
  EXPECT_EQ(st.dialogs.Texts(), std::vector<std::string>{"Device Disconnected!"});
}

// The same for a slot recall: the link does not start reading the processor before it has
// loaded, and never stays at "Downloading...".
TEST_F(WaitsStackTest, SilentProcessorWithWritesPendingNeverStartsTheReadAfterALoad) {
  st.processor.faults().repliesLeft = 0;
  st.link.SendParam(MakeCode(ChOut1, 11), 50);
  st.link.SendParam(MakeCode(ChMic1, 6), 60);
  st.link.SendParam(MakeCode(ChMusic, 1), 70);
  st.link.RecallSlot(1);
  bool downloading = false;
  ASSERT_TRUE(st.RunUntil(
      [&] {
        downloading = downloading || st.window.Timer2->Enabled();
        return st.TimersStopped();
      },
      200000));
  EXPECT_FALSE(downloading);
  EXPECT_EQ(st.dialogs.Texts(), std::vector<std::string>{"Device Disconnected!"});
}

// A save pressed the moment a slider burst has left the queue: the processor saves once, the
// link says so only after it has, and every value of the burst reaches the processor.
TEST_F(WaitsStackTest, SaveRightAfterABurstIsStoredOnceAndTheBurstArrives) {
  SendBurst(st, 3);
  ASSERT_TRUE(st.RunUntil(
      [&] { return Probe(st.link).QueueCount == 0 && Probe(st.link).DrainRepeat; }, 20000));
  st.link.SaveSlot(2, "Burst", "Burst           ");
  ASSERT_TRUE(st.WaitIdle());
  st.RunFor(1000);
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(savesWhenTold, std::vector<int>{1});
  EXPECT_EQ(st.processor.device().SlotName(2).substr(0, 5), "Burst");
  EXPECT_THAT(ImageDifferences(st.model, st.processor.device()), IsEmpty());
}

// A save with writes still queued: they follow the save and reach the processor.
TEST_F(WaitsStackTest, WritesQueuedAtTheSaveFollowIt) {
  SendBurst(st, 5);
  ASSERT_GT(Probe(st.link).QueueCount, 2);
  st.link.SaveSlot(4, "Queued", "Queued          ");
  ASSERT_TRUE(st.WaitIdle());
  st.RunFor(1000);
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(savesWhenTold, std::vector<int>{1});
  EXPECT_THAT(ImageDifferences(st.model, st.processor.device()), IsEmpty());
}

// A recall with writes queued: the link reads the processor again after it has loaded, once.
TEST_F(WaitsStackTest, RecallWithWritesQueuedReadsTheLoadedSlot) {
  SendBurst(st, 7);
  st.link.RecallSlot(0);
  ASSERT_TRUE(st.WaitIdle());
  EXPECT_EQ(loads, 1);
  EXPECT_THAT(ImageDifferences(st.model, st.processor.device()), IsEmpty());
  EXPECT_THAT(st.dialogs.Texts(), IsEmpty());
}

}  // namespace
}  // namespace qv::test
