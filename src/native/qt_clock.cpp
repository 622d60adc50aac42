#include "native/qt_clock.h"

#include <QTimer>

#include <algorithm>

#include "native/qobject_holder.h"

namespace qv {
namespace {

class QtTimer : public Timer {
public:
  explicit QtTimer(int intervalMs) : timer_(new QTimer) {
    timer_->setTimerType(Qt::PreciseTimer);
    timer_->setInterval(std::max(0, intervalMs));
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { timer_.Notify(OnTimer); });
  }
  ~QtTimer() override { timer_->stop(); }

  void SetInterval(int ms) override {
    ms = std::max(0, ms);
    if (ms == timer_->interval()) return;
    timer_->setInterval(ms);  // a running timer starts its period again
  }
  int Interval() const override { return timer_->interval(); }

  void SetEnabled(bool on) override {
    if (on == timer_->isActive()) return;
    if (on) {
      timer_->start();
    } else {
      timer_->stop();
    }
  }
  bool Enabled() const override { return timer_->isActive(); }

private:
  QObjectHolder<QTimer> timer_;
};

}  // namespace

QtClock::QtClock() { elapsed_.start(); }

std::unique_ptr<Timer> QtClock::CreateTimer(int intervalMs) {
  return std::make_unique<QtTimer>(intervalMs);
}

std::int64_t QtClock::NowMs() const { return elapsed_.elapsed(); }

}  // namespace qv
