#pragma once
// The local socket between a simulated processor's USB side and the hidapi stand-in that the tests
// link in place of libhidapi. The stand-in plays the kernel's hidraw driver; the simulator plays
// the device on the far end of the USB cable.
//
// A device is a SOCK_SEQPACKET Unix socket in a bus folder; its path is the device path hidapi
// reports. Each use is one connection and each message one packet whose first byte is its kind.
// The stand-in asks InfoRequest (answered by Info) and, to open the device, OpenRequest (answered
// by Opened). An open connection then carries Output (the bytes of one write, as they travel on
// the cable: the report ID first only when the device numbers its reports), answered by Written,
// and, at any time, Input (one input report as hidraw reads it) and ReadError. Closing the
// connection, or the socket vanishing from the folder, is the cable being pulled.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qv::sim::usbbus {

using Bytes = std::vector<std::uint8_t>;

enum Kind : std::uint8_t {
  InfoRequest = 'I',
  Info = 'i',  // an encoded Identity
  OpenRequest = 'O',
  Opened = 'o',  // one byte: 0, or the errno the open fails with
  Output = 'W',
  Written = 'w',  // two bytes, low first: how many bytes of the write were taken
  Input = 'R',
  ReadError = 'E',  // one byte: the errno the next read fails with; the device stays attached
};

constexpr std::size_t MaxPacket = 16384;

// What the device tells of itself. Report lengths count data bytes only, without the report ID.
struct Identity {
  std::uint16_t vendorId = 0;
  std::uint16_t productId = 0;
  std::string product;
  std::string serial;
  bool reportIds = true;
  int outputBytes = 64;
  int inputBytes = 64;
  Bytes descriptor;
};

Bytes EncodeInfo(const Identity& identity);
std::optional<Identity> DecodeInfo(std::span<const std::uint8_t> packet);

// A vendor-defined report descriptor: with report IDs, report 01h of inputBytes in and
// outputBytes out, and report 02h of 15 bytes out (the key report); without, one report each way.
Bytes MakeDescriptor(bool reportIds, int outputBytes, int inputBytes);

}  // namespace qv::sim::usbbus
