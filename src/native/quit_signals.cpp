/*
 * Blocks the chosen signals, opens a signalfd for them and, once Start has run, passes each signal
 * read from it to OnSignal.
 */
#include "native/quit_signals.h"

#include <sys/signalfd.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <csignal>

namespace qv {

namespace {

sigset_t SignalSet(std::initializer_list<int> watched) {
  sigset_t set;
  sigemptyset(&set);
  for (int s : watched) sigaddset(&set, s);
  return set;
}

}  // namespace

QuitSignals::QuitSignals(std::initializer_list<int> watched) {
  const sigset_t set = SignalSet(watched);
  // On failure fd_ stays -1, so Valid is false and Start does nothing.
  if (pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0) return;
  fd_ = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
}

QuitSignals::~QuitSignals() {
  // The notifier watches fd_, so it goes before the descriptor is closed.
  notifier_.reset();
  if (fd_ >= 0) close(fd_);
}

void QuitSignals::Start() {
  if (fd_ < 0 || notifier_) return;
  notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Read(); });
}

void QuitSignals::Read() {
  signalfd_siginfo info{};
  // Several signals may be waiting; the non-blocking read ends the loop when none is left.
  while (read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
    if (OnSignal) OnSignal(static_cast<int>(info.ssi_signo));
  }
}

}  // namespace qv
