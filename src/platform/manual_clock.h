#pragma once
// A clock for tests and tools: virtual time that moves only when told to.
//
// Rules:
// - Time starts at 0 and never goes backwards.
// - An enabled timer with an interval above 0 is due `interval` ms after it was enabled (or after
//   its interval last changed while enabled). A timer with interval 0 or below never fires, and
//   neither does one without an OnTimer callback (its period runs on all the same).
// - Advancing fires every due tick in order of due time; ties go in order of timer creation. The
//   clock's time is set to the tick's due time while it runs. A periodic timer is re-armed one
//   interval after its previous due time (no drift) before its callback runs, so a callback that
//   disables, re-enables or re-times its own timer sees the expected result.
// - A callback may create, enable, disable or destroy any timer (its own included) and may call
//   Advance again (a nested wait); the outer call then continues from the time reached.
// - Timers may outlive the clock (they then never fire) and the clock may outlive its timers.
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/timer.h"

namespace qv {

class ManualClock : public Clock {
 public:
  ManualClock();
  ~ManualClock() override;
  ManualClock(const ManualClock&) = delete;
  ManualClock& operator=(const ManualClock&) = delete;

  std::unique_ptr<Timer> CreateTimer(int intervalMs) override;
  std::int64_t NowMs() const override;

  // Moves time forward by ms (negative counts as 0), firing every tick that falls due on the way.
  // Returns the number of ticks fired.
  int Advance(std::int64_t ms);
  // Moves time forward to an absolute time; a time in the past fires nothing.
  int AdvanceTo(std::int64_t timeMs);
  // Fires the next `count` ticks whatever their timers, moving time to each; stops early when no
  // timer is armed. Returns the number fired.
  int RunTicks(int count);
  // Due time of the next tick, if any timer is armed.
  std::optional<std::int64_t> NextDueMs() const;
  // Number of timers that would fire: enabled, interval above 0, with a callback.
  int ArmedTimers() const;

  struct State;

 private:
  static bool FireNext(State& state, std::int64_t limitMs);
  std::shared_ptr<State> state_;
};

}  // namespace qv
