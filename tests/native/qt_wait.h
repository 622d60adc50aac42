#pragma once
// Bounded waits that keep the Qt event loop running, and answering a message box once it opens.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>

namespace qv::test {

inline constexpr int WaitMs = 5000;

// Runs the event loop until done() holds or WaitMs pass; returns done().
template <class Done>
bool WaitFor(Done done) {
  return QTest::qWaitFor(done, WaitMs);
}

// Runs the event loop for a while (to show that something does NOT happen).
inline void Settle(int ms = 100) { QTest::qWait(ms); }

// Runs check on the box once it is open, then presses button (NoButton: closes the box with
// Escape, as the user's close box would).
inline void WhenBoxOpens(std::function<void(QMessageBox&)> check,
                         QMessageBox::StandardButton button) {
  auto* poll = new QTimer;
  poll->setInterval(5);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, check, button] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    poll->stop();
    poll->deleteLater();
    check(*box);
    if (button == QMessageBox::NoButton) {
      box->reject();
    } else {
      box->button(button)->click();
    }
  });
  poll->start();
}

}  // namespace qv::test
