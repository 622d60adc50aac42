#pragma once
// One link stack on the real parts, USB included, against quelvox-sim processors whose USB sides
// are sockets in this test's bus folder. The HID port is the program's own, built against the
// hidapi stand-in; the serial port list is empty and there is no TCP, so a processor that is not
// reached over USB is not reached at all.
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/e2e_harness.h"
#include "link/link_probe.h"
#include "native/hid_port.h"

namespace qv::usb {

using e2e::RunFor;
using e2e::SimProcess;
using e2e::WaitUntil;

// A USB connect starts at the first device-set change and says hello on the next Timer1 tick.
inline constexpr int UsbConnectMs = 10000;
// Unplugging is seen by the next enumeration (500 ms) after the read that fails.
inline constexpr int UnplugMs = 3000;

inline std::string BusFolder() {
  const char* bus = std::getenv("QV_HID_BUS");
  return bus ? bus : "";
}

inline std::string BusPath(const std::string& name) { return BusFolder() + "/" + name; }

// What the link window's history shows.
class HistoryUi : public e2e::RecordingUi {
 public:
  void AddHistoryLine(const std::string& line) override { history.push_back(line); }
  std::vector<std::string> history;
};

struct UsbHarness {
  void Make() {
    using namespace setting;
    settings.Set(LinkGroup, SerialPorts, "");
    DeviceStackOptions options;
    options.usb = true;
    options.tcp = false;
    options.machineSerialPorts = false;
    stack = std::make_unique<DeviceStack>(ui, settings, &dialogs, options);
    stack->Start();
  }

  Link& link() { return stack->link(); }
  LinkWindow& window() { return stack->window(); }
  HidapiPort& hid() { return *stack->hid(); }

  bool Online() {
    return Probe(link()).LinkState == LinkState::Online && window().HoldTimer->Enabled();
  }
  bool WaitOnline() {
    return WaitUntil([this] { return Online(); }, UsbConnectMs);
  }
  bool TimersStopped() {
    return !window().Timer1->Enabled() && !window().Timer2->Enabled() &&
           !window().HoldTimer->Enabled();
  }
  bool WaitDrained() {
    return WaitUntil(
        [this] {
          return Probe(link()).QueueCount == 0 && !Probe(link()).DrainRepeat &&
                 Probe(link()).ReadyFlag;
        },
        e2e::DrainMs);
  }
  // History lines of USB writes ("W ...") from line number from on.
  int WritesSince(std::size_t from) const {
    int n = 0;
    for (std::size_t i = from; i < ui.history.size(); ++i)
      if (ui.history[i].rfind("W ", 0) == 0) ++n;
    return n;
  }

  HistoryUi ui;
  MemorySettings settings;
  ScriptedDialogs dialogs;
  std::unique_ptr<DeviceStack> stack;
};

}  // namespace qv::usb
