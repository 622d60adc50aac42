/*
 * Serves a HID-like device over a Unix packet socket, where the first byte of each packet names
 * its kind. Plug binds the socket and opens one device link; Accept, Readable and Packet then run
 * from notifiers to admit clients, read packets and act on them. Output packets become reports for
 * the device, and its replies return through Send to the clients that have opened it. Command sets
 * fault flags that Packet consults later.
 */
#include "usb_socket.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace qv::sim {

// shape_ reads the member identity_, not the moved-from parameter, so identity_ must stay declared
// before shape_.
UsbSocket::UsbSocket(Device& device, usbbus::Identity identity, NowFn now,
                     std::function<void()> afterReceive, LogFn log)
    : device_(device),
      identity_(std::move(identity)),
      shape_{identity_.reportIds, identity_.outputBytes, identity_.inputBytes},
      now_(std::move(now)),
      afterReceive_(std::move(afterReceive)),
      log_(std::move(log)) {}

UsbSocket::~UsbSocket() { Unplug(); }

bool UsbSocket::Plug(const std::string& path, std::string& error) {
  if (Plugged()) Unplug();
  sockaddr_un addr{};
  if (path.empty() || path.size() >= sizeof addr.sun_path) {
    error = "bad USB socket path " + path;
    return false;
  }
  struct stat st {};
  // lstat does not follow a symbolic link, so a link is refused here even if it points at a
  // socket.
  if (::lstat(path.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) {
      error = path + " exists and is no socket";
      return false;
    }
    ::unlink(path.c_str());
  }
  // SOCK_SEQPACKET keeps packet boundaries, so one recv yields one packet; non-blocking lets
  // Accept loop until no connection waits.
  const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    error = std::string("socket: ") + std::strerror(errno);
    return false;
  }
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(fd, 16) != 0) {
    error = "cannot listen on " + path + ": " + std::strerror(errno);
    ::close(fd);
    return false;
  }
  listener_ = fd;
  path_ = path;
  link_ = device_.OpenLink(LinkKind::Usb);
  acceptor_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
  QObject::connect(acceptor_.get(), &QSocketNotifier::activated, [this] { Accept(); });
  if (log_) log_(false, "usb plugged at " + path);
  return true;
}

// May be called repeatedly, as each step checks its own state. path_ is kept, so that a bare plug
// command can return to the same place.
void UsbSocket::Unplug() {
  // The socket goes first, so that no one finds the device between the connections' ends and it.
  if (listener_ >= 0) {
    ::unlink(path_.c_str());
    acceptor_.reset();
    ::close(listener_);
    listener_ = -1;
    if (log_) log_(false, "usb unplugged");
  }
  while (!clients_.empty()) Drop(clients_.begin()->first);
  if (link_ != 0) device_.CloseLink(link_);
  link_ = 0;
}

bool UsbSocket::Owns(int link) const { return link != 0 && link == link_; }

void UsbSocket::Accept() {
  for (;;) {
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return;
    Client& c = clients_[fd];
    c.fd = fd;
    c.notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
    QObject::connect(c.notifier, &QSocketNotifier::activated, [this, fd] { Readable(fd); });
  }
}

