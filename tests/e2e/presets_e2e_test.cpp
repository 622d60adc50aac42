// The main window's device preset controls against the simulated processor over a loopback socket
// on the real clock: storing a slot and recalling it go through the window's logic, and their
// effect is seen in the simulator's state and, after the link reads the device again, in the
// window. The restore, the password change, a Chinese slot name read back and stored again, and
// the same preset logic, run on the in-process processor (tests/stack).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "e2e/window_rig.h"
#include "link/link_probe.h"

namespace qv::e2e {
namespace {

using testing::IsEmpty;

constexpr int PollMs = 50;
constexpr ParamCode ProbeCode = MakeCode(ChOut1, 11);  // a word that the presets carry

class PresetsE2eTest : public testing::Test {
 protected:
  void SetUp() override {
    sim = std::make_unique<SimProcess>(SimProgram(),
                                       std::vector<std::string>{"--tcp", "127.0.0.1:0"});
    ASSERT_TRUE(sim->Started());
    ASSERT_TRUE(MarkImage(*sim, 5));
    rig = std::make_unique<WindowRig>(sim->TcpPort());
    ASSERT_TRUE(rig->WaitIdle(ConnectMs));
  }
  // Asks the simulator between runs of the event loop until done() holds or ms pass. (Its control
  // lines are answered through the event loop, so they are not asked from inside WaitUntil.)
  template <class Done>
  bool PollSim(Done done, int ms) {
    for (int waited = 0; waited < ms; waited += PollMs) {
      if (done()) return true;
      RunFor(PollMs);
    }
    return done();
  }
  std::optional<int> SimWord(int channel, int index) {
    const auto answer =
        sim->Control({"get " + std::to_string(channel) + " " + std::to_string(index)});
    if (!answer || answer->size() != 2) return std::nullopt;
    return std::stoi((*answer)[0].substr((*answer)[0].rfind(' ') + 1));
  }
  // Sets the probe word through the link and waits until the device has it.
  void SetProbe(int position) {
    rig->link().SendParam(ProbeCode, position);
    const int word = rig->model().Word(ProbeCode);
    ASSERT_TRUE(PollSim([&] { return SimWord(ChOut1, 11) == word; }, BusyMs));
    ASSERT_TRUE(rig->WaitIdle());
  }

  std::unique_ptr<SimProcess> sim;
  std::unique_ptr<WindowRig> rig;
};

TEST_F(PresetsE2eTest, StoreASlotThenRecallIt) {
  rig->BecomeAdmin();
  ASSERT_TRUE(PollSim([&] { return SimWord(ChSystem, AdminFlagIndex) == 1; }, BusyMs));
  ASSERT_TRUE(rig->WaitIdle());

  SetProbe(123);
  const int stored = rig->model().Word(ProbeCode);
  rig->Get<ComboBox>("SysModeBox").UserSelect(4);
  rig->Get<Edit>("PresetModeEdit").SetText("KTV Night");
  rig->Get<GlassButton>("SavemodeBtn").UserClick();
  EXPECT_EQ(Probe(rig->link()).LinkState, LinkState::Found);  // busy until the device has saved
  ASSERT_TRUE(rig->WaitIdle());
  const auto names = sim->Control({"names"});
  ASSERT_TRUE(names);
  EXPECT_EQ((*names)[4].substr(0, 11), "4:KTV Night");
  EXPECT_EQ(rig->Get<ComboBox>("SysModeBox").Items()[4], "5-KTV Night");

  SetProbe(45);
  ASSERT_NE(rig->model().Word(ProbeCode), stored);
  rig->Get<ComboBox>("SysModeBox").UserSelect(4);
  rig->Get<GlassButton>("LoadmodeBtn").UserClick();
  EXPECT_EQ(Probe(rig->link()).LinkState, LinkState::Found);
  // The device switches to the slot, and the link reads everything again.
  ASSERT_TRUE(
      WaitUntil([&] { return rig->Idle() && rig->model().Word(ProbeCode) == stored; }, BusyMs));
  EXPECT_EQ(SimWord(ChOut1, 11), stored);
  EXPECT_EQ(rig->Get<TrackBar>("Chn1OutGainBar").Position(), rig->model().Value(ProbeCode));
  EXPECT_THAT(WaitImagesEqual(rig->model(), *sim), IsEmpty());
}

}  // namespace
}  // namespace qv::e2e
