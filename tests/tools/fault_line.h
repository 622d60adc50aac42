#pragma once
// A faulty line between the program and a processor, for the fault tests of the tool and the
// link: a TCP listener on 127.0.0.1 or a pseudo-terminal the program opens as its serial port.
// Behind it is either a hostile peer of its own (random bytes, a flood, silence, a close at once)
// or a relay to a real device (quelvox-sim over TCP or its pseudo-terminal) that can flip bits and,
// once the device has sent a given number of bytes, stop it for a while or kill it.
//
// The line runs on a thread of its own with a poll loop, so that it keeps flooding or relaying
// whatever the program under test does; every wait in it is bounded and it ends when destroyed.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace qv::faulttest {

enum class Fault {
  None,          // a plain relay to the device
  StopContinue,  // relay; the device is stopped (SIGSTOP) mid-transfer, continued after StopMs
  Kill,          // relay; the device is killed (SIGKILL) mid-transfer
  BitFlips,      // relay; each byte in either direction has one bit flipped with FlipChance
  RandomBytes,   // no device: a burst of random bytes every RandomEveryMs
  Flood,         // no device: random bytes as fast as the line takes them
  Silent,        // no device: takes everything, answers nothing
  CloseAtOnce,   // no device: hangs up on the first contact
};

inline bool Relays(Fault f) {
  return f == Fault::None || f == Fault::StopContinue || f == Fault::Kill || f == Fault::BitFlips;
}

class FaultLine {
 public:
  static constexpr std::size_t MidTransferBytes = 2000;  // about channel 4 of a download
  static constexpr int StopMs = 1500;
  static constexpr double FlipChance = 0.002;
  static constexpr int RandomEveryMs = 20;
  static constexpr std::size_t RandomBurst = 64;

