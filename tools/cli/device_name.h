#pragma once
// The devices quelvox-cli talks to, named as URLs:
//   tcp://HOST[:PORT]                 TCP, port 5000 when none is given
//   serial:///dev/ttyUSB0[?baud=N]    a serial line (57600 baud unless given)
//   usb                               the first matching HID device
#include <optional>
#include <string>
#include <string_view>

namespace qv::cli {

inline constexpr int DefaultTcpPort = 5000;
inline constexpr int DefaultSerialBaud = 57600;

enum class DeviceKind { Tcp, Serial, Usb };

struct DeviceName {
  DeviceKind kind = DeviceKind::Usb;
  std::string text;  // as given on the command line
  std::string host;  // Tcp: name or address (an IPv6 address without its brackets)
  int port = DefaultTcpPort;
  std::string path;  // Serial: the device path
  int baud = DefaultSerialBaud;

  // The same for two names of one device ("tcp://h" and "tcp://h:5000").
  std::string Key() const;
};

struct DeviceNameParse {
  std::optional<DeviceName> dev;
  std::string error;  // why the text is refused
};

DeviceNameParse ParseDeviceName(std::string_view text);

// A decimal number without sign within min..max, or "0x" and hexadecimal digits.
std::optional<long> ParseWholeNumber(std::string_view text, long min, long max);

}  // namespace qv::cli
