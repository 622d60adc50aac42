// Feeds arbitrary command lines (arguments separated by NUL bytes) and device URLs to the tool's
// argument reader: every device it accepts is one the tool can reach as named (a TCP port in
// 1..65535 of a non-empty host, a serial path and a rate, or USB), no device twice, a time-out
// within its range; and a device's URL read again names the same device.
#include <cstddef>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli_args.h"
#include "device_name.h"

namespace {

void CheckDevice(const qv::cli::DeviceName& d) {
  using qv::cli::DeviceKind;
  switch (d.kind) {
    case DeviceKind::Tcp:
      if (d.host.empty() || d.port < 1 || d.port > 65535) __builtin_trap();
      break;
    case DeviceKind::Serial:
      if (d.path.empty() || d.baud <= 0) __builtin_trap();
      break;
    case DeviceKind::Usb:
      break;
  }
  // The text the device was given as reads back as the same device.
  const auto again = qv::cli::ParseDeviceName(d.text);
  if (!again.dev || again.dev->Key() != d.Key()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> owned;
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find('\0', start), text.size());
    owned.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }

  // The whole input as one device URL.
  const auto one = qv::cli::ParseDeviceName(text);
  if (one.dev) {
    CheckDevice(*one.dev);
  } else if (one.error.empty()) {
    __builtin_trap();  // a refusal always says why
  }

  const std::vector<std::string_view> args(owned.begin(), owned.end());
  std::ostringstream err;
  const auto parsed = qv::cli::ParseCommonArgs(args, "fuzz", "usage\n", {"--out"}, err);
  if (!parsed) {
    if (err.str().empty()) __builtin_trap();
    return 0;
  }
  if (parsed->timeoutMs < 1000 || parsed->timeoutMs > 3600 * 1000) __builtin_trap();
  std::set<std::string> keys;
  for (const auto& d : parsed->devices) {
    CheckDevice(d);
    if (!keys.insert(d.Key()).second) __builtin_trap();
  }
  return 0;
}
