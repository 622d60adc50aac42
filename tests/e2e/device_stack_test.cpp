// The stack's start-up: which serial ports the link window lists and whether the machine counts as
// a developer machine, with and without the machine's own ports. No processor is needed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "e2e/e2e_harness.h"
#include "link/link_probe.h"
#include "native/serial_port.h"

namespace qv::e2e {
namespace {

using testing::ElementsAreArray;

constexpr const char* MachineAddress = "02FC00000001";

// A machine with one serial port of its own and one network adapter.
class OnePortMachine : public SystemInfo {
 public:
  std::vector<std::string> SerialPortNames() override { return {"ttyS7", "/dev/pts/90"}; }
  std::string GetAdapterAddresses() override { return MachineAddress; }
};

struct StartCase {
  const char* name;
  bool machineSerialPorts;
  const char* developerMachines;
  std::vector<std::string> ports;  // the link window's list after start-up
  bool developer;
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

const StartCase StartCases[] = {
    {"MachinePortsFirst", true, "", {"ttyS7", "/dev/pts/90", "/dev/pts/91"}, false},
    {"ConfiguredPortsOnly", false, "", {"/dev/pts/90", "/dev/pts/91"}, false},
    // The developer check still sees the machine's adapters; the port list stays empty.
    {"DeveloperMachine", false, "AABBCCDDEEFF;02FC00000001", {}, true},
};

class StackStartTest : public testing::TestWithParam<StartCase> {};

TEST_P(StackStartTest, ListsPortsAndChecksTheMachine) {
  const StartCase& c = GetParam();
  OnePortMachine machine;
  MemorySettings settings;
  settings.Set(setting::LinkGroup, setting::SerialPorts, "/dev/pts/90; /dev/pts/91");
  settings.Set(setting::LinkGroup, setting::DeveloperMachines, c.developerMachines);
  RecordingUi ui;
  ScriptedDialogs dialogs;
  DeviceStackOptions options;
  options.usb = false;
  options.tcp = false;
  options.machineSerialPorts = c.machineSerialPorts;
  DeviceStack stack(ui, settings, &dialogs, options, &machine);
  stack.Start();

  EXPECT_THAT(stack.window().ComComboBox1.items, ElementsAreArray(c.ports));
  EXPECT_EQ(stack.window().developerMachine, c.developer);
  // An ordinary machine hides the link window and starts the scan.
  EXPECT_EQ(stack.window().visible, c.developer);
  EXPECT_EQ(stack.window().Timer1->Enabled(), !c.developer);
  EXPECT_EQ(stack.hid(), nullptr);
  EXPECT_EQ(stack.tcp(), nullptr);
  EXPECT_EQ(Probe(stack.link()).serial, stack.serial());
}

INSTANTIATE_TEST_SUITE_P(Machines, StackStartTest, testing::ValuesIn(StartCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qv::e2e
