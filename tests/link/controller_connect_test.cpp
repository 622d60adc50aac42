// Connecting: the Timer1 scan over USB, the serial ports and TCP, the download and coming online.
#include <gtest/gtest.h>

#include "controller_fakes.h"
#include "link/link_probe.h"

namespace qv::test {
namespace {

struct Request {
  int address;
  int value;
  friend bool operator==(const Request&, const Request&) = default;
};

// The read requests of a full download from firstChannel on, then ReadDone.
std::vector<Request> FullRead(int firstChannel) {
  std::vector<Request> out;
  for (int c = firstChannel; c < ChannelCount; ++c) {
    for (int b = 0; b <= ExpectedBlockCounts[c]; ++b) {
      if (c == 0 && b >= 6)
        out.push_back({RegModeName, b - 6});
      else
        out.push_back({RegBlockRead, c * 256 + b * 10});
    }
  }
  out.push_back({RegLinkCommand, ReadDone});
  return out;
}

std::vector<Request> Requests(const std::vector<DeviceFrame>& frames) {
  std::vector<Request> out;
  for (const auto& f : frames) out.push_back({f.address, f.value});
  return out;
}

class ConnectTest : public ::testing::Test {
 protected:
  // Checks the download that just ended: every request in order, each frame intact.
  void ExpectFullDownload(std::size_t frameSize) {
    const auto frames = rig.device.FramesSinceHello();
    EXPECT_EQ(frames.size(), 146u);
    EXPECT_EQ(Requests(frames), FullRead(0));
    for (const auto& f : frames) {
      EXPECT_EQ(f.wire.size(), frameSize);
      EXPECT_TRUE(f.checksumOk) << "frame at " << f.atMs << " ms";
    }
    EXPECT_EQ(rig.device.key, Probe(rig.link).ScrambleKey);
    EXPECT_EQ(Probe(rig.link).LinkState, LinkState::Online);
    EXPECT_EQ(rig.ui.refreshed, (std::vector<int>{AllChannels, rig.model.CurrentEqChannel}));
    EXPECT_EQ(rig.ui.linkLabel.Caption(), "The device is connected");
    ASSERT_FALSE(rig.ui.statusCalls.empty());
    EXPECT_FALSE(rig.ui.statusCalls.back().visible);
    EXPECT_EQ(rig.ui.statusCalls.back().percent, 106);
    EXPECT_EQ(rig.ui.colour, LinkColourOnline);
    EXPECT_TRUE(rig.window.HoldTimer->Enabled());
    EXPECT_FALSE(rig.window.Timer1->Enabled());
    EXPECT_FALSE(rig.window.Timer2->Enabled());
    EXPECT_EQ(Probe(rig.link).PayloadLength, LongPayload);
    // The device's words and slot names arrived.
    EXPECT_EQ(rig.model.DeviceImage[ChMic2][33], rig.device.image[ChMic2][33]);
    EXPECT_EQ(rig.model.DeviceImage[ChSystem][52], rig.device.image[ChSystem][52]);
    EXPECT_EQ(rig.model.DeviceImage[ChMic4][83], rig.device.image[ChMic4][83]);
    EXPECT_EQ(Probe(rig.link).ModeNames[9], "Slot 9          ");
    EXPECT_TRUE(rig.dialogs.Shown.empty());
  }

