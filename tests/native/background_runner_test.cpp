// Background work: it runs off the interface thread, its end comes back on the interface thread
// through the event loop, and a runner that goes first drops the ends still due.
#include "native/background_runner.h"

#include <gtest/gtest.h>

#include <QThread>
#include <atomic>
#include <memory>

#include "qt_wait.h"

namespace qv::test {
namespace {

TEST(QtBackgroundRunnerTest, WorkRunsElsewhereAndEndsOnTheCallingThread) {
  QtBackgroundRunner runner;
  QThread* const self = QThread::currentThread();
  std::atomic<QThread*> workThread{nullptr};
  QThread* doneThread = nullptr;
  int done = 0;
  runner.Run([&] { workThread = QThread::currentThread(); },
             [&] {
               doneThread = QThread::currentThread();
               ++done;
             });
  EXPECT_EQ(done, 0);  // never before the event loop runs
  ASSERT_TRUE(WaitFor([&] { return done == 1; }));
  EXPECT_NE(workThread.load(), self);
  EXPECT_EQ(doneThread, self);
}

TEST(QtBackgroundRunnerTest, ARunnerThatGoesFirstWaitsForItsWorkAndDropsTheEnd) {
  std::atomic<bool> worked{false};
  bool done = false;
  {
    QtBackgroundRunner runner;
    runner.Run(
        [&] {
          QThread::msleep(50);
          worked = true;
        },
        [&] { done = true; });
  }
  EXPECT_TRUE(worked);
  Settle();
  EXPECT_FALSE(done);
}

}  // namespace
}  // namespace qv::test
