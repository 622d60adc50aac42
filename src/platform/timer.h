#pragma once
// Timers and the clocks that drive them.
//
// A timer has an interval, an enabled flag and a tick callback. It never fires by itself: a clock
// owns it and calls its tick. The manual clock (manual_clock.h) advances virtual time for tests and
// fires due ticks in order; the real clock (native) fires them from the user-interface thread's
// event loop. Code that owns timers sees only this interface and does not know which clock it has.
#include <cstdint>
#include <functional>
#include <memory>

namespace qv {

class Timer {
 public:
  virtual ~Timer() = default;
  virtual void SetInterval(int ms) = 0;
  virtual int Interval() const = 0;
  // Enabling (re)starts the period from now; disabling stops it. Setting the same state again is
  // harmless and does not restart a running timer.
  virtual void SetEnabled(bool on) = 0;
  virtual bool Enabled() const = 0;
  // Called on each tick while enabled.
  std::function<void()> OnTimer;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // A new, disabled timer with the given interval.
  virtual std::unique_ptr<Timer> CreateTimer(int intervalMs) = 0;
  // Milliseconds since an arbitrary fixed point.
  virtual std::int64_t NowMs() const = 0;
};

}  // namespace qv