  ControllerRig rig;
};

TEST_F(ConnectTest, TcpWithoutSerialPorts) {
  rig.Create();
  EXPECT_TRUE(rig.window.Timer1->Enabled());
  EXPECT_FALSE(rig.window.visible);

  rig.clock.Advance(Timer1Interval);  // first tick: no ports, straight to TCP
  EXPECT_EQ(rig.window.LinkDeviceLaber, "TCP");
  EXPECT_FALSE(Probe(rig.link).StatusSeen);
  rig.clock.Advance(rig.device.replyDelayMs);
  EXPECT_EQ(rig.tcp.host, "127.0.0.1");
  EXPECT_EQ(rig.tcp.port, 5000);
  EXPECT_EQ(rig.device.hellos, 1);
  EXPECT_EQ(Probe(rig.link).Transport, Transport::Tcp);
  EXPECT_TRUE(Probe(rig.link).StatusSeen);

  rig.clock.Advance(Timer1Interval - rig.device.replyDelayMs);  // second tick: event 4
  EXPECT_FALSE(rig.window.Timer1->Enabled());
  EXPECT_TRUE(rig.window.Timer2->Enabled());
  EXPECT_EQ(rig.ui.linkLabel.Caption(), "Connecting ...");
  ASSERT_FALSE(rig.ui.statusCalls.empty());
  EXPECT_EQ(rig.ui.statusCalls.back().label, "Status:Connecting ...");
  EXPECT_TRUE(rig.ui.statusCalls.back().visible);

  ASSERT_TRUE(rig.RunUntilOnline());
  ExpectFullDownload(11);
  EXPECT_EQ(rig.device.hellos, 1);
  EXPECT_EQ(rig.tcp.connects, 1);
}

TEST_F(ConnectTest, TheRefreshAfterAConnectFromOffLineSeesTheDeviceLinked) {
  std::vector<LinkState> statesAtRefresh;
  rig.ui.onRefresh = [this, &statesAtRefresh](int) {
    statesAtRefresh.push_back(Probe(rig.link).LinkState);
  };
  rig.Create();
  ASSERT_TRUE(rig.RunUntilOnline());
  EXPECT_EQ(statesAtRefresh, (std::vector<LinkState>{LinkState::Online, LinkState::Online}));
}

TEST_F(ConnectTest, KeepAliveEveryFifthHoldTickWhileAnswered) {
  rig.Create();
  ASSERT_TRUE(rig.RunUntilOnline());
  const std::size_t before = rig.device.frames.size();
  rig.HoldTicks(100);
  const std::vector<DeviceFrame> after(rig.device.frames.begin() + static_cast<long>(before),
                                       rig.device.frames.end());
  ASSERT_EQ(after.size(), 20u);
  for (std::size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].address, RegLinkCommand);
    EXPECT_EQ(after[i].value, KeepAlive);
    EXPECT_EQ(after[i].wire.size(), 30u);  // back to the long frame once online
    if (i > 0) {
      EXPECT_EQ(after[i].atMs - after[i - 1].atMs, 5 * HoldInterval);
    }
  }
  EXPECT_EQ(Probe(rig.link).WaitPeriods, 0);
  EXPECT_EQ(Probe(rig.link).LinkState, LinkState::Online);
}

TEST_F(ConnectTest, UartTriesEachPortUntilTheThirdAnswers) {
  rig.system.ports = {"ttyS0", "ttyS1", "ttyS2"};
  rig.serial.devicePort = "ttyS2";
  rig.Create();
  EXPECT_EQ(rig.window.ComComboBox1.selected, 0);

  rig.clock.Advance(Timer1Interval);
  EXPECT_EQ(rig.window.LinkDeviceLaber, "ttyS0");
  rig.clock.Advance(Timer1Interval);
  EXPECT_EQ(rig.window.LinkDeviceLaber, "ttyS1");
  EXPECT_FALSE(Probe(rig.link).StatusSeen);
  rig.clock.Advance(Timer1Interval + rig.device.replyDelayMs);
  EXPECT_EQ(rig.window.LinkDeviceLaber, "ttyS2");
  EXPECT_TRUE(Probe(rig.link).StatusSeen);

  ASSERT_TRUE(rig.RunUntilOnline());
  EXPECT_EQ(rig.serial.opened, (std::vector<std::string>{"ttyS0", "ttyS1", "ttyS2"}));
  EXPECT_EQ(rig.serial.baud, DefaultBaud);
  EXPECT_EQ(Probe(rig.link).Transport, Transport::Uart);
  EXPECT_EQ(rig.tcp.connects, 0);
  ExpectFullDownload(11);
}

