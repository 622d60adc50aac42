// How the real HID port learns of devices coming and going: from a hot-plug source's notices when
// there is one (udev's monitor on a desktop), by enumerating on its timer when there is none or
// the source fails.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>

#include "usb/usb_harness.h"

namespace qv::usb {
namespace {

using e2e::SimProgram;

// A hot-plug source on a pipe: the test writes a byte where udev would send an event.
class PipeHotplug : public HidHotplug {
 public:
  explicit PipeHotplug(bool* fails) : fails_(fails) {
    if (::pipe2(fds_, O_NONBLOCK | O_CLOEXEC) != 0) fds_[0] = fds_[1] = -1;
  }
  ~PipeHotplug() override {
    ::close(fds_[0]);
    ::close(fds_[1]);
  }
  int Descriptor() const override { return fds_[0]; }
  bool Consume() override {
    char buf[64];
    while (::read(fds_[0], buf, sizeof buf) > 0) {
    }
    return !*fails_;
  }
  int WriteEnd() const { return fds_[1]; }

 private:
  int fds_[2];
  bool* fails_;
};

struct Watcher {
  explicit Watcher(std::unique_ptr<HidHotplug> source) : port(std::move(source)) {
    port.OnDeviceSetChanged = [this] { ++changes; };
    port.OnArrival = [this](const HidDeviceInfo& d) { arrived.push_back(d.path); };
  }
  bool WaitStarted() {
    return WaitUntil([this] { return changes > 0; }, 2000);
  }
  HidapiPort port;
  int changes = 0;
  std::vector<std::string> arrived;
};

void Notice(const PipeHotplug& source) { ASSERT_EQ(::write(source.WriteEnd(), "x", 1), 1); }

TEST(HidHotplug, WithASourceDevicesAreNoticedAtItsNoticeAndNotEnumeratedMeanwhile) {
  bool fails = false;
  auto source = std::make_unique<PipeHotplug>(&fails);
  PipeHotplug& pipe = *source;
  Watcher w(std::move(source));
  EXPECT_TRUE(w.port.WatchesHotplug());
  ASSERT_TRUE(w.WaitStarted());

  SimProcess sim(SimProgram(), {"--usb-socket", BusPath("dev0")});
  ASSERT_TRUE(sim.Started());
  RunFor(2 * HidapiPort::WatchIntervalMs);
  EXPECT_TRUE(w.arrived.empty()) << "no timer enumerates while the source watches";

  Notice(pipe);
  ASSERT_TRUE(WaitUntil([&] { return !w.arrived.empty(); }, 1000));
  EXPECT_EQ(w.arrived.front(), BusPath("dev0"));
  EXPECT_EQ(w.changes, 2);
}

TEST(HidHotplug, WithoutASourceTheDeviceSetIsEnumeratedOnTheTimer) {
  Watcher w(nullptr);
  EXPECT_FALSE(w.port.WatchesHotplug());
  ASSERT_TRUE(w.WaitStarted());
  SimProcess sim(SimProgram(), {"--usb-socket", BusPath("dev0")});
  ASSERT_TRUE(sim.Started());
  ASSERT_TRUE(WaitUntil([&] { return !w.arrived.empty(); }, 4 * HidapiPort::WatchIntervalMs));
  ASSERT_TRUE(sim.Command("usb unplug"));
  ASSERT_TRUE(WaitUntil([&] { return w.changes == 3; }, 4 * HidapiPort::WatchIntervalMs));
}

TEST(HidHotplug, ASourceThatFailsGivesWayToTheTimer) {
  bool fails = true;
  auto source = std::make_unique<PipeHotplug>(&fails);
  PipeHotplug& pipe = *source;
  Watcher w(std::move(source));
  ASSERT_TRUE(w.WaitStarted());
  Notice(pipe);
  ASSERT_TRUE(WaitUntil([&] { return !w.port.WatchesHotplug(); }, 1000));

  SimProcess sim(SimProgram(), {"--usb-socket", BusPath("dev0")});
  ASSERT_TRUE(sim.Started());
  ASSERT_TRUE(WaitUntil([&] { return !w.arrived.empty(); }, 4 * HidapiPort::WatchIntervalMs));
}

}  // namespace
}  // namespace qv::usb
