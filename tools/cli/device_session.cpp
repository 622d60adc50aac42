#include "device_session.h"

#include <algorithm>
#include <utility>

#include "link/link_controller.h"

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
    Fail("no result within " + std::to_string(timeoutMs_ / 1000) + " s (" + phase_ + ")");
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

void DeviceSession::LinkStatusChanged(const LinkStatus& status) { status_ = status; }

void DeviceSession::OperationFinished(LinkOperation) {
  if (!waiting_ || closing_) return;
  finished_ = true;
  Schedule();
}

void DeviceSession::OperationFailed(LinkOperation, LinkReason reason, const BilingualText& text) {
  if (!waiting_ || closing_ || done_) return;
  reason_ = reason;
  Fail(phase_ + " failed: " + text.english);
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
