#include "native/background_runner.h"

#include <QMetaObject>

namespace qv {

QtBackgroundRunner::QtBackgroundRunner() { pool_.setMaxThreadCount(1); }

// The work finishes before any member goes, so the context outlives every call queued to it; the
// calls still queued when it goes are dropped with it.
QtBackgroundRunner::~QtBackgroundRunner() { pool_.waitForDone(); }

void QtBackgroundRunner::Run(std::function<void()> work, std::function<void()> done) {
  QObject* context = &context_;
  pool_.start([work = std::move(work), done = std::move(done), context]() mutable {
    if (work) work();
    QMetaObject::invokeMethod(
        context,
        [done = std::move(done)] {
          if (done) done();
        },
        Qt::QueuedConnection);
  });
}

}  // namespace qv
