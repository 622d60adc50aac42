/*
 * Moves bytes between a pseudo-terminal's master descriptor and the caller without blocking. Open
 * must succeed before anything flows; then a read notifier drains input into OnBytes, while Write
 * queues in out_ and at once sends what the kernel takes. Whatever is left waits for the write
 * notifier.
 */
#include "pty_port.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace qv::sim {

namespace {

constexpr std::size_t MaxQueued = 64 * 1024;

}  // namespace

PtyPort::~PtyPort() { Close(); }

void PtyPort::Close() {
  // Notifiers go before the descriptors they watch. Setting both descriptors to -1 lets the
  // destructor run Close again after a failed Open.
  reader_.reset();
  writer_.reset();
  if (slave_ >= 0) ::close(slave_);
  if (master_ >= 0) ::close(master_);
  slave_ = master_ = -1;
}

bool PtyPort::Open(std::string& error) {
  // Non-blocking, or the loops in ReadReady and WriteReady would stall the event loop instead of
  // ending.
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
    error = std::string("cannot create a pseudo-terminal: ") + std::strerror(errno);
    Close();
    return false;
  }
  char name[128];
  if (::ptsname_r(master_, name, sizeof name) != 0) {
    error = std::string("cannot name the pseudo-terminal: ") + std::strerror(errno);
    Close();
    return false;
  }
  path_ = name;
  slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  termios raw{};
  if (slave_ < 0 || ::tcgetattr(slave_, &raw) != 0) {
    error = "cannot open " + path_ + ": " + std::strerror(errno);
    Close();
    return false;
  }
  ::cfmakeraw(&raw);
  ::cfsetispeed(&raw, B57600);
  ::cfsetospeed(&raw, B57600);
  ::tcsetattr(slave_, TCSANOW, &raw);

  reader_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Read);
  QObject::connect(reader_.get(), &QSocketNotifier::activated, [this] { ReadReady(); });
  writer_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Write);
  // Enabled only while out_ holds bytes; a writable descriptor would otherwise wake the event loop
  // constantly.
  writer_->setEnabled(false);
  QObject::connect(writer_.get(), &QSocketNotifier::activated, [this] { WriteReady(); });
  return true;
}

void PtyPort::ReadReady() {
  std::uint8_t buf[4096];
  for (;;) {
    const ssize_t n = ::read(master_, buf, sizeof buf);
    if (n > 0) {
      if (OnBytes) OnBytes(std::vector<std::uint8_t>(buf, buf + n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return;  // EAGAIN: drained; EIO cannot happen while our own slave descriptor is open
  }
}

void PtyPort::Write(const std::vector<std::uint8_t>& bytes) {
  if (master_ < 0) return;
  // All or nothing, so the limit never splits one call's bytes: 65000 queued plus 600 exceeds
  // 65536 and drops all 600, while 536 still fit.
  if (out_.size() + bytes.size() > MaxQueued) {
    if (OnProblem) OnProblem("serial output dropped: nobody reads " + path_);
    return;
  }
  out_.insert(out_.end(), bytes.begin(), bytes.end());
  WriteReady();
}

void PtyPort::WriteReady() {
  while (!out_.empty()) {
    const ssize_t n = ::write(master_, out_.data(), out_.size());
    if (n > 0) {
      out_.erase(out_.begin(), out_.begin() + n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    break;
  }
  writer_->setEnabled(!out_.empty());
}

}  // namespace qv::sim
