// Creating the link window: block counts, the developer-machine check, the serial port list, the
// TCP address, hiding and the automatic Connect; closing it.
#include <gtest/gtest.h>

#include "controller_fakes.h"
#include "link/link_probe.h"

namespace qv::test {
namespace {

// Checks what creating the link window leaves behind, using a rig of fakes for the system,
// settings, clock, device and transports. Each test sets its inputs before the window is created,
// since creation is where ports, addresses and settings take effect. It then reads the window's
// fields directly and the link's inner state through Probe. Time moves only when a test advances
// the fake clock, so the automatic connect can be seen before and after Timer1 fires.
struct MachineCase {
  const char* name;
  const char* addresses;  // what the system reports
  const char* setting;    // DeveloperMachines
  bool developer;
};

TEST(LinkWindowCreateTest, DeveloperMachineIsAnExactMatch) {
  // The setting is a list split at semicolons, and one entry has to equal the whole reported
  // string, letter case included. Two adapters reported as "0A1B2C3D4E5F;112233445566" therefore
  // do not match an entry holding just the first. Empty entries never match an empty report, so
  // ";" on a machine without adapters gives false.
  constexpr MachineCase cases[] = {
      {"listed", "0A1B2C3D4E5F", "0A1B2C3D4E5F", true},
      {"one of several", "0A1B2C3D4E5F", "FFFFFFFFFFFF;0A1B2C3D4E5F", true},
      {"case differs", "0A1B2C3D4E5F", "0a1b2c3d4e5f", false},
      {"two adapters", "0A1B2C3D4E5F;112233445566", "0A1B2C3D4E5F", false},
      {"no adapters", "", "", false},
      {"no adapters, stray separator", "", ";", false},
      {"not listed", "0A1B2C3D4E5F", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ControllerRig rig;
    // One port must exist, or the list would be empty on ordinary machines too and the check on
    // ComComboBox1 could not tell the two kinds apart.
    rig.system.ports = {"ttyS0"};
    rig.system.addresses = c.addresses;
    rig.settings.Set(setting::LinkGroup, setting::DeveloperMachines, c.setting);
    rig.Create();
    EXPECT_EQ(rig.window.developerMachine, c.developer);
    EXPECT_EQ(rig.window.visible, c.developer);
    EXPECT_EQ(rig.window.Timer1->Enabled(), !c.developer);
    EXPECT_EQ(rig.window.ComComboBox1.items.empty(), c.developer);
    // Prepared on every machine.
    EXPECT_EQ(Probe(rig.link).BlockCounts, ExpectedBlockCounts);
    EXPECT_EQ(Probe(rig.link).TransferTotal, MaxChannel);
  }
}

// The HID layer reports its device set after the link window was created. On a developer
// machine neither that report nor a processor found in it connects; the user's Connect does.
TEST(LinkWindowCreateTest, DeveloperMachineNeverConnectsByItself) {
  ControllerRig rig;
  rig.system.ports = {"ttyS0"};
  rig.settings.Set(setting::LinkGroup, setting::DeveloperMachines, rig.system.addresses);
  rig.Create();
  ASSERT_TRUE(rig.window.developerMachine);
  // Covers both USB and TCP traffic; each call follows five Timer1 periods, long enough for a
  // wrongly started timer to have fired.
  auto quiet = [&] {
    EXPECT_FALSE(rig.window.Timer1->Enabled());
    EXPECT_TRUE(rig.hid.reports.empty());
    EXPECT_TRUE(rig.device.frames.empty());
    EXPECT_EQ(rig.tcp.connects, 0);
  };

  rig.hid.OnDeviceSetChanged();  // the first report: no processor
  rig.clock.Advance(5 * Timer1Interval);
  quiet();
  EXPECT_EQ(Probe(rig.link).LinkState, LinkState::Offline);

  rig.hid.devices = {Processor()};  // plugged in
  rig.hid.OnDeviceSetChanged();
  rig.clock.Advance(5 * Timer1Interval);
  quiet();
  // Finding the processor moves the state and picks USB, but sends nothing.
  EXPECT_EQ(Probe(rig.link).LinkState, LinkState::Found);
  EXPECT_EQ(Probe(rig.link).Transport, Transport::Usb);

  rig.hid.devices.clear();  // pulled out again before anyone connected
  rig.hid.OnDeviceSetChanged();
  rig.clock.Advance(5 * Timer1Interval);
  quiet();
  EXPECT_EQ(Probe(rig.link).LinkState, LinkState::Offline);

  rig.hid.devices = {Processor()};
  rig.hid.OnDeviceSetChanged();
  rig.controller->Connect();  // the user: hello over USB at once
  ASSERT_EQ(rig.hid.reports.size(), 1u);
  EXPECT_EQ(rig.hid.reports[0][0], KeyReportId);
  EXPECT_TRUE(rig.RunUntilOnline());
  EXPECT_EQ(rig.tcp.connects, 0);
}

TEST(LinkWindowCreateTest, PortListIsTheSystemsThenTheSettingsExtras) {
  ControllerRig rig;
  rig.system.ports = {"ttyS0", "ttyUSB0"};
  // Entries are trimmed, empty ones are skipped and names the system already reported are dropped:
  // " ttyS0" is a duplicate and ";;" adds nothing, which leaves two extras behind the two system
  // ports.
  rig.settings.Set(setting::LinkGroup, setting::SerialPorts, "ttyACM1; ttyS0;;/dev/pts/7");
  rig.Create();
  EXPECT_EQ(rig.window.ComComboBox1.items,
            (std::vector<std::string>{"ttyS0", "ttyUSB0", "ttyACM1", "/dev/pts/7"}));
  EXPECT_EQ(rig.window.ComComboBox1.selected, 0);
  EXPECT_EQ(Probe(rig.link).Transport, Transport::Uart);
}

TEST(LinkWindowCreateTest, TcpAddressFromTheSettings) {
  struct Case {
    const char* host;
    const char* port;
    int connects;
    int wantPort;
  };
  // A null leaves the setting unset. A port must be a number as a whole and fit 16 bits, so "50x"
  // is refused rather than read as 50, and 70000 exceeds 65535.
  constexpr Case cases[] = {
      {nullptr, nullptr, 1, 5000},  // the defaults
      {"127.0.0.1", "5123", 1, 5123}, {"127.0.0.1", "50x", 0, 0},
      {"127.0.0.1", "70000", 0, 0},   {"", "5000", 0, 0},
  };
  for (const auto& c : cases) {
    ControllerRig rig;
    if (c.host) rig.settings.Set(setting::LinkGroup, setting::DeviceAddress, c.host);
    if (c.port) rig.settings.Set(setting::LinkGroup, setting::DevicePort, c.port);
    rig.device.silent = true;
    rig.Create();
    rig.clock.Advance(Timer1Interval);
    EXPECT_EQ(rig.tcp.connects, c.connects) << (c.port ? c.port : "default");
    if (c.connects == 0) continue;
    EXPECT_EQ(rig.tcp.host, "127.0.0.1");
    EXPECT_EQ(rig.tcp.port, c.wantPort);
  }
}

TEST(LinkWindowCreateTest, NoConnectWhenTheLinkIsAlreadyUp) {
  ControllerRig rig;
  // Make leaves FormCreate to the test, so the state can be set to Found before it runs.
  rig.Make();
  Probe(rig.link).LinkState = LinkState::Found;
  rig.controller->FormCreate(rig.system, rig.settings);
  EXPECT_FALSE(rig.window.visible);
  EXPECT_FALSE(rig.window.Timer1->Enabled());
}

TEST(LinkWindowCreateTest, TimersAndClosing) {
  ControllerRig rig;
  rig.Create();
  EXPECT_EQ(rig.window.Timer1->Interval(), 1000);
  EXPECT_EQ(rig.window.Timer2->Interval(), 20);
  EXPECT_EQ(rig.window.HoldTimer->Interval(), 25);
  EXPECT_EQ(Probe(rig.link).Timer1, rig.window.Timer1.get());
  EXPECT_EQ(rig.window.caption, "系统");
  // Set by hand because creation hides the window on an ordinary machine.
  rig.window.visible = true;
  rig.window.FormCloseQuery();
  EXPECT_FALSE(rig.window.visible);
  EXPECT_TRUE(rig.window.Timer1->Enabled());  // only hidden
}

TEST(LinkWindowCreateTest, DestroyingTheControllerStopsItsTimersAndCallbacks) {
  ControllerRig rig;
  rig.Create();
  // The clock and transports outlive the controller here, so a timer or callback left behind would
  // call into a destroyed object.
  rig.controller.reset();
  EXPECT_EQ(rig.clock.ArmedTimers(), 0);
  EXPECT_FALSE(rig.serial.OnBytes);
  EXPECT_FALSE(rig.tcp.OnBytes);
  EXPECT_FALSE(rig.hid.OnReport);
  EXPECT_FALSE(Probe(rig.link).OnLinkEvent);
}

}  // namespace
}  // namespace qv::test