TEST_F(ConnectTest, UsbHelloRepeatedEachSecondUntilAcknowledged) {
  rig.hid.devices = {Processor()};
  rig.device.answers = [this](const DeviceFrame& f) { return !f.hello || rig.device.hellos >= 3; };
  rig.Create();
  rig.hid.OnDeviceSetChanged();  // the HID layer starts

  EXPECT_EQ(rig.hid.openedPath, "hid-1");
  EXPECT_EQ(Probe(rig.link).Transport, Transport::Usb);
  EXPECT_EQ(Probe(rig.link).LinkState, LinkState::Found);
  EXPECT_EQ(rig.ui.colour, LinkColourFound);
  ASSERT_TRUE(rig.RunUntilOnline());

  std::vector<std::int64_t> helloTimes;
  for (const auto& f : rig.device.frames)
    if (f.hello) helloTimes.push_back(f.atMs);
  EXPECT_EQ(helloTimes, (std::vector<std::int64_t>{0, 1000, 2000}));
  EXPECT_EQ(rig.window.LinkDeviceLaber, "  USB");
  EXPECT_TRUE(rig.serial.opened.empty());
  ExpectFullDownload(65);
}

TEST_F(ConnectTest, ConnectWhileOnlineSaysHelloAndDownloadsAgain) {
  rig.Create();
  ASSERT_TRUE(rig.RunUntilOnline());
  rig.HoldTicks(10);
  rig.ui.refreshed.clear();

  rig.controller->LinkBtnClick();
  EXPECT_FALSE(rig.window.HoldTimer->Enabled());
  EXPECT_EQ(rig.device.frames.back().hello, true);
  EXPECT_EQ(rig.device.hellos, 2);
  rig.clock.Advance(Timer1Interval);  // the answer is seen on the next tick
  EXPECT_EQ(Probe(rig.link).LinkState, LinkState::Found);
  ASSERT_TRUE(rig.RunUntilOnline());
  ExpectFullDownload(11);
  EXPECT_EQ(Probe(rig.link).ScrambleKey, rig.device.key);
}

TEST_F(ConnectTest, NoDeviceEndsWithLinkFailureAfterPortsAndThreeTcpTicks) {
  rig.system.ports = {"ttyS0", "ttyS1"};
  rig.ui.nonChineseLocale = 1;
  rig.device.silent = true;
  rig.Create();
  // Two ports, one tick past the list (which closes the last port), three TCP ticks.
  rig.clock.Advance(5 * Timer1Interval);
  EXPECT_TRUE(rig.dialogs.Shown.empty());
  EXPECT_FALSE(rig.serial.IsOpen());
  EXPECT_EQ(rig.tcp.connects, 1);
  rig.clock.Advance(Timer1Interval);
  ASSERT_EQ(rig.dialogs.Shown.size(), 1u);
  EXPECT_EQ(rig.dialogs.Shown[0].text, "Link failure!");
  EXPECT_EQ(rig.dialogs.Shown[0].caption, "prompt");
  EXPECT_EQ(rig.ui.linkLabel.Caption(), "Link failure!") << "the scan ends with its result";
  EXPECT_EQ(Probe(rig.link).LinkState, LinkState::Offline);
  EXPECT_EQ(rig.clock.ArmedTimers(), 0);
  // One hello per port, two over TCP.
  EXPECT_EQ(rig.serial.writes.size(), 2u);
  EXPECT_EQ(rig.tcp.writes.size(), 2u);
}

TEST_F(ConnectTest, ConnectAfterAFailedScanTriesTheSerialPortsAgain) {
  rig.system.ports = {"ttyS0", "ttyS1"};
  rig.device.silent = true;
  rig.Create();
  rig.clock.Advance(6 * Timer1Interval);  // the scan fails: link failure
  ASSERT_EQ(Probe(rig.link).LinkState, LinkState::Offline);
  ASSERT_EQ(rig.serial.opened.size(), 2u);

  // The device is plugged in on the second port afterwards; Connect must find it there.
  rig.device.silent = false;
  rig.serial.devicePort = "ttyS1";
  rig.controller->LinkBtnClick();
  rig.clock.Advance(Timer1Interval);
  EXPECT_EQ(rig.window.LinkDeviceLaber, "ttyS0");
  rig.clock.Advance(Timer1Interval + rig.device.replyDelayMs);
  EXPECT_EQ(rig.window.LinkDeviceLaber, "ttyS1");
  ASSERT_TRUE(rig.RunUntilOnline());
  EXPECT_EQ(Probe(rig.link).Transport, Transport::Uart);
}

