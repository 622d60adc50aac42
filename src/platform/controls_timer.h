#pragma once
// A timer placed on a form, driven by whichever clock the form's owner hands it.
#include <memory>

#include "platform/controls.h"
#include "platform/timer.h"

namespace qv {

// Created stopped with the given interval; OnTimer runs on each tick while running. Running is the
// timer's own switch (the Enabled of the form library's timer); the control's Enabled and Visible
// flags mean nothing for a timer, which is never shown.
class TimerControl : public Control {
 public:
  TimerControl(const ControlInit& init, Clock& clock, int intervalMs)
      : Control(init, ControlClass::Timer), timer_(clock.CreateTimer(intervalMs)) {
    timer_->OnTimer = [this] { Fire(OnTimer, *this); };
  }
  int Interval() const { return timer_->Interval(); }
  void SetInterval(int ms) { timer_->SetInterval(ms); }
  bool Running() const { return timer_->Enabled(); }
  void SetRunning(bool on) { timer_->SetEnabled(on); }
  std::function<void(TimerControl&)> OnTimer;

 private:
  std::unique_ptr<Timer> timer_;
};

}  // namespace qv
