/*
 * Builds the link stack for one named device and puts a transport failure into words. The
 * constructor turns the device's kind into a transport, fills the settings and the port list, and
 * only then creates the stack that is handed them. Start is a separate call, so the baud rate is
 * in place before the link runs. TransportCause then asks the port of the device's kind for its
 * last failure and falls back to a general "no answer" when none was recorded. It is meant for a
 * link that has given up, as its USB branch may open the device itself.
 */
#include "named_device_stack.h"

#include <algorithm>
#include <vector>

#include "link/hid_devices.h"
#include "link/usb_access.h"
#include "native/hid_port.h"
#include "native/serial_port.h"
#include "native/tcp_port.h"

namespace qv::cli {

// The address is overwritten for serial and USB devices too, so settings used before for a TCP
// device keep no old host. The port number is stored for every kind.
void NameDevice(const DeviceName& dev, Settings& settings) {
  using namespace setting;
  settings.Set(LinkGroup, DeviceAddress, dev.kind == DeviceKind::Tcp ? dev.host : "");
  settings.Set(LinkGroup, DevicePort, std::to_string(dev.port));
  settings.Set(LinkGroup, SerialPorts, "");
}

NamedDeviceStack::NamedDeviceStack(const DeviceName& dev) : device_(dev) {
  // The session's own machine lookups list exactly the one port it was given.
  const DeviceStackOptions options =
      NamedDeviceOptions(dev.kind == DeviceKind::Usb      ? Transport::Usb
                         : dev.kind == DeviceKind::Serial ? Transport::Uart
                                                          : Transport::Tcp);
  std::vector<std::string> ports;
  // For TCP and USB the list stays empty, so the lookups offer no serial port at all.
  if (dev.kind == DeviceKind::Serial) ports.push_back(dev.path);
  // Done before the stack is created, so the settings are complete whenever the stack reads them.
  NameDevice(dev, settings_);
  // The stack receives only a raw pointer to this object, so machine_ must be set first and must
  // outlive stack_.
  machine_ = std::make_unique<SessionMachine>(ports);
  // No dialogs: the link's messages are for a window; the session has its events.
  stack_ = std::make_unique<DeviceStack>(ui_, settings_, nullptr, options, machine_.get());
  // Set for every kind of device, and before Start can be called, since the object is still being
  // constructed.
  stack_->window().serialBaud = dev.baud;
}

// The stack goes first because it was handed ui_, settings_ and machine_. The explicit reset keeps
// that order even if the members are rearranged.
NamedDeviceStack::~NamedDeviceStack() { stack_.reset(); }

// Each case of the inner switches returns a sentence except None, which leaves the switch for the
// general answer below it.
std::string NamedDeviceStack::TransportCause() {
  switch (device_.kind) {
    case DeviceKind::Tcp: {
      const std::string at = device_.host + ":" + std::to_string(device_.port);
      const QtTcpPort* tcp = stack_->tcp();
      // A stack without a TCP port counts as one with no recorded failure; the text of Other is
      // read from tcp only after a real port reported it.
      switch (tcp ? tcp->LastFailure() : TcpFailure::None) {
        case TcpFailure::Refused:
          return "connection refused by " + at + " (nothing listens there)";
        case TcpFailure::HostNotFound:
          return "no such host '" + device_.host + "'";
        case TcpFailure::TimedOut:
          return "no answer from " + at + " (the network gave up waiting)";
        case TcpFailure::Closed:
          return at + " closed the connection without answering";
        case TcpFailure::Other:
          return at + ": " + tcp->LastFailureText();
        case TcpFailure::None:
          break;
      }
      // An active port with no failure means that the connection was made and only the hello is
      // missing, which points at the peer and not at the network.
      if (tcp && tcp->IsActive())
        return at + " took the connection but never answered the hello (is it a processor?)";
      return "no answer from " + at;
    }
    case DeviceKind::Serial: {
      const QtSerialPort* serial = stack_->serial();
      switch (serial ? serial->LastOpenFailure() : SerialOpenFailure::None) {
        case SerialOpenFailure::NoSuchPort:
          return "no such serial port " + device_.path;
        case SerialOpenFailure::PermissionDenied:
          return "permission denied opening " + device_.path +
                 " (or another program holds it): add the user to the port's group, usually "
                 "dialout (sudo adduser $USER dialout, then log in again)";
        case SerialOpenFailure::Other:
          return device_.path + ": " + serial->LastOpenFailureText();
        case SerialOpenFailure::None:
          break;
      }
      return "no answer on " + device_.path + " at " + std::to_string(device_.baud) + " baud";
    }
    case DeviceKind::Usb: {
      HidapiPort* hid = stack_->hid();
      if (!hid) return "no USB processor present";
      const std::vector<HidDeviceInfo> devices = hid->Enumerate();
      // Looks for the processor before asking about failures: if it is unplugged, an old open
      // failure would mislead.
      const auto found = std::find_if(devices.begin(), devices.end(), IsProcessor);
      if (found == devices.end())
        return "no USB processor present (no HID device 0483:6914 is attached)";
      // The link closes a device it could not open, which clears the port's reason: open it
      // once more to learn why (the link has given up, so nothing else uses the port).
      HidOpenFailure failure = hid->LastOpenFailure();
      // The tests run from left to right, so the device is opened only if no reason is recorded
      // and the port is closed. If this attempt succeeds, failure stays None and the answer is
      // that the hello went unanswered.
      if (failure == HidOpenFailure::None && !hid->IsOpen() && !hid->Open(found->path))
        failure = hid->LastOpenFailure();
      switch (failure) {
        case HidOpenFailure::PermissionDenied:
          return std::string("permission denied: ") + UsbAccessDeniedEnglish;
        case HidOpenFailure::NoDevice:
          return "the USB processor went away while it was opened";
        case HidOpenFailure::Unusable:
          return "the USB processor could not be used (no report descriptor, or reads fail)";
        case HidOpenFailure::None:
          break;
      }
      return "the USB processor did not answer the hello";
    }
  }
  // Reached only if the kind is none of the three above, as each of those cases returns.
  return "no answer";
}

}  // namespace qv::cli
