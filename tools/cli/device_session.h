#pragma once
// One device handled by quelvox-cli: its own link stack (DeviceStack) with in-memory settings
// naming the device, and the steps a command runs on it once it is online. Steps complete
// asynchronously on the event loop; each one is watched by the link's own state (online again,
// the last frame acknowledged) and ends the session with an error when the link stops or the
// session's time runs out. Several sessions share one event loop.
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "device_name.h"
#include "native/device_stack.h"
#include "platform/settings.h"
#include "session_ui.h"

namespace qv::cli {

enum class Outcome { Pending, Ok, Differs, Failed, Stopped };

class DeviceSession {
 public:
  DeviceSession(const DeviceName& dev, int timeoutMs);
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
  // acknowledged the last frame (and, for a slot load, once the link has read everything again).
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
  bool Done() const { return done_; }
  // What the session is doing now, for the progress line.
  std::string Progress() const;

  // Called once when the session is done (goodbye sent and flushed).
  std::function<void()> OnDone;

 private:
  enum class Wait { Nothing, Online, Acknowledged };

  void AfterInput();
  void Schedule();
  void Evaluate();
  bool Online() const;
  bool Stopped() const;
  void Await(Wait wait, const char* phase, std::function<void()> then);
  void Close();
  std::string StopDetail(bool stepEnded) const;

  DeviceName device_;
  SessionUi ui_;
  SessionDialogs dialogs_;
  MemorySettings settings_;
  std::unique_ptr<SessionMachine> machine_;
  std::unique_ptr<DeviceStack> stack_;
  QObject context_;
  QTimer deadline_;
  int timeoutMs_;

  Wait wait_ = Wait::Nothing;
  std::string phase_ = "waiting";
  std::function<void()> then_;
  ParamCode setCode_ = 0;
  bool acknowledged_ = false;
  bool scheduled_ = false;
  bool started_ = false;
  bool closing_ = false;
  bool done_ = false;
  std::string stopSignal_;  // a signal asked to stop after the step under way
  bool wrote_ = false;      // the write transfer has ended
  Outcome outcome_ = Outcome::Pending;
  std::string detail_;
};

}  // namespace qv::cli
