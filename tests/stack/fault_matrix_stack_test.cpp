// The link over a faulty line, on the serial line and on TCP: the processor stopped and continued
// or losing power mid-download, bit flips both ways, and in place of a processor a peer that sends
// random bytes, one that floods, one that never answers, one that hangs up at once. Whatever the
// fault, the link either comes online with exactly the processor's image or ends off-line with
// its timers stopped and the label saying so; and once the line is sound again, Connect brings it
// online with the processor's image.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <random>

#include "link/link_probe.h"
#include "stack/stack_rig.h"

namespace qv::test {
namespace {

using ::testing::IsEmpty;

enum class Fault { StopContinue, Kill, BitFlips, RandomBytes, Flood, Silent, CloseAtOnce };

struct FaultCase {
  const char* name;
  Line line;
  Fault fault;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

constexpr FaultCase FaultCases[] = {
    {"SerialStopContinue", Line::Serial, Fault::StopContinue},
    {"SerialKill", Line::Serial, Fault::Kill},
    {"SerialBitFlips", Line::Serial, Fault::BitFlips},
    {"SerialRandomBytes", Line::Serial, Fault::RandomBytes},
    {"SerialFlood", Line::Serial, Fault::Flood},
    {"SerialSilent", Line::Serial, Fault::Silent},
    {"SerialCloseAtOnce", Line::Serial, Fault::CloseAtOnce},
    {"TcpStopContinue", Line::Tcp, Fault::StopContinue},
    {"TcpKill", Line::Tcp, Fault::Kill},
    {"TcpBitFlips", Line::Tcp, Fault::BitFlips},
    {"TcpRandomBytes", Line::Tcp, Fault::RandomBytes},
    {"TcpFlood", Line::Tcp, Fault::Flood},
    {"TcpSilent", Line::Tcp, Fault::Silent},
    {"TcpCloseAtOnce", Line::Tcp, Fault::CloseAtOnce},
};

constexpr int MidTransferChannel = 5;
constexpr int StopMs = 1500;
// Longer than any way the link can take to give up: the connect scan, a transfer's repeats, the
// silent-device drop (about 6.4 s).
constexpr int SettleMs = 30000;

class FaultMatrixStackTest : public ::testing::TestWithParam<FaultCase> {
 protected:
  FaultMatrixStackTest() : s(GetParam().line) {}

  // Runs every `everyMs` while the fault lasts.
  void Every(int everyMs, std::function<void()> act) {
    hostile_ = s.clock.CreateTimer(everyMs);
    hostile_->OnTimer = std::move(act);
    hostile_->SetEnabled(true);
  }
  Bytes Random(std::size_t n) {
    Bytes b(n);
    for (auto& x : b) x = static_cast<std::uint8_t>(rng_());
    return b;
  }
  void Heal() {
    if (hostile_) hostile_->SetEnabled(false);
    sim::SimProcessor& p = s.stack.processor;
    p.faults() = sim::LineFaults{};
    if (p.Stopped()) p.Continue();
    if (!p.Powered()) p.PowerOn();
  }

  BareStack s;

 private:
  std::unique_ptr<Timer> hostile_;
  std::mt19937 rng_{2026};
};

TEST_P(FaultMatrixStackTest, EndsOnlineWithTheImageOrOffLineAndConnectsAgain) {
  const FaultCase& c = GetParam();
  LinkStack& st = s.stack;
  sim::SimProcessor& p = st.processor;
  MarkImage(p.device(), 1);
  auto midTransfer = [&] {
    return st.RunUntil(
        [&] {
          return st.window.Timer2->Enabled() && Probe(st.link).TransferIndex >= MidTransferChannel;
        },
        SettleMs);
  };

  switch (c.fault) {
    case Fault::StopContinue:
      st.Start();
      ASSERT_TRUE(midTransfer());
      p.Stop();
      st.RunFor(StopMs);
      p.Continue();
      break;
    case Fault::Kill:
      st.Start();
      ASSERT_TRUE(midTransfer());
      p.PowerOff();
      break;
    case Fault::BitFlips:
      p.faults().flipEvery = 7;
      p.faults().flipRequestEvery = 11;
      st.Start();
      break;
    case Fault::RandomBytes:
      p.faults().repliesLeft = 0;
      Every(20, [&] { p.Inject(Random(64)); });
      st.Start();
      break;
    case Fault::Flood:
      p.faults().repliesLeft = 0;
      Every(5, [&] { p.Inject(Random(16 * 1024)); });
      st.Start();
      break;
    case Fault::Silent:
      p.faults().repliesLeft = 0;
      st.Start();
      break;
    case Fault::CloseAtOnce:
      // TCP: every connection is closed as soon as it is made. A serial line cannot hang up; its
      // far end goes dead instead.
      if (c.line == Line::Tcp) {
        Every(1, [&] { p.DropConnections(); });
      } else {
        p.PowerOff();
      }
      st.Start();
      break;
  }

  ASSERT_TRUE(st.RunUntil([&] { return st.Online() || st.TimersStopped(); }, SettleMs));
  // The hostile peers did reach the link: their frames were logged as damaged.
  if (c.fault == Fault::RandomBytes || c.fault == Fault::Flood) {
    EXPECT_FALSE(s.ui.memo.empty());
  }
  if (st.Online()) {
    // Only a device that is there in the end may bring the link online, and then with its image.
    EXPECT_TRUE(c.fault == Fault::StopContinue || c.fault == Fault::BitFlips) << c.name;
    EXPECT_THAT(ImageDifferences(st.model, p.device()), IsEmpty());
    st.controller->UnlinkbtnClick();
  } else {
    EXPECT_NE(Probe(st.link).LinkState, LinkState::Online);
    const std::string label = s.ui.LinkLabel().Caption();
    EXPECT_TRUE(label == "OffLine" || label == "Link failure!") << label;
  }
  EXPECT_TRUE(st.TimersStopped());

  Heal();
  MarkImage(p.device(), 2);
  st.dialogs.Clear();
  st.controller->LinkBtnClick();
  ASSERT_TRUE(st.WaitOnline(SettleMs));
  EXPECT_THAT(ImageDifferences(st.model, p.device()), IsEmpty());
  EXPECT_THAT(st.dialogs.Texts(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultMatrixStackTest, ::testing::ValuesIn(FaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qv::test
