/*
 * Tests the Qt clock and its timers in real time, with periods of a few milliseconds. Each timer
 * test counts ticks in a callback and runs the event loop: WaitFor until enough ticks came, Settle
 * to show that none come. The rules checked concern enabling, changing the interval, and lifetime,
 * including a timer that is destroyed during its own tick.
 */
#include "native/qt_clock.h"

#include <gtest/gtest.h>

#include <memory>

#include "native/qt_wait.h"

namespace qv {
namespace {

using test::Settle;
using test::WaitFor;

TEST(QtClock, EnabledTimerTicksUntilDisabled) {
  QtClock clock;
  auto timer = clock.CreateTimer(5);
  EXPECT_EQ(timer->Interval(), 5);
  EXPECT_FALSE(timer->Enabled());
  int ticks = 0;
  timer->OnTimer = [&] { ++ticks; };

  Settle(30);
  EXPECT_EQ(ticks, 0) << "a new timer is disabled";

  timer->SetEnabled(true);
  EXPECT_TRUE(timer->Enabled());
  ASSERT_TRUE(WaitFor([&] { return ticks >= 3; }));

  timer->SetEnabled(false);
  EXPECT_FALSE(timer->Enabled());
  // The count is taken after disabling, as more than three ticks may have come during the wait.
  const int stopped = ticks;
  Settle(30);
  EXPECT_EQ(ticks, stopped);
}

// Enabled state and interval are separate: a new interval applies to the running timer without
// another SetEnabled.
TEST(QtClock, IntervalChangeKeepsRunningTimerRunning) {
  QtClock clock;
  auto timer = clock.CreateTimer(1000);
  int ticks = 0;
  timer->OnTimer = [&] { ++ticks; };
  timer->SetEnabled(true);
  timer->SetInterval(2);
  EXPECT_EQ(timer->Interval(), 2);
  EXPECT_TRUE(timer->Enabled());
  EXPECT_TRUE(WaitFor([&] { return ticks >= 2; }));
}

// A plain QTimer with interval 0 fires on each pass of the event loop; here 0 and negative values
// mean no ticks, while Enabled stays true.
TEST(QtClock, EnabledTimerWithoutPositiveIntervalNeverTicks) {
  QtClock clock;
  for (const int interval : {0, -5}) {
    SCOPED_TRACE(interval);
    auto timer = clock.CreateTimer(2);
    int ticks = 0;
    timer->OnTimer = [&] { ++ticks; };
    timer->SetEnabled(true);
    // A first tick proves that the timer runs, so the silence afterwards is due to the new
    // interval.
    ASSERT_TRUE(WaitFor([&] { return ticks >= 1; }));
    timer->SetInterval(interval);
    EXPECT_EQ(timer->Interval(), interval);
    EXPECT_TRUE(timer->Enabled());
    const int before = ticks;
    Settle(30);
    EXPECT_EQ(ticks, before);
    timer->SetInterval(2);  // ticks again once it has a period
    EXPECT_TRUE(WaitFor([&] { return ticks > before; }));
  }
}

TEST(QtClock, TimerMayOutliveItsClock) {
  auto clock = std::make_unique<QtClock>();
  auto timer = clock->CreateTimer(2);
  int ticks = 0;
  timer->OnTimer = [&] { ++ticks; };
  // The clock is gone before the timer is first enabled, so the timer must not depend on it for
  // starting or ticking.
  clock.reset();
  timer->SetEnabled(true);
  EXPECT_TRUE(WaitFor([&] { return ticks >= 1; }));
}

TEST(QtClock, TimerMayBeDestroyedOrStoppedFromItsOwnTick) {
  QtClock clock;
  auto doomed = clock.CreateTimer(1);
  auto stopper = clock.CreateTimer(1);
  int doomedTicks = 0;
  int stopperTicks = 0;
  // The count goes up before the reset, since nothing captured may be used once the callback's
  // stored copy is destroyed.
  doomed->OnTimer = [&] {
    ++doomedTicks;
    doomed.reset();  // destroys the timer, and this callback's stored copy, mid-tick
  };
  stopper->OnTimer = [&] {
    ++stopperTicks;
    stopper->SetEnabled(false);
    // Clearing the callback while it runs must not break the call in progress, so the timer has to
    // keep the running function alive until it returns.
    stopper->OnTimer = nullptr;
  };
  doomed->SetEnabled(true);
  stopper->SetEnabled(true);
  ASSERT_TRUE(WaitFor([&] { return doomed == nullptr && stopperTicks == 1; }));
  Settle(30);
  EXPECT_EQ(doomedTicks, 1);
  EXPECT_EQ(stopperTicks, 1);
  EXPECT_FALSE(stopper->Enabled());
}

TEST(QtClock, TimersOfOneClockRunIndependently) {
  QtClock clock;
  auto fast = clock.CreateTimer(2);
  auto idle = clock.CreateTimer(2);
  int fastTicks = 0;
  int idleTicks = 0;
  fast->OnTimer = [&] { ++fastTicks; };
  idle->OnTimer = [&] { ++idleTicks; };
  fast->SetEnabled(true);
  ASSERT_TRUE(WaitFor([&] { return fastTicks >= 3; }));
  // The idle timer has the same interval and a callback but was never enabled, so starting its
  // neighbour must not start it.
  EXPECT_EQ(idleTicks, 0);
}

TEST(QtClock, NowAdvances) {
  QtClock clock;
  const std::int64_t start = clock.NowMs();
  EXPECT_GE(start, 0);
  EXPECT_TRUE(WaitFor([&] { return clock.NowMs() > start; }));
}

}  // namespace
}  // namespace qv
