#pragma once
// The real clock: each timer is a QTimer (precise) on the event loop of the thread that created
// it, normally the user-interface thread. Time comes from a monotonic elapsed timer. As with the
// manual clock, a timer with an interval of 0 or below never ticks and changing the interval of an
// enabled timer starts its period again. A timer may outlive its clock (it goes on ticking).
#include <QElapsedTimer>
#include <cstdint>
#include <memory>

#include "platform/timer.h"

namespace qv {

class QtClock : public Clock {
 public:
  QtClock();
  std::unique_ptr<Timer> CreateTimer(int intervalMs) override;
  std::int64_t NowMs() const override;

 private:
  QElapsedTimer elapsed_;
};

}  // namespace qv
