/*
 * Runs timers against a virtual time kept in a State that the clock and its timers share. Timers
 * enter themselves in the state's list when built and leave it when destroyed. AdvanceTo and
 * RunTicks both loop over FireNext, which picks the earliest armed timer, moves time to its due
 * point, re-arms it and runs its callback. The list is searched again for every tick, because a
 * callback may have changed any timer.
 */
#include "platform/manual_clock.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace qv {

class ManualTimer;

// Lives until the clock and its last timer are both gone, so a timer destroyed after the clock
// still has a list to leave.
struct ManualClock::State {
  std::int64_t now = 0;
  std::uint64_t nextSeq = 0;
  bool alive = true;
  std::vector<ManualTimer*> timers;  // in creation order
};

class ManualTimer : public Timer {
 public:
  ManualTimer(std::shared_ptr<ManualClock::State> state, int intervalMs)
      : state_(std::move(state)), seq_(state_->nextSeq++), interval_(intervalMs) {
    state_->timers.push_back(this);
  }
  // The list holds plain pointers that Earliest follows, so a timer must not stay in it past its
  // own life.
  ~ManualTimer() override {
    auto& v = state_->timers;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }

  void SetInterval(int ms) override {
    if (ms == interval_) return;
    interval_ = ms;
    // A full new interval counts from now: changing 100 to 50 at time 30 makes the timer due at
    // 80. Setting the same interval again leaves the due time alone.
    if (enabled_) due_ = state_->now + interval_;
  }
  int Interval() const override { return interval_; }
  void SetEnabled(bool on) override {
    // Enabling a running timer does not restart its period; it has to be disabled first.
    if (on == enabled_) return;
    enabled_ = on;
    if (on) due_ = state_->now + interval_;
  }
  bool Enabled() const override { return enabled_; }

  bool Armed() const { return enabled_ && interval_ > 0 && OnTimer && state_->alive; }
  std::int64_t Due() const { return due_; }
  std::uint64_t Seq() const { return seq_; }
  // Adds to the due time, not to now. If a nested Advance reached 25 while a 10 ms timer was due
  // at 10, it next falls due at 20 and fires at once to catch up.
  void Rearm() { due_ += interval_; }

 private:
  std::shared_ptr<ManualClock::State> state_;
  std::uint64_t seq_;
  int interval_;
  bool enabled_ = false;
  std::int64_t due_ = 0;
};

ManualClock::ManualClock() : state_(std::make_shared<State>()) {}

ManualClock::~ManualClock() { state_->alive = false; }

std::unique_ptr<Timer> ManualClock::CreateTimer(int intervalMs) {
  return std::make_unique<ManualTimer>(state_, intervalMs);
}

std::int64_t ManualClock::NowMs() const { return state_->now; }

namespace {
ManualTimer* Earliest(const std::vector<ManualTimer*>& timers) {
  ManualTimer* best = nullptr;
  for (ManualTimer* t : timers) {
    if (!t->Armed()) continue;
    if (!best || t->Due() < best->Due() || (t->Due() == best->Due() && t->Seq() < best->Seq()))
      best = t;
  }
  return best;
}
}  // namespace

std::optional<std::int64_t> ManualClock::NextDueMs() const {
  ManualTimer* t = Earliest(state_->timers);
  if (!t) return std::nullopt;
  return t->Due();
}

int ManualClock::ArmedTimers() const {
  return static_cast<int>(std::count_if(state_->timers.begin(), state_->timers.end(),
                                        [](const ManualTimer* t) { return t->Armed(); }));
}

bool ManualClock::FireNext(State& state, std::int64_t limitMs) {
  ManualTimer* t = Earliest(state.timers);
  if (!t || t->Due() > limitMs) return false;
  // A nested Advance may already have moved past this due time; time never goes back.
  state.now = std::max(state.now, t->Due());
  t->Rearm();
  // Run a copy: the callback may destroy its own timer (and with it the stored function).
  std::function<void()> tick = t->OnTimer;
  // The timer may be gone after this call, so t must not be used again. The state survives because
  // both callers hold their own share of it.
  tick();
  return true;
}

int ManualClock::AdvanceTo(std::int64_t timeMs) {
  // Works on a held copy of the state so that a callback destroying this clock ends the loop
  // instead of touching freed memory.
  std::shared_ptr<State> keep = state_;
  int fired = 0;
  while (keep->alive && FireNext(*keep, timeMs)) ++fired;
  // A nested Advance may have gone beyond timeMs, so the later time wins.
  keep->now = std::max(keep->now, timeMs);
  return fired;
}

int ManualClock::Advance(std::int64_t ms) {
  return AdvanceTo(state_->now + std::max<std::int64_t>(ms, 0));
}

int ManualClock::RunTicks(int count) {
  std::shared_ptr<State> keep = state_;
  int fired = 0;
  while (fired < count && keep->alive) {
    ManualTimer* t = Earliest(keep->timers);
    // The limit is the timer's own due time, so the tick always qualifies however far ahead it
    // lies.
    if (!t || !FireNext(*keep, t->Due())) break;
    ++fired;
  }
  return fired;
}

}  // namespace qv
