// The hidapi stand-in: the kernel's hidraw driver and hidapi's Linux backend, as far as the
// program's HID port relies on them, over the local sockets of simulated processors.
//
// As on hidraw: a write sends its first byte as the report ID, except that a zero first byte is
// dropped (the device numbers no reports) and still counted in the result; a read returns one
// input report as the device sent it; a device whose cable was pulled fails every later read and
// write with -1 and "device disconnected", and is no longer enumerated.
#include <dirent.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "hidapi.h"
#include "sim/core/usb_bus.h"

namespace bus = qv::sim::usbbus;
using Bytes = bus::Bytes;

struct hid_device_ {
  int fd = -1;
  bool gone = false;
  bool nonblocking = false;
  bus::Identity identity;
  std::deque<Bytes> waiting;  // packets that arrived while a write waited for its answer
  std::wstring error = L"Success";
};

namespace {

constexpr int AnswerMs = 2000;  // a device that does not answer within this is taken as gone

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

wchar_t* WideCopy(const std::string& text) {
  const std::wstring w = Wide(text);
  auto* out = static_cast<wchar_t*>(std::calloc(w.size() + 1, sizeof(wchar_t)));
  if (out != nullptr) std::wmemcpy(out, w.c_str(), w.size());
  return out;
}

int Connect(const std::string& path) {
  sockaddr_un addr{};
  if (path.size() >= sizeof addr.sun_path) {
    errno = ENAMETOOLONG;
    return -1;
  }
  const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    const int e = errno;
    ::close(fd);
    errno = e == ECONNREFUSED ? ENOENT : e;  // a socket nobody listens on: no device there
    return -1;
  }
  return fd;
}

bool SendPacket(int fd, const Bytes& packet) {
  return ::send(fd, packet.data(), packet.size(), MSG_NOSIGNAL) ==
         static_cast<ssize_t>(packet.size());
}

// One packet within ms milliseconds (-1: wait for good); empty packet with ok = false on the end
// of the connection or an error, nothing when the time ran out.
struct Received {
  bool ok = false;
  Bytes packet;
};
std::optional<Received> ReceivePacket(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  const int r = ::poll(&p, 1, ms);
  if (r == 0) return std::nullopt;
  if (r < 0) return Received{};
  Bytes packet(bus::MaxPacket);
  const ssize_t n = ::recv(fd, packet.data(), packet.size(), MSG_DONTWAIT);
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return std::nullopt;
  if (n <= 0) return Received{};
  packet.resize(static_cast<std::size_t>(n));
  return Received{true, std::move(packet)};
}

// Waits for the packet of one kind; packets of other kinds are kept for later reads.
std::optional<Bytes> Answer(hid_device* dev, std::uint8_t kind) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(AnswerMs);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          until - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) return std::nullopt;
    const std::optional<Received> r = ReceivePacket(dev->fd, static_cast<int>(left));
    if (!r) continue;
    if (!r->ok) {
      dev->gone = true;
      return std::nullopt;
    }
    if (r->packet[0] == kind) return r->packet;
    dev->waiting.push_back(r->packet);
  }
}

std::optional<bus::Identity> AskIdentity(int fd) {
  if (!SendPacket(fd, {bus::InfoRequest})) return std::nullopt;
  hid_device probe;
  probe.fd = fd;
  const std::optional<Bytes> info = Answer(&probe, bus::Info);
  if (!info) return std::nullopt;
  return bus::DecodeInfo(*info);
}

std::vector<std::string> BusPaths() {
  std::vector<std::string> paths;
  const char* folder = std::getenv("QV_HID_BUS");
  if (folder == nullptr || *folder == '\0') return paths;
  DIR* dir = ::opendir(folder);
  if (dir == nullptr) return paths;
  while (const dirent* e = ::readdir(dir)) {
    const std::string path = std::string(folder) + "/" + e->d_name;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) paths.push_back(path);
  }
  ::closedir(dir);
  std::sort(paths.begin(), paths.end());
  return paths;
}

// What hidraw answers once the cable is out: a write fails with ENODEV, a read's poll reports the
// hang-up.
int Gone(hid_device* dev, bool writing) {
  dev->gone = true;
  errno = ENODEV;
  dev->error = writing ? Wide(std::strerror(ENODEV))
                       : L"hid_read_timeout: unexpected poll error (device disconnected)";
  return -1;
}

}  // namespace

