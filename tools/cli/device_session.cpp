#include "device_session.h"

#include <algorithm>
#include <utility>

#include "link/hid_devices.h"
#include "link/link_controller.h"
#include "link/usb_access.h"
#include "native/hid_port.h"
#include "native/serial_port.h"
#include "native/tcp_port.h"

namespace qv::cli {
namespace {

// Time left for the goodbye to leave the socket before the link stack goes.
constexpr int GoodbyeFlushMs = 100;

}  // namespace

DeviceSession::DeviceSession(const DeviceName& dev, int timeoutMs)
    : device_(dev), timeoutMs_(timeoutMs) {
  using namespace setting;
  DeviceStackOptions options;
  options.usb = dev.kind == DeviceKind::Usb;
  options.serial = dev.kind == DeviceKind::Serial;
  options.tcp = dev.kind == DeviceKind::Tcp;
  // The session's own machine lookups list exactly the one port it was given.
  options.machineSerialPorts = true;
  options.namedDevice = true;
  std::vector<std::string> ports;
  if (dev.kind == DeviceKind::Serial) ports.push_back(dev.path);
  // The settings name only this device; the developer-machine list stays empty.
  settings_.Set(LinkGroup, DeviceAddress, dev.kind == DeviceKind::Tcp ? dev.host : "");
  settings_.Set(LinkGroup, DevicePort, std::to_string(dev.port));
  settings_.Set(LinkGroup, SerialPorts, "");
  machine_ = std::make_unique<SessionMachine>(ports);
  // No dialogs: the link's messages are for a window; the session has its events.
  stack_ = std::make_unique<DeviceStack>(ui_, settings_, nullptr, options, machine_.get());
  stack_->window().serialBaud = dev.baud;
  stack_->controller().AddObserver(*this);

  deadline_.setSingleShot(true);
  QObject::connect(&deadline_, &QTimer::timeout, &context_, [this] {
    std::string text =
        "time-out: no result within " + std::to_string(timeoutMs_ / 1000) + " s (" + phase_ + ")";
    if (phase_ == "connecting" && transfer_.phase != LinkPhase::Downloading)
      text += ": " + TransportCause();
    else if (transfer_.phase == LinkPhase::Downloading)
      text += ": " + FailureCause(LinkReason::NoAnswer);
    Fail(text);
  });
}

DeviceSession::~DeviceSession() {
  stack_->controller().RemoveObserver(*this);
  stack_.reset();
}

void DeviceSession::Start(std::function<void()> online) {
  if (started_) return;
  started_ = true;
  deadline_.start(timeoutMs_);
  Await("connecting", std::move(online));
  stack_->Start();
}

void DeviceSession::Await(const char* phase, std::function<void()> then) {
  waiting_ = true;
  finished_ = false;
  phase_ = phase;
  then_ = std::move(then);
}

void DeviceSession::WriteAll(std::function<void()> then) {
  if (done_ || closing_) return;
  Await("writing", std::move(then));
  stack_->controller().WriteAll();
}

void DeviceSession::ReadAll(std::function<void()> then) {
  if (done_ || closing_) return;
  Await("reading", std::move(then));
  stack_->controller().ReadAll();
}

void DeviceSession::Set(ParamCode code, int position, std::function<void()> then) {
  if (done_ || closing_) return;
  Await("setting", std::move(then));
  stack_->controller().SendParameter(code, position);
}

void DeviceSession::LinkStatusChanged(const LinkStatus& status) {
  status_ = status;
  // A transfer's last place is kept past its failure (the link goes off-line first) and
  // forgotten once the link is online again.
  if (status.phase == LinkPhase::Downloading) transfer_ = status;
  if (status.phase == LinkPhase::Online) transfer_ = {};
}

void DeviceSession::OperationFinished(LinkOperation) {
  if (!waiting_ || closing_) return;
  finished_ = true;
  Schedule();
}

void DeviceSession::OperationFailed(LinkOperation, LinkReason reason, const BilingualText&) {
  if (!waiting_ || closing_ || done_) return;
  reason_ = reason;
  Fail(phase_ + " failed: " + FailureCause(reason));
}

std::string DeviceSession::TransportCause() const {
  switch (device_.kind) {
    case DeviceKind::Tcp: {
      const std::string at = device_.host + ":" + std::to_string(device_.port);
      const QtTcpPort* tcp = stack_->tcp();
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
      const auto found = std::find_if(devices.begin(), devices.end(), IsProcessor);
      if (found == devices.end())
        return "no USB processor present (no HID device 0483:6914 is attached)";
      // The link closes a device it could not open, which clears the port's reason: open it
      // once more to learn why (the link has given up, so nothing else uses the port).
      HidOpenFailure failure = hid->LastOpenFailure();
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
  return "no answer";
}

std::string DeviceSession::FailureCause(LinkReason reason) const {
  switch (reason) {
    case LinkReason::NoDevice:
      return TransportCause();
    case LinkReason::OtherModel:
      return "another model: the device says it is not the model this program controls";
    case LinkReason::NoAnswer:
    case LinkReason::DamagedReplies: {
      const std::string why = reason == LinkReason::NoAnswer ? "the device stopped answering"
                                                             : "its replies kept arriving damaged";
      if (transfer_.phase != LinkPhase::Downloading) return why;
      const int channel = std::clamp(transfer_.channel, 0, MaxChannel + 1);
      const std::string where = channel > MaxChannel ? std::string("the closing command")
                                                     : "channel " + std::to_string(channel);
      return std::string(transfer_.writing ? "the write" : "the read") + " stopped at " + where +
             " (" + std::to_string(std::clamp(transfer_.percent, 0, 100)) + "% done): " + why;
    }
    case LinkReason::DeviceSilent:
      return "the device stopped answering the keep-alive";
    case LinkReason::DeviceRemoved:
      return "the USB processor was unplugged";
    case LinkReason::Disconnected:
      return "the link was closed";
    case LinkReason::BaudChanged:
      return "the serial rate changed under the link";
    case LinkReason::NotOnline:
      return "the device is not online";
    case LinkReason::None:
      break;
  }
  return ReasonText(reason).english;
}

// The next step starts only after the link's handler that finished this one has returned.
void DeviceSession::Schedule() {
  if (scheduled_ || done_) return;
  scheduled_ = true;
  QTimer::singleShot(0, &context_, [this] {
    scheduled_ = false;
    Evaluate();
  });
}

void DeviceSession::Evaluate() {
  if (closing_ || done_ || !waiting_ || !finished_) return;
  if (phase_ == "writing") wrote_ = true;
  if (!stopSignal_.empty()) {
    Finish(Outcome::Stopped, StopDetail(true));
    return;
  }
  waiting_ = false;
  RebuildChannelValues(stack_->model(), stack_->model().Scene);
  std::function<void()> next = std::move(then_);
  then_ = nullptr;
  if (next) next();
}

void DeviceSession::Finish(Outcome outcome, std::string detail) {
  if (closing_ || done_) return;
  outcome_ = outcome;
  detail_ = std::move(detail);
  Close();
}

void DeviceSession::Fail(const std::string& error) { Finish(Outcome::Failed, error); }

bool DeviceSession::Writing() const {
  return waiting_ && (phase_ == "writing" || phase_ == "setting");
}

void DeviceSession::Interrupt(const std::string& signal, bool atOnce) {
  if (done_ || closing_) return;
  stopSignal_ = signal;
  if (!atOnce && Writing()) return;
  Finish(Outcome::Stopped, StopDetail(false));
}

std::string DeviceSession::StopDetail(bool stepEnded) const {
  const std::string by = "stopped by " + stopSignal_;
  const std::string all = "channels 1-" + std::to_string(MaxChannel) + " written";
  if (wrote_) return by + " after the write: " + all + ", not read back";
  if (stepEnded && phase_ == "setting") return by + " once the device had acknowledged the change";
  if (phase_ == "setting") return by + " before the device acknowledged the change";
  if (phase_ != "writing") return by + " while " + phase_ + ": nothing written";
  // The write transfer moves channel by channel; those before the current one are complete.
  const int current = std::clamp(status_.channel, ChFactory, MaxChannel + 1);
  if (current > MaxChannel) return by + " at once at the end of the write: " + all;
  std::string text = by + " at once during the write: ";
  if (current == ChFactory)
    text += "no channel written in full";
  else
    text += "channels 1-" + std::to_string(current - 1) + " written";
  text += ", channel " + std::to_string(current) + " partly";
  if (current < MaxChannel)
    text += ", channels " + std::to_string(current + 1) + "-" + std::to_string(MaxChannel) + " not";
  return text + " (the device holds a mix)";
}

void DeviceSession::Close() {
  closing_ = true;
  waiting_ = false;
  then_ = nullptr;
  deadline_.stop();
  // Disconnect: goodbye to an online device, and to one in the middle of a transfer (it has
  // said hello too), then every timer of the link stops.
  if (started_) stack_->controller().Disconnect(true);
  QTimer::singleShot(GoodbyeFlushMs, &context_, [this] {
    done_ = true;
    if (OnDone) OnDone();
  });
}

std::string DeviceSession::Progress() const {
  switch (outcome_) {
    case Outcome::Ok:
      return "done";
    case Outcome::Differs:
      return "differs";
    case Outcome::Failed:
      return "failed: " + detail_;
    case Outcome::Stopped:
      return "stopped";
    case Outcome::Pending:
      break;
  }
  switch (status_.phase) {
    case LinkPhase::Downloading: {
      const std::string what = phase_ == "connecting" ? std::string("downloading") : phase_;
      return what + " " + std::to_string(std::clamp(status_.percent, 0, 100)) + "%";
    }
    case LinkPhase::Connecting:
      return status_.port.empty() ? phase_ : phase_ + " (" + status_.port + ")";
    case LinkPhase::Busy:
      return phase_ + " " + std::to_string(std::clamp(status_.percent, 0, 100)) + "%";
    case LinkPhase::Online:
    case LinkPhase::Offline:
      break;
  }
  return phase_;
}

}  // namespace qv::cli
