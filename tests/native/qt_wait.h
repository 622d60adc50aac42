#pragma once
// Bounded waits that keep the Qt event loop running.
#include <QTest>

namespace qv::test {

inline constexpr int WaitMs = 5000;

// Runs the event loop until done() holds or WaitMs pass; returns done().
template <class Done>
bool WaitFor(Done done) {
  return QTest::qWaitFor(done, WaitMs);
}

// Runs the event loop for a while (to show that something does NOT happen).
inline void Settle(int ms = 100) { QTest::qWait(ms); }

}  // namespace qv::test
