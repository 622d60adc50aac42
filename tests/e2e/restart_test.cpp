// The processor dies (the simulator is killed outright, so the system closes its socket and its
// pseudo-terminal) during the download: the link stops where the link controller says it stops,
// and once the processor is back Connect brings the link online again with the new processor's
// image. The same logic while online, and under every other line fault, runs on the in-process
// processor (tests/stack); these cases keep the real socket and pseudo-terminal in the loop.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "e2e/e2e_harness.h"
#include "link/link_probe.h"

namespace qv::e2e {
namespace {

using testing::IsEmpty;

struct RestartCase {
  const char* name;
  bool serial;
};

void PrintTo(const RestartCase& c, std::ostream* os) { *os << c.name; }

constexpr RestartCase RestartCases[] = {
    {"TcpMidDownload", false},
    {"SerialMidDownload", true},
};

// A channel past the first, so that no channel-0 request is repeated on the way to the time-out.
constexpr int KillAtChannel = 5;

class RestartTest : public testing::TestWithParam<RestartCase> {
 protected:
  // The same TCP port again (the processor comes back at its address), or a new pseudo-terminal.
  std::unique_ptr<SimProcess> StartSim(int tcpPort) {
    const std::vector<std::string> args =
        GetParam().serial
            ? std::vector<std::string>{"--pty"}
            : std::vector<std::string>{"--tcp", "127.0.0.1:" + std::to_string(tcpPort)};
    return std::make_unique<SimProcess>(SimProgram(), args);
  }
};

TEST_P(RestartTest, LinkStopsAsSpecifiedAndConnectsAgainOnceTheProcessorIsBack) {
  const RestartCase& c = GetParam();
  std::unique_ptr<SimProcess> sim = StartSim(0);
  ASSERT_TRUE(sim->Started());
  ASSERT_TRUE(MarkImage(*sim, 1));
  const int port = sim->TcpPort();

  Harness h;
  h.Make(port, c.serial ? std::vector<std::string>{sim->PtyPath()} : std::vector<std::string>{});

  ASSERT_TRUE(WaitUntil(
      [&] {
        return h.window().Timer2->Enabled() && Probe(h.link()).TransferIndex >= KillAtChannel;
      },
      ConnectMs));
  sim->Kill();
  // The request left unanswered ends the transfer: link failure, from off-line mode.
  ASSERT_TRUE(WaitUntil([&] { return h.TimersStopped(); }, DropMs));
  EXPECT_EQ(Probe(h.link()).LinkState, LinkState::Offline);
  ASSERT_EQ(h.dialogs.Shown.size(), 1u);
  EXPECT_TRUE(h.dialogs.Shown[0].isBox);
  EXPECT_EQ(h.dialogs.Shown[0].text, "Link failure!");
  EXPECT_EQ(h.dialogs.Shown[0].caption, "prompt");
  // A failed connect ends with its result in the link label.
  EXPECT_EQ(h.ui.LinkLabel().Caption(), "Link failure!");
  // Nothing starts again by itself.
  RunFor(1200);
  EXPECT_TRUE(h.TimersStopped());
  EXPECT_EQ(h.dialogs.Shown.size(), 1u);

  sim = StartSim(port);
  ASSERT_TRUE(sim->Started());
  ASSERT_TRUE(MarkImage(*sim, 2));
  // A new pseudo-terminal has a new name: the port list names it as a refreshed list would.
  if (c.serial) h.window().ComComboBox1.items = {sim->PtyPath()};
  h.dialogs.Clear();
  h.stack->controller().LinkBtnClick();
  ASSERT_TRUE(h.WaitOnline());
  const auto image = sim->Dump();
  ASSERT_TRUE(image);
  EXPECT_THAT(ImageDifferences(h.stack->model(), *image), IsEmpty());
  EXPECT_THAT(h.dialogs.Texts(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Kills, RestartTest, testing::ValuesIn(RestartCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qv::e2e
