// Downloads over a line that damages the device's replies: nothing from a damaged frame is
// stored, the request is repeated, and a block that never arrives sound fails the transfer.
#include <gtest/gtest.h>

#include "controller_fakes.h"
#include "link/link_probe.h"

namespace qv::test {
namespace {

struct Target {
  const char* what;
  int address;
  int value;
};
constexpr Target BlockOfMic2{"a block of channel 5", RegBlockRead, ChMic2 * 256 + 20};
constexpr Target NameOfSlot3{"the name of slot 3", RegModeName, 3};

struct Line {
  const char* what;
  bool serial;  // else TCP
};
constexpr Line Lines[] = {{"serial", true}, {"tcp", false}};

int CountRequests(const ScriptedDevice& device, const Target& t) {
  int n = 0;
  for (const auto& f : device.FramesSinceHello())
    if (f.address == t.address && f.value == t.value) ++n;
  return n;
}

// Flips one data byte of the answers to the target's request while times > 0 (-1: always).
void DamageAnswers(ControllerRig& rig, const Target& t, int times) {
  rig.device.damage = [t, times](const DeviceFrame& f, Bytes& answer) mutable {
    if (f.address != t.address || f.value != t.value || times == 0) return;
    if (times > 0) --times;
    answer[10] ^= 0x01;  // a word byte of a block, a name byte of a name
  };
}

TEST(DamagedRepliesTest, ARequestAnsweredDamagedOnceIsRepeatedAndTheSoundCopyStored) {
  for (const Line& line : Lines) {
    for (const Target& t : {BlockOfMic2, NameOfSlot3}) {
      SCOPED_TRACE(std::string(line.what) + ", " + t.what);
      ControllerRig rig;
      if (line.serial) rig.system.ports = {"ttyS2"};
      DamageAnswers(rig, t, 1);
      rig.Create();
      ASSERT_TRUE(rig.RunUntilOnline());
      EXPECT_EQ(CountRequests(rig.device, t), 2);
      for (int i = 20; i < 30; ++i)
        EXPECT_EQ(rig.model.DeviceImage[ChMic2][i], rig.device.image[ChMic2][i]) << i;
      EXPECT_EQ(Probe(rig.link).ModeNames[3], "Slot 3          ");
      EXPECT_EQ(rig.ui.memo.size(), 3u);  // the damaged frame is logged
    }
  }
}

TEST(DamagedRepliesTest, ABlockThatNeverArrivesSoundFailsTheTransfer) {
  for (const Line& line : Lines) {
    SCOPED_TRACE(line.what);
    ControllerRig rig;
    if (line.serial) rig.system.ports = {"ttyS2"};
    DamageAnswers(rig, BlockOfMic2, -1);
    rig.Create();
    const auto before = rig.model.DeviceImage[ChMic2];
    EXPECT_FALSE(rig.RunUntilOnline(20000));
    EXPECT_TRUE(Probe(rig.link).TransferDamaged);
    EXPECT_FALSE(rig.window.Timer2->Enabled());
    EXPECT_EQ(CountRequests(rig.device, BlockOfMic2), 1 + DamagedRepeatLimit);
    for (int i = 20; i < 30; ++i) EXPECT_EQ(rig.model.DeviceImage[ChMic2][i], before[i]) << i;
    // Nothing past the damaged block was asked for.
    const auto frames = rig.device.FramesSinceHello();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back().value, BlockOfMic2.value);
  }
}

}  // namespace
}  // namespace qv::test
