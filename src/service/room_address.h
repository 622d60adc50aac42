#pragma once
// Where a room's processor is reached, written as the command-line tool writes it:
//   tcp://HOST[:PORT]                 TCP, port 5000 when none is given
//   serial:///dev/ttyUSB0[?baud=N]    a serial line (57600 baud unless given)
//   usb                               the first matching HID device
#include <optional>
#include <string>
#include <string_view>

namespace qv::service {

inline constexpr int DefaultDevicePort = 5000;
inline constexpr int DefaultSerialBaud = 57600;

enum class AddressKind { Tcp, Serial, Usb };

struct RoomAddress {
  AddressKind kind = AddressKind::Usb;
  std::string text;  // as written in the file
  std::string host;  // Tcp
  int port = DefaultDevicePort;
  std::string path;  // Serial
  int baud = DefaultSerialBaud;
  friend bool operator==(const RoomAddress&, const RoomAddress&) = default;
};

struct AddressParse {
  std::optional<RoomAddress> address;
  std::string error;  // why the text is refused
};

AddressParse ParseRoomAddress(std::string_view text);

// A decimal number without sign or leading junk within min..max.
std::optional<long> ParseDecimal(std::string_view text, long min, long max);

}  // namespace qv::service
