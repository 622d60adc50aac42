#pragma once
// Background work on a thread pool of its own, with the end reported on the thread that made the
// runner (the user-interface thread) through its event loop. Destroying the runner waits for work
// still running and drops the ends not yet reported.
#include <QObject>
#include <QThreadPool>

#include "platform/background.h"

namespace qv {

class QtBackgroundRunner : public BackgroundRunner {
 public:
  QtBackgroundRunner();
  ~QtBackgroundRunner() override;
  QtBackgroundRunner(const QtBackgroundRunner&) = delete;
  QtBackgroundRunner& operator=(const QtBackgroundRunner&) = delete;

  void Run(std::function<void()> work, std::function<void()> done) override;

 private:
  QThreadPool pool_;
  QObject context_;  // ends are delivered to it, so none arrives once it is gone
};

}  // namespace qv
