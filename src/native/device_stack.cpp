/*
 * Builds one link from its parts and takes it down in dependency order. The constructor attaches
 * the transports to the link before it makes the window and the controller, and settles which
 * SystemInfo Start() will pass on: the caller's or its own, wrapped in a port filter when the
 * machine's serial ports are left out.
 */
#include "native/device_stack.h"

#include <utility>

#include "native/hid_port.h"
#include "native/qt_clock.h"
#include "native/serial_port.h"
#include "native/system_info.h"
#include "native/tcp_port.h"

namespace qv {
namespace {

// The machine lookups with the serial port list cut down to the ports the settings name.
class ConfiguredPortsOnly : public SystemInfo {
 public:
  ConfiguredPortsOnly(SystemInfo& machine, const Settings& settings)
      : machine_(machine), settings_(settings) {}
  std::vector<std::string> SerialPortNames() override {
    return CombineSerialPortNames({}, settings_);
  }
  std::string GetAdapterAddresses() override { return machine_.GetAdapterAddresses(); }

 private:
  SystemInfo& machine_;
  const Settings& settings_;
};

}  // namespace

DeviceStack::DeviceStack(LinkUi& ui, Settings& settings, Dialogs* dialogs,
                         DeviceStackOptions options, SystemInfo* system)
    : settings_(settings), link_(model_, ui), clock_(std::make_unique<QtClock>()) {
  model_.hooks = &link_;
  if (options.usb) hid_ = std::make_unique<HidapiPort>();
  if (options.serial) serial_ = std::make_unique<QtSerialPort>();
  if (options.tcp) tcp_ = std::make_unique<QtTcpPort>();
  link_.Attach(hid_.get(), serial_.get(), tcp_.get());
  if (dialogs) {
    messages_ = std::make_unique<LinkMessages>(link_, *dialogs);
    link_.AddObserver(*messages_);
  }

  if (!system) {
    ownMachine_ = std::make_unique<QtSystemInfo>(settings_);
    system = ownMachine_.get();
  }
  if (!options.machineSerialPorts) {
    // The filter keeps a reference to the lookups it wraps, so ownMachine_ is declared before
    // portFilter_ and outlives it.
    portFilter_ = std::make_unique<ConfiguredPortsOnly>(*system, settings_);
    system = portFilter_.get();
  }
  system_ = system;

  window_ = std::make_unique<LinkWindow>(*clock_);
  controller_ = std::make_unique<LinkController>(link_, *window_);
  controller_->SetNamedDevice(options.namedDevice);
}

DeviceStack::~DeviceStack() {
  // The controller holds a reference to the window, so it goes first.
  controller_.reset();
  window_.reset();
  if (messages_) link_.RemoveObserver(*messages_);
  // link_ is declared after model_ and so is destroyed before it; clearing the pointer keeps the
  // model from holding a dead link meanwhile.
  model_.hooks = nullptr;
}

void DeviceStack::Start() { controller_->FormCreate(*system_, settings_); }

Clock& DeviceStack::clock() { return *clock_; }

}  // namespace qv
