#pragma once
// SIGINT and SIGTERM (Ctrl-C in a terminal, a desktop logout) delivered on the event loop, so that
// the program can close its main window exactly as the window's close button does. The signals
// are blocked and read from a signalfd; no handler runs in signal context and nothing is global.
#include <csignal>
#include <functional>
#include <initializer_list>
#include <memory>

class QSocketNotifier;

namespace qv {

class QuitSignals {
 public:
  // Blocks the signals (SIGINT and SIGTERM unless told others) for the calling thread. Construct
  // it before the application object starts any thread, so that every thread inherits the mask.
  explicit QuitSignals(std::initializer_list<int> watched = {SIGINT, SIGTERM});
  ~QuitSignals();
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

  bool Valid() const { return fd_ >= 0; }
  // Starts watching (the application object must exist); each signal then calls OnSignal.
  void Start();
  std::function<void(int signal)> OnSignal;

 private:
  void Read();

  int fd_ = -1;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace qv
