#include "native/qt_clock.h"

#include <QTimer>

#include "native/qobject_holder.h"

namespace qv {
namespace {

class QtTimer : public Timer {
 public:
  explicit QtTimer(int intervalMs) : timer_(new QTimer), interval_(intervalMs) {
    timer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { timer_.Notify(OnTimer); });
  }
  ~QtTimer() override { timer_->stop(); }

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
  void Apply() {
    if (enabled_ && interval_ > 0) {
      timer_->start(interval_);
    } else {
      timer_->stop();
    }
  }

  QObjectHolder<QTimer> timer_;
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
