#pragma once
// One processor's link stack on the real parts, without any window: its Model, its Link, the link
// window and the link controller, the Qt clock that runs the link window's three timers, the
// transports (hidapi, QSerialPort, QTcpSocket) and the settings and system lookups the link window
// reads when it is created. The window program, quelvox-cli and the end-to-end tests all build
// their link through this class, so the wiring exists once.
//
// The caller supplies what the link shows (LinkUi), the settings, and the dialogs the link's
// messages go to (a LinkMessages observer on the link shows them; none: no messages); they must
// outlive the stack. Nothing is shared between stacks: a process may
// hold several, each reaching its own processor, all on the one event loop of the thread that
// made them.
//
// Order of use: construct, attach anything else the caller needs, then Start() before the event
// loop runs (the HID layer reports its first device-set change from the loop, which must find the
// link window already created).
#include <memory>

#include "link/link.h"
#include "link/link_controller.h"
#include "link/link_messages.h"
#include "link/link_window.h"
#include "model/model.h"
#include "platform/dialogs.h"
#include "platform/settings.h"
#include "platform/transport.h"

namespace qv {

class QtClock;
class HidapiPort;
class QtSerialPort;
class QtTcpPort;

struct DeviceStackOptions {
  // Transports the link may use; a transport left out is not created, and its part of the connect
  // scan finds nothing (an empty port list, no USB device, no TCP socket).
  bool usb = true;
  bool serial = true;
  bool tcp = true;
  // false: the serial port list holds only the ports named by the SerialPorts setting, not the
  // machine's own (a tool told which port to use; tests that must leave the machine's ports alone).
  bool machineSerialPorts = true;
  // true: the caller names the one device to reach (no scan), and a connect goes at the device's
  // pace rather than the connect timer's (LinkController::SetNamedDevice). The window leaves it
  // off.
  bool namedDevice = false;
};

// The options of a front-end given the one device to reach on its transport (the tool, the room
// service): only that transport, the machine's serial ports, the named device's pace.
inline DeviceStackOptions NamedDeviceOptions(Transport transport) {
  DeviceStackOptions options;
  options.usb = transport == Transport::Usb;
  options.serial = transport == Transport::Uart;
  options.tcp = transport == Transport::Tcp;
  options.machineSerialPorts = true;
  options.namedDevice = true;
  return options;
}

class DeviceStack {
 public:
  // system: the machine lookups to use; null means the real ones (QtSystemInfo over settings).
  DeviceStack(LinkUi& ui, Settings& settings, Dialogs* dialogs, DeviceStackOptions options = {},
              SystemInfo* system = nullptr);
  ~DeviceStack();
  DeviceStack(const DeviceStack&) = delete;
  DeviceStack& operator=(const DeviceStack&) = delete;

  // The link window is created: block counts, the developer-machine check, the serial port list
  // and, on an ordinary machine, Connect.
  void Start();

  Model& model() { return model_; }
  const Model& model() const { return model_; }
  Link& link() { return link_; }
  const Link& link() const { return link_; }
  LinkWindow& window() { return *window_; }
  LinkController& controller() { return *controller_; }
  Clock& clock();
  Settings& settings() { return settings_; }

  // The transports; null when left out by the options.
  HidapiPort* hid() { return hid_.get(); }
  QtSerialPort* serial() { return serial_.get(); }
  QtTcpPort* tcp() { return tcp_.get(); }

 private:
  Settings& settings_;
  Model model_;
  Link link_;
  std::unique_ptr<LinkMessages> messages_;
  std::unique_ptr<QtClock> clock_;
  std::unique_ptr<HidapiPort> hid_;
  std::unique_ptr<QtSerialPort> serial_;
  std::unique_ptr<QtTcpPort> tcp_;
  std::unique_ptr<SystemInfo> ownMachine_;  // the real lookups, when the caller gave none
  std::unique_ptr<SystemInfo> portFilter_;  // the machine's ports left out
  SystemInfo* system_;
  // Made last and destroyed first: the controller hands the timers and transport callbacks back.
  std::unique_ptr<LinkWindow> window_;
  std::unique_ptr<LinkController> controller_;
};

}  // namespace qv