  // serial: a pseudo-terminal, else a TCP listener. device: where the relay goes, "127.0.0.1:PORT"
  // or a pseudo-terminal path; devicePid: the process the stop and kill faults signal.
  FaultLine(bool serial, Fault fault, std::string device = {}, pid_t devicePid = -1)
      : serial_(serial), fault_(fault), device_(std::move(device)), devicePid_(devicePid) {
    if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) return;
    if (serial_) {
      int slave = -1;
      char name[128] = {};
      if (::openpty(&peer_, &slave, name, nullptr, nullptr) != 0) return;
      Raw(peer_);
      Raw(slave);
      ::fcntl(peer_, F_SETFL, O_NONBLOCK);
      ::fcntl(peer_, F_SETFD, FD_CLOEXEC);
      // Keeping the slave open stops the master from reading as hung up until the program opens.
      slaveHold_ = slave;
      address_ = "serial://" + std::string(name);
    } else {
      listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      socklen_t len = sizeof a;
      if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
          ::listen(listen_, 4) != 0 ||
          ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        return;
      address_ = "tcp://127.0.0.1:" + std::to_string(ntohs(a.sin_port));
    }
    thread_ = std::thread([this] { Run(); });
    ok_ = true;
  }

  ~FaultLine() {
    stop_ = true;
    if (wake_[1] >= 0) (void)!::write(wake_[1], "x", 1);
    if (thread_.joinable()) thread_.join();
    if (stopped_ && devicePid_ > 0) ::kill(devicePid_, SIGCONT);
    for (int fd : {listen_, peer_, upstream_, slaveHold_, wake_[0], wake_[1]})
      if (fd >= 0) ::close(fd);
  }
  FaultLine(const FaultLine&) = delete;
  FaultLine& operator=(const FaultLine&) = delete;

  bool Ok() const { return ok_; }
  // The device URL for the tool: tcp://127.0.0.1:PORT or serial:///dev/pts/N.
  const std::string& Address() const { return address_; }
  // The port (TCP) or the pseudo-terminal path (serial) alone.
  std::string Port() const { return address_.substr(address_.rfind(':') + 1); }
  std::string PtyPath() const { return address_.substr(9); }

  // From now on the line relays to this device without faults (the window's reconnect).
  void Heal(std::string device) {
    std::lock_guard<std::mutex> lock(mutex_);
    healTo_ = std::move(device);
    heal_ = true;
  }
  // Whether the fault meant for the middle of the transfer has happened.
  bool Struck() const { return struck_; }
  // Bytes the program was sent: the device's, relayed, or the flood's.
  std::uint64_t BytesToProgram() const { return toProgram_; }

 private:
  using Clock = std::chrono::steady_clock;

  static void Raw(int fd) {
    termios t{};
    if (::tcgetattr(fd, &t) != 0) return;
    ::cfmakeraw(&t);
    ::tcsetattr(fd, TCSANOW, &t);
  }

  int OpenDevice(const std::string& device) {
    if (serial_) {
      const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) Raw(fd);
      return fd;
    }
    const auto colon = device.rfind(':');
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<std::uint16_t>(std::stoi(device.substr(colon + 1))));
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
      ::fcntl(fd, F_SETFL, O_NONBLOCK);
      return fd;
    }
    if (fd >= 0) ::close(fd);
    return -1;
  }

  // Drops the program's side (and the relay behind it) after a hang-up.
  void DropProgram() {
    if (!serial_ && peer_ >= 0) {
      ::close(peer_);
      peer_ = -1;
    }
    if (upstream_ >= 0) {
      ::close(upstream_);
      upstream_ = -1;
    }
    toProgramQueue_.clear();
    toDeviceQueue_.clear();
  }

  bool Relaying() const { return healed_ || Relays(fault_); }

  void Flip(std::vector<std::uint8_t>& bytes) {
    if (healed_ || fault_ != Fault::BitFlips) return;
    std::bernoulli_distribution flip(FlipChance);
    for (std::uint8_t& b : bytes)
      if (flip(rng_)) b ^= static_cast<std::uint8_t>(1u << (rng_() % 8));
  }

  // Writes as much of queue as the descriptor takes now.
  static bool Drain(int fd, std::vector<std::uint8_t>& queue) {
    while (!queue.empty()) {
      const ssize_t n = ::write(fd, queue.data(), queue.size());
      if (n < 0) return errno == EAGAIN || errno == EINTR;
      queue.erase(queue.begin(), queue.begin() + n);
    }
    return true;
  }

  void Run() {
    auto nextBurst = Clock::now();
    Clock::time_point continueAt{};
    std::vector<std::uint8_t> buf(64 * 1024);
    while (!stop_) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (heal_) {
          heal_ = false;
          healed_ = true;
          healDevice_ = healTo_;
          DropProgram();  // the next contact relays to the healed device
        }
      }
      const std::string& device = healed_ ? healDevice_ : device_;
      // The program's side: accept a TCP connection; a pseudo-terminal is always there.
      std::vector<pollfd> fds{{wake_[0], POLLIN, 0}};
      if (!serial_ && peer_ < 0 && listen_ >= 0) fds.push_back({listen_, POLLIN, 0});
      const int peerAt = peer_ >= 0 ? static_cast<int>(fds.size()) : -1;
      if (peer_ >= 0) {
        short events = POLLIN;
        if (!toProgramQueue_.empty() || (!Relaying() && fault_ == Fault::Flood)) events |= POLLOUT;
        fds.push_back({peer_, events, 0});
      }
      const int upAt = upstream_ >= 0 ? static_cast<int>(fds.size()) : -1;
      if (upstream_ >= 0) {
        short events = stopped_ ? 0 : POLLIN;
        if (!toDeviceQueue_.empty()) events |= POLLOUT;
        fds.push_back({upstream_, events, 0});
      }
      int waitMs = 50;
      if (!Relaying() && fault_ == Fault::RandomBytes) waitMs = RandomEveryMs;
      ::poll(fds.data(), fds.size(), waitMs);
      if (stop_) break;
      const auto now = Clock::now();
      if (stopped_ && now >= continueAt) {
        ::kill(devicePid_, SIGCONT);
        stopped_ = false;
      }
      if (!serial_ && peer_ < 0 && listen_ >= 0 && fds.size() > 1 && (fds[1].revents & POLLIN)) {
        peer_ = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (peer_ >= 0 && !healed_ && fault_ == Fault::CloseAtOnce) {
          ::close(peer_);
          peer_ = -1;
        }
        continue;
      }
      if (peerAt < 0) continue;
      const short pe = fds[static_cast<std::size_t>(peerAt)].revents;
      // From the program.
      if (pe & POLLIN) {
        const ssize_t n = ::read(peer_, buf.data(), buf.size());
        if (n > 0) {
          std::vector<std::uint8_t> in(buf.begin(), buf.begin() + n);
          if (!healed_ && fault_ == Fault::CloseAtOnce && serial_) {
            ::close(peer_);  // the pseudo-terminal goes away under the program
            peer_ = -1;
            continue;
          }
          if (Relaying()) {
            if (upstream_ < 0) upstream_ = OpenDevice(device);
            Flip(in);
            toDeviceQueue_.insert(toDeviceQueue_.end(), in.begin(), in.end());
          }
        } else if (n == 0 || (errno != EAGAIN && errno != EINTR && errno != EIO)) {
          DropProgram();
          continue;
        }
      } else if (pe & (POLLHUP | POLLERR)) {
        if (!serial_) {
          DropProgram();
          continue;
        }
      }
      // From the device.
      if (upAt >= 0) {
        const short ue = fds[static_cast<std::size_t>(upAt)].revents;
        if (ue & POLLIN) {
          const ssize_t n = ::read(upstream_, buf.data(), buf.size());
          if (n > 0) {
            std::vector<std::uint8_t> out(buf.begin(), buf.begin() + n);
            Flip(out);
            toProgramQueue_.insert(toProgramQueue_.end(), out.begin(), out.end());
            toProgram_ += static_cast<std::uint64_t>(n);
          } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
            ::close(upstream_);
            upstream_ = -1;
          }
        }
        if (upstream_ >= 0 && !Drain(upstream_, toDeviceQueue_)) {
          ::close(upstream_);
          upstream_ = -1;
        }
      }
      // Mid-transfer faults.
      if (!healed_ && !struck_ && toProgram_ >= MidTransferBytes && devicePid_ > 0) {
        if (fault_ == Fault::StopContinue) {
          ::kill(devicePid_, SIGSTOP);
          stopped_ = true;
          continueAt = now + std::chrono::milliseconds(StopMs);
          struck_ = true;
        } else if (fault_ == Fault::Kill) {
          ::kill(devicePid_, SIGKILL);
          struck_ = true;
        }
      }
      // The hostile peers' own bytes.
      if (!Relaying()) {
        if (fault_ == Fault::Flood && peer_ >= 0) {
          // Straight from a block of noise made once: as fast as the line takes it.
          if (noise_.empty()) {
            noise_.resize(1 << 20);
            for (std::uint8_t& b : noise_) b = static_cast<std::uint8_t>(rng_());
          }
          while (true) {
            const ssize_t n = ::write(peer_, noise_.data() + noiseAt_, noise_.size() - noiseAt_);
            if (n <= 0) break;
            noiseAt_ = (noiseAt_ + static_cast<std::size_t>(n)) % noise_.size();
            toProgram_ += static_cast<std::uint64_t>(n);
          }
        } else if (fault_ == Fault::RandomBytes && now >= nextBurst) {
          nextBurst = now + std::chrono::milliseconds(RandomEveryMs);
          for (std::size_t i = 0; i < RandomBurst; ++i)
            toProgramQueue_.push_back(static_cast<std::uint8_t>(rng_()));
        }
      }
      if (peer_ >= 0 && !Drain(peer_, toProgramQueue_)) {
        if (serial_) {
          toProgramQueue_.clear();  // nobody reads the pseudo-terminal (yet)
        } else {
          DropProgram();
        }
      }
      // A pseudo-terminal nobody reads fills up: keep at most one buffer waiting.
      if (toProgramQueue_.size() > 4 * buf.size())
        toProgramQueue_.erase(toProgramQueue_.begin(), toProgramQueue_.end() - buf.size());
    }
  }

  bool serial_;
  Fault fault_;
  std::string device_;
  pid_t devicePid_;
  std::string address_;
  bool ok_ = false;
  int listen_ = -1, peer_ = -1, upstream_ = -1, slaveHold_ = -1;
  int wake_[2] = {-1, -1};
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> struck_{false};
  std::atomic<std::uint64_t> toProgram_{0};
  bool stopped_ = false;
  std::mutex mutex_;
  bool heal_ = false;
  std::string healTo_;
  bool healed_ = false;  // thread only
  std::string healDevice_;
  std::vector<std::uint8_t> toProgramQueue_, toDeviceQueue_;
  std::vector<std::uint8_t> noise_;
  std::size_t noiseAt_ = 0;
  std::mt19937 rng_{12345};
};

}  // namespace qv::faulttest
