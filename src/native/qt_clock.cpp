#include "native/qt_clock.h"

#include <QMetaObject>
#include <QTimer>

#include "native/qobject_holder.h"

namespace qv {
namespace {

// Qt never delivers a timer's event again while the handler of its previous event is still running,
// so a tick that opens a message box would stop its own timer until the box closes (no keep-alives,
// no queue drain while "Save Successfully!" waits for the user). The tick therefore runs from the
// event queue, after the timer's own event has returned: the timer keeps firing in the box's event
// loop, and what follows the box in the tick still runs after the box closes. A later tick may thus
// run inside an earlier one, as with the window system's own timers.
class QtTimer : public Timer {
 public:
  explicit QtTimer(int intervalMs) : timer_(new QTimer), interval_(intervalMs) {
    timer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { Post(); });
  }
  ~QtTimer() override {
    state_->alive = false;
    timer_->stop();
  }

  void SetInterval(int ms) override {
    if (ms == interval_) return;
    interval_ = ms;
    Apply();  // a running timer starts its period again
  }
  int Interval() const override { return interval_; }

  // An enabled timer whose interval is 0 or below stays enabled but never ticks.
  void SetEnabled(bool on) override {
    if (on == enabled_) return;
    enabled_ = on;
    Apply();
  }
  bool Enabled() const override { return enabled_; }

 private:
  struct State {
    bool alive = true;
    bool posted = false;  // a tick is waiting in the event queue
    unsigned period = 0;  // counts starts and stops; a tick of an earlier period is dropped
  };

  void Apply() {
    ++state_->period;
    if (enabled_ && interval_ > 0) {
      timer_->start(interval_);
    } else {
      timer_->stop();
    }
  }

  // At most one tick waits in the queue: a busy thread skips ticks, as a plain timer does.
  void Post() {
    if (state_->posted) return;
    state_->posted = true;
    std::shared_ptr<State> state = state_;
    const unsigned period = state->period;
    QMetaObject::invokeMethod(
        timer_.get(),
        [this, state, period] {
          state->posted = false;
          if (!state->alive || state->period != period) return;
          timer_.Notify(OnTimer);
        },
        Qt::QueuedConnection);
  }

  QObjectHolder<QTimer> timer_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
  int interval_;
  bool enabled_ = false;
};

}  // namespace

QtClock::QtClock() { elapsed_.start(); }

std::unique_ptr<Timer> QtClock::CreateTimer(int intervalMs) {
  return std::make_unique<QtTimer>(intervalMs);
}

std::int64_t QtClock::NowMs() const { return elapsed_.elapsed(); }

}  // namespace qv
