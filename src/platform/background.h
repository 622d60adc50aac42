#pragma once
// Work too slow for the user-interface thread (the deliberately slow master password hash): it
// runs elsewhere and its end is reported back on the user-interface thread, so the window keeps
// painting and its timers keep running meanwhile.
#include <functional>

namespace qv {

class BackgroundRunner {
 public:
  virtual ~BackgroundRunner() = default;
  // Runs work away from the calling thread, then done on the user-interface thread. work must
  // touch nothing the user-interface thread uses (it gets its inputs by value). done is dropped
  // when the runner goes first.
  virtual void Run(std::function<void()> work, std::function<void()> done) = 0;
};

// Runs both at once on the calling thread: for headless tools and tests.
class InlineRunner : public BackgroundRunner {
 public:
  void Run(std::function<void()> work, std::function<void()> done) override {
    if (work) work();
    if (done) done();
  }
};

}  // namespace qv
