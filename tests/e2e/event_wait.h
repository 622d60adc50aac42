#pragma once
// Bounded waits that run the real event loop. Unlike a sleep-and-poll loop, the loop blocks in the
// event dispatcher between events, so the link's 20 ms and 25 ms timers fire on time while a test
// or benchmark waits.
#include <QEventLoop>
#include <QTimer>

namespace qv::e2e {

// Runs the event loop until done() holds (checked every millisecond) or ms pass; returns done().
template <class Done>
bool WaitUntil(Done done, int ms) {
  if (done()) return true;
  QEventLoop loop;
  QTimer check;
  QTimer deadline;
  deadline.setSingleShot(true);
  QObject::connect(&check, &QTimer::timeout, &loop, [&] {
    if (done()) loop.quit();
  });
  QObject::connect(&deadline, &QTimer::timeout, &loop, [&] { loop.quit(); });
  check.start(1);
  deadline.start(ms);
  loop.exec();
  return done();
}

// Runs the event loop for ms (to let something that must NOT happen have its chance).
inline void RunFor(int ms) {
  WaitUntil([] { return false; }, ms);
}

}  // namespace qv::e2e