void UsbSocket::Readable(int fd) {
  for (;;) {
    auto it = clients_.find(fd);
    if (it == clients_.end()) return;
    Bytes packet(usbbus::MaxPacket);
    const ssize_t n = ::recv(fd, packet.data(), packet.size(), MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
    // Zero means the peer closed. Stopping here also guarantees Packet at least one byte, which
    // its p[0] needs.
    if (n <= 0) {
      Drop(fd);
      return;
    }
    packet.resize(static_cast<std::size_t>(n));
    Packet(it->second, packet);
  }
}

void UsbSocket::Drop(int fd) {
  auto it = clients_.find(fd);
  if (it == clients_.end()) return;
  it->second.notifier->setEnabled(false);
  // Drop can run inside this notifier's own signal, so deletion waits for the event loop.
  it->second.notifier->deleteLater();
  ::close(fd);
  clients_.erase(it);
}

// True only if the whole packet went out. A full buffer or a closed peer gives false rather than a
// wait or SIGPIPE.
bool UsbSocket::SendPacket(int fd, const Bytes& packet) {
  return ::send(fd, packet.data(), packet.size(), MSG_DONTWAIT | MSG_NOSIGNAL) ==
         static_cast<ssize_t>(packet.size());
}

void UsbSocket::Packet(Client& c, const Bytes& p) {
  switch (p[0]) {
    case usbbus::InfoRequest:
      SendPacket(c.fd, usbbus::EncodeInfo(identity_));
      return;
    case usbbus::OpenRequest: {
      if (c.opened) return;
      if (denyOpen_) {
        SendPacket(c.fd, {usbbus::Opened, static_cast<std::uint8_t>(EACCES)});
        return;
      }
      c.opened = true;
      SendPacket(c.fd, {usbbus::Opened, 0});
      if (failEveryOpen_) SendPacket(c.fd, {usbbus::ReadError, static_cast<std::uint8_t>(EIO)});
      if (log_) log_(false, "L" + std::to_string(link_) + " usb opened");
      return;
    }
    case usbbus::Output: {
      if (!c.opened) return;
      Bytes cable(p.begin() + 1, p.end());
      // A limit of 10 cuts a 64-byte output to 10, and both the Written answer and the report
      // check see just those. One output spends the limit, even one too short to be cut.
      if (shortWrite_ >= 0 && static_cast<std::size_t>(shortWrite_) < cable.size())
        cable.resize(static_cast<std::size_t>(shortWrite_));
      shortWrite_ = -1;
      const std::size_t taken = cable.size();
      // The count goes low byte first: 300 would be 44, 1. It is sent before the report is
      // checked, so a malformed one still counts as written.
      SendPacket(c.fd, {usbbus::Written, static_cast<std::uint8_t>(taken & 0xFF),
                        static_cast<std::uint8_t>(taken >> 8)});
      const int link = link_;
      const std::optional<Bytes> report = ReportFromCable(cable, shape_);
      if (!report) {
        if (log_)
          log_(true,
               "L" + std::to_string(link) + " not a report of this device: " + HexDump(cable));
        return;
      }
      device_.Receive(link, *report, now_());
      if (afterReceive_) afterReceive_();
      return;
    }
    default:
      if (log_) log_(true, "usb: unknown packet kind " + std::to_string(p[0]));
  }
}

void UsbSocket::Send(int link, const Bytes& reply) {
  if (!Owns(link)) return;
  Bytes packet{usbbus::Input};
  const Bytes report = InputReportFor(reply, shape_);
  packet.insert(packet.end(), report.begin(), report.end());
  for (const auto& [fd, c] : clients_) {
    // SendPacket stands before log_ so that it runs without a logger too. A client that misses a
    // report stays connected.
    if (c.opened && !SendPacket(fd, packet) && log_)
      log_(true, "L" + std::to_string(link) + " input lost");
  }
}

// False means only that the words fit no command. A recognised command that fails returns true
// with error set, so callers must check both.
bool UsbSocket::Command(const std::vector<std::string>& w, std::vector<std::string>& out,
                        std::string& error) {
  (void)out;
  const std::size_t argc = w.size();
  if (argc == 1 && w[0] == "unplug") {
    Unplug();
  } else if ((argc == 1 || argc == 2) && w[0] == "plug") {
    if (!Plug(argc == 2 ? w[1] : path_, error) && error.empty()) error = "cannot plug";
  } else if ((argc == 1 || argc == 2) && w[0] == "read-error") {
    const std::string mode = argc == 2 ? w[1] : "once";
    if (mode == "off") {
      failEveryOpen_ = false;
    } else if (mode == "once" || mode == "always") {
      // Both modes fail the opened clients now; once also ends an earlier always.
      failEveryOpen_ = mode == "always";
      for (const auto& [fd, c] : clients_)
        if (c.opened) SendPacket(fd, {usbbus::ReadError, static_cast<std::uint8_t>(EIO)});
    } else {
      error = "read-error wants once, always or off";
    }
  } else if (argc == 2 && w[0] == "deny" && (w[1] == "on" || w[1] == "off")) {
    denyOpen_ = w[1] == "on";
  } else if (argc == 2 && w[0] == "short-write") {
    char* end = nullptr;
    const long n = std::strtol(w[1].c_str(), &end, 10);
    // Empty text needs its own check, as strtol would leave end at the terminator. Zero is
    // allowed, and 65535 is the most the two count bytes of a Written answer hold.
    if (w[1].empty() || *end != '\0' || n < 0 || n > 65535) {
      error = "bad byte count " + w[1];
    } else {
      shortWrite_ = static_cast<int>(n);
    }
  } else {
    return false;
  }
  return true;
}

}  // namespace qv::sim