extern "C" {

int hid_init(void) { return 0; }
int hid_exit(void) { return 0; }

hid_device_info* hid_enumerate(unsigned short vendor_id, unsigned short product_id) {
  hid_device_info* first = nullptr;
  hid_device_info** tail = &first;
  for (const std::string& path : BusPaths()) {
    const int fd = Connect(path);
    if (fd < 0) continue;
    const std::optional<bus::Identity> id = AskIdentity(fd);
    ::close(fd);
    if (!id) continue;
    if ((vendor_id != 0 && id->vendorId != vendor_id) ||
        (product_id != 0 && id->productId != product_id))
      continue;
    auto* info = static_cast<hid_device_info*>(std::calloc(1, sizeof(hid_device_info)));
    if (info == nullptr) break;
    info->path = ::strdup(path.c_str());
    info->vendor_id = id->vendorId;
    info->product_id = id->productId;
    info->serial_number = WideCopy(id->serial);
    info->manufacturer_string = WideCopy("Quelvox");
    info->product_string = WideCopy(id->product);
    info->usage_page = 0xFF00;
    info->usage = 1;
    info->bus_type = HID_API_BUS_USB;
    *tail = info;
    tail = &info->next;
  }
  return first;
}

void hid_free_enumeration(hid_device_info* devs) {
  while (devs != nullptr) {
    hid_device_info* next = devs->next;
    std::free(devs->path);
    std::free(devs->serial_number);
    std::free(devs->manufacturer_string);
    std::free(devs->product_string);
    std::free(devs);
    devs = next;
  }
}

hid_device* hid_open_path(const char* path) {
  if (path == nullptr) {
    errno = EINVAL;
    return nullptr;
  }
  const int fd = Connect(path);
  if (fd < 0) return nullptr;
  auto* dev = new hid_device_;
  dev->fd = fd;
  const std::optional<bus::Identity> id = AskIdentity(fd);
  std::optional<Bytes> opened;
  if (id && SendPacket(fd, {bus::OpenRequest})) opened = Answer(dev, bus::Opened);
  int failure = 0;
  if (!id || !opened || opened->size() < 2) {
    failure = ENODEV;
  } else if ((*opened)[1] != 0) {
    failure = (*opened)[1];
  }
  if (failure != 0) {
    hid_close(dev);
    errno = failure;
    return nullptr;
  }
  dev->identity = *id;
  return dev;
}

int hid_set_nonblocking(hid_device* dev, int nonblock) {
  dev->nonblocking = nonblock != 0;
  return 0;
}

int hid_get_report_descriptor(hid_device* dev, unsigned char* buf, size_t buf_size) {
  const Bytes& d = dev->identity.descriptor;
  const std::size_t n = std::min(buf_size, d.size());
  std::memcpy(buf, d.data(), n);
  return static_cast<int>(n);
}

int hid_write(hid_device* dev, const unsigned char* data, size_t length) {
  if (dev->gone) return Gone(dev, true);
  if (length == 0 || length > bus::MaxPacket - 1) {
    dev->error = L"hid_write: invalid length";
    errno = EINVAL;
    return -1;
  }
  // A zero report ID is not sent: the device numbers no reports.
  const std::size_t skipped = data[0] == 0 ? 1 : 0;
  Bytes packet{bus::Output};
  packet.insert(packet.end(), data + skipped, data + length);
  if (!SendPacket(dev->fd, packet)) return Gone(dev, true);
  const std::optional<Bytes> taken = Answer(dev, bus::Written);
  if (!taken || taken->size() < 3) return Gone(dev, true);
  return static_cast<int>((*taken)[1] | ((*taken)[2] << 8)) + static_cast<int>(skipped);
}

int hid_read_timeout(hid_device* dev, unsigned char* data, size_t length, int milliseconds) {
  for (;;) {
    Bytes packet;
    if (!dev->waiting.empty()) {
      packet = std::move(dev->waiting.front());
      dev->waiting.pop_front();
    } else {
      if (dev->gone) return Gone(dev, false);
      const std::optional<Received> r = ReceivePacket(dev->fd, milliseconds);
      if (!r) return 0;
      if (!r->ok) return Gone(dev, false);
      packet = r->packet;
    }
    if (packet[0] == bus::ReadError) {
      const int e = packet.size() > 1 ? packet[1] : EIO;
      dev->error = L"hid_read: " + Wide(std::strerror(e));
      errno = e;
      return -1;
    }
    if (packet[0] != bus::Input) continue;
    const std::size_t n = std::min(length, packet.size() - 1);
    std::memcpy(data, packet.data() + 1, n);
    return static_cast<int>(n);
  }
}

int hid_read(hid_device* dev, unsigned char* data, size_t length) {
  return hid_read_timeout(dev, data, length, dev->nonblocking ? 0 : -1);
}

void hid_close(hid_device* dev) {
  if (dev == nullptr) return;
  if (dev->fd >= 0) ::close(dev->fd);
  delete dev;
}

const wchar_t* hid_error(hid_device* dev) {
  if (dev == nullptr) return L"the stand-in keeps no error beyond a device's; see errno";
  return dev->error.c_str();
}

}  // extern "C"