TEST_F(ConnectTest, TcpDataIsIgnoredUnlessTcpIsCurrent) {
  rig.Make();
  Probe(rig.link).Transport = Transport::Uart;
  rig.tcp.OnBytes(StatusReply(SerialSync, 2));
  EXPECT_FALSE(Probe(rig.link).StatusSeen);
  Probe(rig.link).Transport = Transport::Tcp;
  rig.tcp.OnBytes(StatusReply(SerialSync, 2));
  EXPECT_TRUE(Probe(rig.link).StatusSeen);
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

constexpr std::int64_t SlowConnectMs = 37;  // the TCP connection comes up after this long

struct NamedCase {
  Transport transport;
  std::int64_t helloAtMs;
  std::size_t frameSize;
};

class NamedDeviceTest : public ConnectTest, public ::testing::WithParamInterface<NamedCase> {};

// A front-end given its one device: the hello goes as soon as the port is open, the first block
// request as soon as the hello is acknowledged, with no connect tick in between; the wire is the
// same as the window's, only sooner.
TEST_P(NamedDeviceTest, ConnectsWithoutWaitingForTheConnectTimer) {
  const NamedCase& c = GetParam();
  // Only the named device's transport, as the tool and the service build their link.
  if (c.transport != Transport::Usb) Probe(rig.link).hid = nullptr;
  if (c.transport != Transport::Uart) Probe(rig.link).serial = nullptr;
  if (c.transport != Transport::Tcp) Probe(rig.link).tcp = nullptr;
  if (c.transport == Transport::Uart) rig.system.ports = {rig.serial.devicePort};
  if (c.transport == Transport::Usb) rig.hid.devices = {Processor()};
  rig.tcp.slowConnect = true;
  rig.Make();
  rig.controller->SetNamedDevice(true);
  rig.controller->FormCreate(rig.system, rig.settings);
  if (c.transport == Transport::Usb) rig.hid.OnDeviceSetChanged();  // the HID layer starts
  if (c.transport == Transport::Tcp) {
    EXPECT_EQ(rig.tcp.connects, 1);  // the first attempt ran at once
    rig.clock.Advance(SlowConnectMs);
    EXPECT_EQ(rig.device.hellos, 0);
    rig.tcp.Complete();
  }
  EXPECT_EQ(rig.device.hellos, 1);

  ASSERT_TRUE(rig.RunUntilOnline());
  EXPECT_EQ(Probe(rig.link).Transport, c.transport);
  std::vector<std::int64_t> helloTimes;
  for (const auto& f : rig.device.frames)
    if (f.hello) helloTimes.push_back(f.atMs);
  EXPECT_EQ(helloTimes, std::vector<std::int64_t>{c.helloAtMs});
  const auto frames = rig.device.FramesSinceHello();
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.front().atMs, c.helloAtMs + rig.device.replyDelayMs);
  ExpectFullDownload(c.frameSize);
}

INSTANTIATE_TEST_SUITE_P(Transports, NamedDeviceTest,
                         ::testing::Values(NamedCase{Transport::Tcp, SlowConnectMs, 11},
                                           NamedCase{Transport::Uart, 0, 11},
                                           NamedCase{Transport::Usb, 0, 65}));

// The window keeps its ticks: a TCP connection that is up at once still waits for the tick.
TEST_F(ConnectTest, WithoutANamedDeviceTheHelloWaitsForTheNextTick) {
  rig.tcp.slowConnect = true;
  rig.Create();
  rig.clock.Advance(Timer1Interval);  // the first tick starts the connection
  EXPECT_EQ(rig.tcp.connects, 1);
  rig.tcp.Complete();
  EXPECT_EQ(rig.device.hellos, 0);
  rig.clock.Advance(Timer1Interval);  // the second tick says hello
  EXPECT_EQ(rig.device.hellos, 1);
  rig.clock.Advance(rig.device.replyDelayMs);
  EXPECT_TRUE(Probe(rig.link).StatusSeen);
  EXPECT_TRUE(rig.device.FramesSinceHello().empty());  // the download waits for the third
  rig.clock.Advance(Timer1Interval - rig.device.replyDelayMs);
  EXPECT_FALSE(rig.window.Timer1->Enabled());
  ASSERT_TRUE(rig.RunUntilOnline());
  ExpectFullDownload(11);
}

}  // namespace
}  // namespace qv::test
