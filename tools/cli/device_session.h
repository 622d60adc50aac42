#pragma once
// One device handled by quelvox-cli: its own link stack (a SessionStack: the tool's reaches the
// device on its transport) and the steps a command runs on it once it is online. Steps are
// operations of the link controller and complete asynchronously on the stack's clock; the session
// follows each one through the link's events alone (finished, or failed with its reason) and ends
// with an error when a step fails, the link goes off-line or the session's time runs out. Several
// sessions share one event loop.
#include <functional>
#include <memory>
#include <string>

#include "device_name.h"
#include "link/link_observer.h"
#include "platform/timer.h"
#include "session_stack.h"

namespace qv::cli {

enum class Outcome { Pending, Ok, Differs, Failed, Stopped };

class DeviceSession : private LinkObserver {
 public:
  // On the stack given, which reaches dev.
  DeviceSession(const DeviceName& dev, int timeoutMs, std::unique_ptr<SessionStack> stack);
  ~DeviceSession();
  DeviceSession(const DeviceSession&) = delete;
  DeviceSession& operator=(const DeviceSession&) = delete;

  // Connects (hello and full download), then calls online. Call once, before or while the event
  // loop runs.
  void Start(std::function<void()> online);

  // Steps, each called while the link is online; then runs once it is online again.
  void WriteAll(std::function<void()> then);  // channels 1..17 by the write transfer
  void ReadAll(std::function<void()> then);   // every channel by the read transfer
  // Stores, packs and sends one position through the send queue; then runs once the device has
  // acknowledged it (and, for a slot load, once the link has read everything again).
  void Set(ParamCode code, int position, std::function<void()> then);

  // The end: an online device is told goodbye; detail goes to the summary.
  void Finish(Outcome outcome, std::string detail);
  void Fail(const std::string& error);

  // A stop asked for by a signal (its name, "SIGINT"). Unless atOnce, a write under way (the
  // write transfer, a change waiting for its acknowledgement) ends first and the session stops
  // then; anything else stops at once. Either way an online device is told goodbye.
  void Interrupt(const std::string& signal, bool atOnce);
  // Whether a write is under way.
  bool Writing() const;

  const DeviceName& dev() const { return device_; }
  Model& model() { return stack_->model(); }
  Link& link() { return stack_->link(); }
  Outcome outcome() const { return outcome_; }
  const std::string& detail() const { return detail_; }
  // Why the link failed the session's step (None: it did not, or the time ran out).
  LinkReason reason() const { return reason_; }
  bool Done() const { return done_; }
  // What the session is doing now, for the progress line.
  std::string Progress() const;

  // Called once when the session is done (goodbye sent and flushed).
  std::function<void()> OnDone;

 private:
  void LinkStatusChanged(const LinkStatus& status) override;
  void OperationFinished(LinkOperation operation) override;
  void OperationFailed(LinkOperation operation, LinkReason reason,
                       const BilingualText& text) override;

  void Await(const char* phase, std::function<void()> then);
  // Why the step failed, from the link's reason and the transport.
  std::string FailureCause(LinkReason reason) const;
  void Schedule();
  void Evaluate();
  void Close();
  std::string StopDetail(bool stepEnded) const;

  DeviceName device_;
  std::unique_ptr<SessionStack> stack_;
  // On the stack's clock (and gone before it): the session's time, the next step, the goodbye.
  std::unique_ptr<Timer> deadline_;
  std::unique_ptr<Timer> step_;
  std::unique_ptr<Timer> flush_;
  int timeoutMs_;

  bool waiting_ = false;   // a step is running
  bool finished_ = false;  // and the link has finished it
  std::string phase_ = "waiting";
  std::function<void()> then_;
  LinkStatus status_;
  LinkStatus transfer_;  // the last status of a block transfer (read or write)
  bool scheduled_ = false;
  bool started_ = false;
  bool closing_ = false;
  bool done_ = false;
  std::string stopSignal_;  // a signal asked to stop after the step under way
  bool wrote_ = false;      // the write transfer has ended
  Outcome outcome_ = Outcome::Pending;
  std::string detail_;
  LinkReason reason_ = LinkReason::None;
};

}  // namespace qv::cli
