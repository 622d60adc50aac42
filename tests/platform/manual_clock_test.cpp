/*
 * Checks the order and the moment at which timers fire when time is moved by hand. Advancing the
 * clock runs each due callback with NowMs at its due time, then arms the timer for another
 * interval. The fixture's timers write name@time to one shared log, so a single comparison covers
 * both order and time. Later tests change, create, destroy or nest timers from inside callbacks.
 */
#include "platform/manual_clock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv {
namespace {

struct ClockFixture : ::testing::Test {
  ManualClock clock;
  std::vector<std::string> log;

  std::unique_ptr<Timer> Make(const std::string& name, int interval, bool enabled = true) {
    auto t = clock.CreateTimer(interval);
    // The name is copied into the callback, but the log and clock are reached through the fixture,
    // so the timer must not fire after the test object is gone.
    t->OnTimer = [this, name] { log.push_back(name + "@" + std::to_string(clock.NowMs())); };
    t->SetEnabled(enabled);
    return t;
  }
};

TEST_F(ClockFixture, FiresInDueOrderWithTiesByCreationAndRearms) {
  auto b = Make("b", 30);
  auto a = Make("a", 20);
  auto c = Make("c", 60);
  EXPECT_EQ(clock.Advance(60), 6);
  // At 60 all three are due and run in creation order b, a, c, not by interval. Afterwards a is
  // next, at 80.
  EXPECT_EQ(log, (std::vector<std::string>{"a@20", "b@30", "a@40", "b@60", "a@60", "c@60"}));
  EXPECT_EQ(clock.NowMs(), 60);
  EXPECT_EQ(clock.NextDueMs(), 80);
}

TEST_F(ClockFixture, TimersThatCannotFireAreNotArmed) {
  auto off = Make("off", 10, false);
  auto zero = Make("zero", 0);
  // Enabled and with a valid interval, but without a callback, so it is not armed either.
  auto silent = clock.CreateTimer(10);
  silent->SetEnabled(true);
  EXPECT_EQ(clock.ArmedTimers(), 0);
  EXPECT_FALSE(clock.NextDueMs().has_value());
  EXPECT_EQ(clock.Advance(100), 0);
  EXPECT_EQ(clock.NowMs(), 100);
  EXPECT_EQ(clock.RunTicks(5), 0);
  EXPECT_TRUE(log.empty());
}

TEST_F(ClockFixture, EnableAndIntervalChangesRestartThePeriod) {
  auto t = Make("t", 50);
  clock.Advance(30);
  t->SetEnabled(true);  // already on: no restart
  clock.Advance(20);
  ASSERT_EQ(log, (std::vector<std::string>{"t@50"}));
  clock.Advance(10);
  t->SetInterval(50);  // same value: no restart
  t->SetInterval(40);  // restarts from 60
  // The change at 60 makes the timer due at 100, so 39 ms stops one short of it at 99.
  clock.Advance(39);
  EXPECT_EQ(log.size(), 1u);
  clock.Advance(1);
  EXPECT_EQ(log.back(), "t@100");
  t->SetEnabled(false);
  t->SetEnabled(true);  // restarts from 100
  clock.AdvanceTo(139);
  EXPECT_EQ(log.size(), 2u);
  EXPECT_EQ(clock.AdvanceTo(50), 0);  // the past: nothing, time stays
  EXPECT_EQ(clock.NowMs(), 139);
}

TEST_F(ClockFixture, CallbacksMayChangeTimersAndReenter) {
  auto a = Make("a", 10);
  std::unique_ptr<Timer> created;
  auto b = clock.CreateTimer(25);
  b->OnTimer = [&] {
    log.push_back("b@" + std::to_string(clock.NowMs()));
    a->SetEnabled(false);      // stops another timer
    created = Make("new", 5);  // creates one, due at 30
    // Kept last because the running closure belongs to the timer being destroyed.
    b.reset();                 // destroys itself
  };
  b->SetEnabled(true);
  clock.Advance(40);
  EXPECT_EQ(log, (std::vector<std::string>{"a@10", "a@20", "b@25", "new@30", "new@35", "new@40"}));
}

TEST_F(ClockFixture, NestedWaitInsideATickKeepsTimeMovingForward) {
  auto inner = Make("inner", 30);
  auto outer = clock.CreateTimer(100);
  outer->OnTimer = [&] {
    log.push_back("outer@" + std::to_string(clock.NowMs()));
    outer->SetEnabled(false);
    // Moves time to 125 inside a tick, running inner at 120 on the way. The outer AdvanceTo(110)
    // must then not set the clock back.
    clock.Advance(25);
  };
  outer->SetEnabled(true);
  clock.AdvanceTo(110);
  EXPECT_EQ(log, (std::vector<std::string>{"inner@30", "inner@60", "inner@90", "outer@100",
                                           "inner@120"}));
  EXPECT_EQ(clock.NowMs(), 125);
}

TEST_F(ClockFixture, RunTicksStepsTickByTick) {
  auto a = Make("a", 7);
  auto b = Make("b", 5);
  EXPECT_EQ(clock.RunTicks(3), 3);
  EXPECT_EQ(log, (std::vector<std::string>{"b@5", "a@7", "b@10"}));
  // Time stops at the third tick, not at the end of some span.
  EXPECT_EQ(clock.NowMs(), 10);
}

TEST(ManualClockLifetime, TimerOutlivingItsClockNeverFires) {
  std::unique_ptr<Timer> t;
  {
    ManualClock clock;
    t = clock.CreateTimer(10);
    t->OnTimer = [] { FAIL(); };
    t->SetEnabled(true);
  }
  // The clock is gone, so these calls must work on the timer's own state.
  t->SetEnabled(false);
  t->SetInterval(5);
  EXPECT_EQ(t->Interval(), 5);
}

}  // namespace
}  // namespace qv
