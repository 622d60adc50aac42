#include "device_session.h"

#include <algorithm>
#include <utility>

#include "link/link_controller.h"
#include "native/hid_port.h"
#include "native/serial_port.h"
#include "native/tcp_port.h"

namespace qv::cli {
namespace {

// Time left for the goodbye to leave the socket before the link stack goes.
constexpr int GoodbyeFlushMs = 100;

// The last frame the link wrote is the write of code with word (it keeps the plain frame).
bool LastFrameWrites(const Link& k, ParamCode code, int word) {
  const auto& f = k.TxFrame;
  return f[3] == CmdWrite && f[4] * 256 + f[5] == (code & 0xFFFF) &&
         f[6] * 256 + f[7] == (word & 0xFFFF);
}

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
  stack_ = std::make_unique<DeviceStack>(ui_, settings_, &dialogs_, options, machine_.get());
  stack_->window().serialBaud = dev.baud;

  // Every acknowledgement is seen as it is parsed, before a keep-alive can take the ready flag.
  Link& k = stack_->link();
  if (TcpPort* tcp = k.tcp) {
    auto parse = tcp->OnBytes;
    tcp->OnBytes = [this, parse](const Bytes& data) {
      if (parse) parse(data);
      AfterInput();
    };
  }
  if (SerialPort* serial = k.serial) {
    auto parse = serial->OnBytes;
    serial->OnBytes = [this, parse](const Bytes& data) {
      if (parse) parse(data);
      AfterInput();
    };
  }
  if (HidPort* hid = k.hid) {
    auto parse = hid->OnReport;
    hid->OnReport = [this, parse](const Bytes& report) {
      if (parse) parse(report);
      AfterInput();
    };
  }
  ui_.label.OnChange = [this] { Schedule(); };

  deadline_.setSingleShot(true);
  QObject::connect(&deadline_, &QTimer::timeout, &context_, [this] {
    Fail("no result within " + std::to_string(timeoutMs_ / 1000) + " s (" + phase_ + ")");
  });
}

DeviceSession::~DeviceSession() {
  ui_.label.OnChange = nullptr;
  stack_.reset();
}

void DeviceSession::Start(std::function<void()> online) {
  if (started_) return;
  started_ = true;
  deadline_.start(timeoutMs_);
  Await(Wait::Online, "connecting", std::move(online));
  stack_->Start();
}

void DeviceSession::Await(Wait wait, const char* phase, std::function<void()> then) {
  wait_ = wait;
  phase_ = phase;
  then_ = std::move(then);
  Schedule();
}

void DeviceSession::WriteAll(std::function<void()> then) {
  if (done_ || closing_) return;
  if (!Online()) return Fail("the link is not online");
  Await(Wait::Online, "writing", std::move(then));
  stack_->controller().HandleLinkEvent(EventWriteAll);
}

void DeviceSession::ReadAll(std::function<void()> then) {
  if (done_ || closing_) return;
  if (!Online()) return Fail("the link is not online");
  Await(Wait::Online, "reading", std::move(then));
  stack_->controller().HandleLinkEvent(EventDownload);
}

void DeviceSession::Set(ParamCode code, int position, std::function<void()> then) {
  if (done_ || closing_) return;
  if (!Online()) return Fail("the link is not online");
  acknowledged_ = false;
  setCode_ = code;
  Await(Wait::Acknowledged, "setting", std::move(then));
  stack_->link().SendParam(code, position);
}

bool DeviceSession::Online() const {
  const Link& k = stack_->link();
  LinkWindow& w = stack_->window();
  return k.LinkState == LinkOnline && w.HoldTimer->Enabled() && !w.Timer2->Enabled();
}

bool DeviceSession::Stopped() const {
  LinkWindow& w = stack_->window();
  return !w.Timer1->Enabled() && !w.Timer2->Enabled() && !w.HoldTimer->Enabled();
}

void DeviceSession::AfterInput() {
  const Link& k = stack_->link();
  // An acknowledgement counts only while the change is the last frame out: the answer to a
  // keep-alive sent meanwhile does not.
  if (wait_ == Wait::Acknowledged && k.ReadyFlag && k.QueueCount == 0 && !k.DrainRepeat &&
      LastFrameWrites(k, setCode_, k.model.Word(setCode_)))
    acknowledged_ = true;
  Schedule();
}

// Link events run inside timer ticks and receive handlers; the next step starts only after the
// handler that changed the state has returned.
void DeviceSession::Schedule() {
  if (scheduled_ || done_) return;
  scheduled_ = true;
  QTimer::singleShot(0, &context_, [this] {
    scheduled_ = false;
    Evaluate();
  });
}

void DeviceSession::Evaluate() {
  if (closing_ || done_ || wait_ == Wait::Nothing) return;
  const Link& k = stack_->link();
  bool ready = false;
  if (wait_ == Wait::Online) {
    ready = Online();
  } else {
    ready = acknowledged_ && k.PendingEvent == 0 && Online();
  }
  if (ready) {
    if (phase_ == "writing") wrote_ = true;
    if (!stopSignal_.empty()) {
      Finish(Outcome::Stopped, StopDetail(true));
      return;
    }
    wait_ = Wait::Nothing;
    RebuildChannelValues(stack_->model(), stack_->model().Scene);
    std::function<void()> next = std::move(then_);
    then_ = nullptr;
    if (next) next();
    return;
  }
  if (Stopped()) {
    const std::string why = dialogs_.last.empty() ? "the link stopped" : dialogs_.last;
    Fail(phase_ + " failed: " + why);
  }
}

void DeviceSession::Finish(Outcome outcome, std::string detail) {
  if (closing_ || done_) return;
  outcome_ = outcome;
  detail_ = std::move(detail);
  Close();
}

void DeviceSession::Fail(const std::string& error) { Finish(Outcome::Failed, error); }

bool DeviceSession::Writing() const {
  return wait_ != Wait::Nothing && (phase_ == "writing" || phase_ == "setting");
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
  const int current = std::clamp(stack_->link().TransferIndex, ChFactory, MaxChannel + 1);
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
  wait_ = Wait::Nothing;
  then_ = nullptr;
  deadline_.stop();
  // Disconnect: goodbye to an online device, then every timer of the link stops. A device in
  // the middle of a transfer has said hello too and is told goodbye as well.
  Link& k = stack_->link();
  if (started_ && k.StatusSeen && k.LinkState != LinkOnline && stack_->window().Timer2->Enabled())
    k.SendLinkCommand(LinkBye);
  if (started_) stack_->controller().UnlinkbtnClick();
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
  const StatusWindowModel& s = ui_.status;
  const Link& k = stack_->link();
  if (stack_->window().Timer2->Enabled()) {
    const std::string what = phase_ == "connecting" ? std::string("downloading") : phase_;
    return what + " " + std::to_string(std::clamp(s.percent, 0, 100)) + "%";
  }
  const std::string& trying = stack_->window().LinkDeviceLaber;
  if (k.LinkState == LinkOnline || trying.empty()) return phase_;
  return phase_ + " (" + trying + ")";
}

}  // namespace qv::cli
