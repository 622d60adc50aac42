// Connect, download and online editing against the simulated processor over a loopback socket and
// over its pseudo-terminal, and two processors reached by two stacks in one process.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include "e2e/e2e_harness.h"
#include "link/link_probe.h"

namespace qv::e2e {
namespace {

using testing::IsEmpty;

struct TransportCase {
  const char* name;
  bool serial;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
// messages instead of its raw bytes.
void PrintTo(const TransportCase& c, std::ostream* os) { *os << c.name; }

constexpr TransportCase TransportCases[] = {{"Tcp", false}, {"Serial", true}};

class ConnectTest : public testing::TestWithParam<TransportCase> {};

TEST_P(ConnectTest, DownloadsTheImageAndKeepsItEqualThroughABurstOfChanges) {
  const bool serial = GetParam().serial;
  // Port 0 lets the system pick a free port, which TcpPort() takes from the simulator's
  // announcement.
  SimProcess sim(SimProgram(), serial ? std::vector<std::string>{"--pty"}
                                      : std::vector<std::string>{"--tcp", "127.0.0.1:0"});
  ASSERT_TRUE(sim.Started());
  // Marked before Make() starts the link, so the download has distinct words to carry.
  ASSERT_TRUE(MarkImage(sim, 1));
  const auto names = sim.Control({"names"});
  ASSERT_TRUE(names);

  Harness h;
  // Only the transport under test gets an address: port 0 turns TCP off, and an empty list leaves
  // no serial port to scan.
  h.Make(serial ? 0 : sim.TcpPort(),
         serial ? std::vector<std::string>{sim.PtyPath()} : std::vector<std::string>{});
  ASSERT_TRUE(h.WaitOnline());
  EXPECT_EQ(Probe(h.link()).Transport, serial ? Transport::Uart : Transport::Tcp);
  EXPECT_EQ(h.ui.LinkLabel().Caption(), "The device is connected");
  EXPECT_FALSE(h.ui.lastStatus.visible);
  EXPECT_EQ(h.stack->model().Scene, 1);  // the music channel's scene word, as marked
  for (int slot = 0; slot < 10; ++slot) {
    const std::string& line = (*names)[static_cast<std::size_t>(slot)];
    // Keeps what follows the first colon, so "4:KTV Night" must match slot 4 as "KTV Night".
    EXPECT_EQ(Probe(h.link()).ModeNames[static_cast<std::size_t>(slot)],
              line.substr(line.find(':') + 1))
        << "slot " << slot;
  }
  const auto image = sim.Dump();
  ASSERT_TRUE(image);
  EXPECT_THAT(ImageDifferences(h.stack->model(), *image), IsEmpty());

  SendBurst(h.link(), 3);
  // The queue must empty first; the image comparison then polls until the simulator has stored the
  // last change.
  ASSERT_TRUE(h.WaitDrained());
  EXPECT_EQ(Probe(h.link()).LinkState, LinkState::Online);
  EXPECT_THAT(WaitImagesEqual(h.stack->model(), sim), IsEmpty());

  EXPECT_THAT(h.ui.memo, IsEmpty());  // no reply failed its checksum
  EXPECT_THAT(h.dialogs.Texts(), IsEmpty());
}

// The generator's names become test name suffixes, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Transports, ConnectTest, testing::ValuesIn(TransportCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TwoStacksTest, EachStackHoldsItsOwnProcessor) {
  SimProcess sim(SimProgram(), {"--tcp", "127.0.0.1:0", "--tcp", "127.0.0.1:0"});
  ASSERT_TRUE(sim.Started());
  // Different seeds expose crossed stacks: channel 1 word 0 is 8928 on processor 0 and 16847 on
  // processor 1.
  ASSERT_TRUE(MarkImage(sim, 1, 0));
  ASSERT_TRUE(MarkImage(sim, 2, 1));

  Harness first, second;
  first.Make(sim.TcpPort(0), {});
  second.Make(sim.TcpPort(1), {});
  ASSERT_TRUE(WaitUntil([&] { return first.Online() && second.Online(); }, ConnectMs));
  for (int p = 0; p < 2; ++p) {
    const auto image = sim.Dump(p);
    ASSERT_TRUE(image);
    EXPECT_THAT(ImageDifferences((p == 0 ? first : second).stack->model(), *image), IsEmpty())
        << "processor " << p;
  }

  // The seeds make the drags end at 125 and 129, and the second burst starts without waiting for
  // the first to drain.
  SendBurst(first.link(), 5);
  SendBurst(second.link(), 9);
  ASSERT_TRUE(first.WaitDrained());
  ASSERT_TRUE(second.WaitDrained());
  EXPECT_THAT(WaitImagesEqual(first.stack->model(), sim, 0), IsEmpty());
  EXPECT_THAT(WaitImagesEqual(second.stack->model(), sim, 1), IsEmpty());
}

}  // namespace
}  // namespace qv::e2e
