/*
 * Drives one device from connection to goodbye as a chain of asynchronous steps. Each step stores
 * its name and a continuation and then hands an operation to the link controller; the finishing
 * event only arms a one-tick timer, whose handler runs the continuation, and that may start the
 * next step. A failed operation, the deadline, a signal or the command itself ends the chain
 * through Finish, where the first caller fixes the outcome. Closing disconnects a started link and
 * waits out a short flush delay before OnDone is called.
 */
#include "device_session.h"

#include <algorithm>
#include <utility>

#include "link/link_controller.h"

namespace qv::cli {
namespace {

// Time left for the goodbye to leave the socket before the link stack goes.
constexpr int GoodbyeFlushMs = 100;

}  // namespace

DeviceSession::DeviceSession(const DeviceName& dev, int timeoutMs,
                             std::unique_ptr<SessionStack> stack)
    : device_(dev), stack_(std::move(stack)), timeoutMs_(timeoutMs) {
  stack_->controller().AddObserver(*this);
  Clock& clock = stack_->clock();
  // The deadline spans the whole session: Start enables it once and no step restarts it, so
  // connecting, block transfers and every Set draw on the same timeoutMs.
  deadline_ = clock.CreateTimer(timeoutMs_);
  deadline_->OnTimer = [this] {
    deadline_->SetEnabled(false);
    std::string text =
        "time-out: no result within " + std::to_string(timeoutMs_ / 1000) + " s (" + phase_ + ")";
    // Before a transfer has begun the transport explains the silence; during one, the place it
    // reached does. With timeoutMs 30000 and a read at channel 5, 40%: "time-out: no result within
    // 30 s (reading): the read stopped at channel 5 (40% done): the device stopped answering".
    if (phase_ == "connecting" && transfer_.phase != LinkPhase::Downloading)
      text += ": " + stack_->TransportCause();
    else if (transfer_.phase == LinkPhase::Downloading)
      text += ": " + FailureCause(LinkReason::NoAnswer);
    Fail(text);
  };
  // The next step starts only after the link's handler that finished this one has returned: a
  // clock tick later.
  step_ = clock.CreateTimer(1);
  step_->OnTimer = [this] {
    step_->SetEnabled(false);
    scheduled_ = false;
    Evaluate();
  };
  flush_ = clock.CreateTimer(GoodbyeFlushMs);
  flush_->OnTimer = [this] {
    flush_->SetEnabled(false);
    done_ = true;
    if (OnDone) OnDone();
  };
}

DeviceSession::~DeviceSession() {
  // The body resets the stack before the members are destroyed in their own order, so the timers
  // must be reset by hand first, and the observer removed while the controller still exists.
  deadline_.reset();
  step_.reset();
  flush_.reset();
  stack_->controller().RemoveObserver(*this);
  stack_.reset();
}

void DeviceSession::Start(std::function<void()> online) {
  if (started_) return;
  started_ = true;
  deadline_->SetEnabled(true);
  // The wait is set up before the stack starts, as in every step below: an event raised inside the
  // call would be dropped while waiting_ is false.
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
  // The kind of operation is not compared with the step: whichever one finishes during a wait
  // completes it, so a session must have one operation running at a time.
  if (!waiting_ || closing_) return;
  finished_ = true;
  Schedule();
}

void DeviceSession::OperationFailed(LinkOperation, LinkReason reason, const BilingualText&) {
  // A failure ends the session at once, without the clock tick. waiting_ stays true until
  // Evaluate, so a failure that arrives between a finish and its tick still counts.
  if (!waiting_ || closing_ || done_) return;
  reason_ = reason;
  Fail(phase_ + " failed: " + FailureCause(reason));
}

std::string DeviceSession::FailureCause(LinkReason reason) const {
  switch (reason) {
    case LinkReason::NoDevice:
      return stack_->TransportCause();
    case LinkReason::OtherModel:
      return "another model: the device says it is not the model this program controls";
    case LinkReason::NoAnswer:
    case LinkReason::DamagedReplies: {
      const std::string why = reason == LinkReason::NoAnswer ? "the device stopped answering"
                                                             : "its replies kept arriving damaged";
      if (transfer_.phase != LinkPhase::Downloading) return why;
      // A channel past MaxChannel means every channel is through and the closing command was next.
      // The clamp maps larger values to that same case and negative ones to channel 0.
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

void DeviceSession::Schedule() {
  if (scheduled_ || done_) return;
  scheduled_ = true;
  step_->SetEnabled(true);
}

void DeviceSession::Evaluate() {
  if (closing_ || done_ || !waiting_ || !finished_) return;
  // Set before the signal is looked at, so that a stop held back until the write's end is reported
  // as "after the write".
  if (phase_ == "writing") wrote_ = true;
  if (!stopSignal_.empty()) {
    Finish(Outcome::Stopped, StopDetail(true));
    return;
  }
  waiting_ = false;
  RebuildChannelValues(stack_->model(), stack_->model().Scene);
  // The continuation is moved out before it is called, because it may start a step whose Await
  // assigns then_; that would destroy the function while it runs.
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
  // A held-back stop leaves only stopSignal_ behind, and Evaluate acts on it when the write
  // finishes. If the write fails or the time runs out first, the outcome is Failed; a further call
  // with atOnce ends the wait.
  if (!atOnce && Writing()) return;
  Finish(Outcome::Stopped, StopDetail(false));
}

std::string DeviceSession::StopDetail(bool stepEnded) const {
  const std::string by = "stopped by " + stopSignal_;
  const std::string all = "channels 1-" + std::to_string(MaxChannel) + " written";
  if (wrote_) return by + " after the write: " + all + ", not read back";
  if (stepEnded && phase_ == "setting") return by + " once the device had acknowledged the change";
  if (phase_ == "setting") return by + " before the device acknowledged the change";
  // wrote_ was tested first, so a stop in a later read still reports the completed write.
  if (phase_ != "writing") return by + " while " + phase_ + ": nothing written";
  // The write transfer moves channel by channel; those before the current one are complete.
  const int current = std::clamp(status_.channel, ChFactory, MaxChannel + 1);
  if (current > MaxChannel) return by + " at once at the end of the write: " + all;
  std::string text = by + " at once during the write: ";
  // With MaxChannel 17 and channel 5 current, the text reads "channels 1-4 written, channel 5
  // partly, channels 6-17 not"; at channel 17 the last part is left out.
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
  // closing_ goes up before Disconnect, so events the disconnect raises are ignored by the
  // handlers above. The event loop must keep running afterwards: done_ is set by the flush timer
  // alone.
  closing_ = true;
  waiting_ = false;
  then_ = nullptr;
  deadline_->SetEnabled(false);
  // Disconnect: goodbye to an online device, and to one in the middle of a transfer (it has
  // said hello too), then every timer of the link stops.
  if (started_) stack_->controller().Disconnect(true);
  flush_->SetEnabled(true);
}

std::string DeviceSession::Progress() const {
  // The outcome is fixed before the goodbye is flushed, so the line already shows the result while
  // the session is closing.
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
