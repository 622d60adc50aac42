// The processor loses power during the download or while online: the link stops where the link
// controller says it stops, nothing starts again by itself, and once the processor is back Connect
// brings the link online with what the processor now holds.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include "link/link_probe.h"
#include "stack/stack_rig.h"

namespace qv::test {
namespace {

using ::testing::IsEmpty;

enum class Phase { Download, Online };

struct RestartCase {
  const char* name;
  Line line;
  Phase phase;
};

void PrintTo(const RestartCase& c, std::ostream* os) { *os << c.name; }

constexpr RestartCase RestartCases[] = {
    {"TcpMidDownload", Line::Tcp, Phase::Download},
    {"TcpMidOnline", Line::Tcp, Phase::Online},
    {"SerialMidDownload", Line::Serial, Phase::Download},
    {"SerialMidOnline", Line::Serial, Phase::Online},
};

// A channel past the first, so that no channel-0 request is repeated on the way to the time-out.
constexpr int PowerOffAtChannel = 5;

class RestartStackTest : public ::testing::TestWithParam<RestartCase> {
 protected:
  RestartStackTest() : s(GetParam().line) {}
  BareStack s;
};

TEST_P(RestartStackTest, LinkStopsAndConnectsAgainOnceTheProcessorIsBack) {
  const RestartCase& c = GetParam();
  LinkStack& st = s.stack;
  MarkImage(st.processor.device(), 1);
  st.Start();

  if (c.phase == Phase::Download) {
    ASSERT_TRUE(st.RunUntil(
        [&] {
          return st.window.Timer2->Enabled() && Probe(st.link).TransferIndex >= PowerOffAtChannel;
        },
        20000));
    st.processor.PowerOff();
    // The request left unanswered ends the transfer: link failure, from off-line mode.
    ASSERT_TRUE(st.RunUntil([&] { return st.TimersStopped(); }, 12000));
    EXPECT_EQ(Probe(st.link).LinkState, LinkState::Offline);
    ASSERT_EQ(st.dialogs.Shown.size(), 1u);
    EXPECT_TRUE(st.dialogs.Shown[0].isBox);
    EXPECT_EQ(st.dialogs.Shown[0].text, "Link failure!");
    EXPECT_EQ(st.dialogs.Shown[0].caption, "prompt");
  } else {
    ASSERT_TRUE(st.WaitOnline());
    st.processor.PowerOff();
    // The keep-alives go unanswered: the link is dropped.
    ASSERT_TRUE(st.RunUntil([&] { return st.TimersStopped(); }, 12000));
    EXPECT_EQ(Probe(st.link).LinkState, LinkState::Found);
    ASSERT_EQ(st.dialogs.Shown.size(), 1u);
    EXPECT_FALSE(st.dialogs.Shown[0].isBox);
    EXPECT_EQ(st.dialogs.Shown[0].text, "Device Disconnected!");
  }
  // A failed connect ends with its result in the link label; a dropped link is off-line.
  EXPECT_EQ(s.ui.LinkLabel().Caption(), c.phase == Phase::Download ? "Link failure!" : "OffLine");
  // Nothing starts again by itself.
  st.RunFor(60000);
  EXPECT_TRUE(st.TimersStopped());
  EXPECT_EQ(st.dialogs.Shown.size(), 1u);

  st.processor.PowerOn();
  MarkImage(st.processor.device(), 2);
  st.dialogs.Clear();
  st.controller->LinkBtnClick();
  ASSERT_TRUE(st.WaitOnline());
  EXPECT_THAT(ImageDifferences(st.model, st.processor.device()), IsEmpty());
  EXPECT_THAT(st.dialogs.Texts(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(PowerLoss, RestartStackTest, ::testing::ValuesIn(RestartCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A processor that hangs (stopped, its connection still open) and then resumes: the link that
// gave up on it connects again and finds it answering.
TEST(HangStackTest, AStoppedProcessorIsDroppedAndFoundAgainWhenItResumes) {
  BareStack s;
  LinkStack& st = s.stack;
  st.Start();
  ASSERT_TRUE(st.WaitOnline());
  st.processor.Stop();
  ASSERT_TRUE(st.RunUntil([&] { return st.TimersStopped(); }, 12000));
  EXPECT_EQ(st.dialogs.Texts(), std::vector<std::string>{"Device Disconnected!"});
  st.processor.Continue();  // it answers the keep-alives that waited, to a link that stopped
  st.RunFor(1000);
  EXPECT_TRUE(st.TimersStopped());
  st.controller->LinkBtnClick();
  ASSERT_TRUE(st.WaitOnline());
  EXPECT_THAT(ImageDifferences(st.model, st.processor.device()), IsEmpty());
}

}  // namespace
}  // namespace qv::test
