#pragma once
// The link's codec: a request into the bytes its transport carries, and a received frame into a
// typed reply. Pure functions of their arguments: no state, no I/O. The link keeps the frame
// buffer and the key and moves the bytes; what a reply does is the reply parser's business.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "link/wire_protocol.h"
#include "platform/transport.h"

namespace qv {

// The frame under construction. Bytes 0..7 and the checksum are rewritten by every frame; the
// tail (bytes 8..28) keeps what an earlier frame or the save command's name left there.
using TxBuffer = std::array<std::uint8_t, TxFrameSize>;
using KeyBytes = std::array<std::uint8_t, KeySize>;
using PayloadBytes = std::array<std::uint8_t, PayloadSize>;

// Where a frame goes and how it is framed there.
struct FrameTarget {
  Transport transport = Transport::Usb;
  std::uint8_t payloadLength = LongPayload;  // length byte over UART and TCP
  KeyBytes key{};
  int reportLength = 0;  // USB: the device's output report length (0: unknown)
};

// (command, address, value) into buffer, then the bytes to write. Over UART and TCP a write of
// the hello command to RegLinkCommand becomes the key frame (key in clear, not scrambled); every
// other frame is checksummed over its plain bytes, then scrambled. Over USB the result is one
// output report of the target's length with the checksum at byte 29.
Bytes EncodeFrame(TxBuffer& buffer, const FrameTarget& target, std::uint8_t command, int address,
                  int value);
// A frame whose bytes 6 onward are the payload (its first two bytes take the value's place).
// Over UART and TCP, length is the length byte and payload bytes 0 .. length-5 are used.
Bytes EncodePayloadFrame(TxBuffer& buffer, const FrameTarget& target, std::uint8_t command,
                         int address, std::uint8_t length, const PayloadBytes& payload);
// The USB hello: report 02h with the model, the key and its check copy.
Bytes EncodeUsbKeyReport(const FrameTarget& target);
// The payload of the password change (RegSystemCommand): 0, the sub-command, then the six-digit
// password n as n div 10000, (n mod 10000) div 100, 0, n mod 100.
PayloadBytes PasswordChangePayload(int n);

// --- replies ---

enum class ReplyKind {
  None,          // dropped, or a kind the system does not handle
  SlotSelected,  // RegLoad: the device's current slot (value)
  VolumePush,    // 21..23: a normal volume (bar, value)
  SlotName,      // RegModeName: slot and name
  Block,         // RegBlockRead: channel, start and words
  DeviceId,      // RegDeviceId: eight hex digits
  Status,        // RegStatus: status code and health byte
};

// Why a frame has no effect of its kind.
enum class ReplyDrop {
  None,
  WrongTag,      // byte 1 is not the tag (or the frame is too short to hold one)
  OtherAddress,  // the address high byte is not 0
  TooShort,      // the fields its kind reads do not all precede the checksum
  UnknownKind,   // a reply kind the system ignores
};

// The status codes of a RegStatus reply that mean something here.
enum class StatusCode { Acknowledged, OtherModel, Ignored };

struct DecodedReply {
  ReplyKind kind = ReplyKind::None;
  ReplyDrop drop = ReplyDrop::None;
  // The checksum: the last byte against the one the bytes before it call for.
  bool checksumOk = false;
  std::uint8_t expectedChecksum = 0;
  std::uint8_t receivedChecksum = 0;
  int addressHigh = 0;  // byte 4, when present
  int value = 0;        // bytes 6..7

  VolumeBar bar = VolumeBar::Music;  // VolumePush
  int slot = 0;                      // SlotName (byte 7)
  std::string name;                  // SlotName: UTF-8 of the 16 code-page bytes, invalid as "?"
  int channel = 0;                   // Block: byte 6 (may name no channel of this system)
  int start = 0;                     // Block: byte 7
  std::vector<int> words;            // Block: (N - 6) div 2 words, none when N is 7 or less
  std::string deviceId;              // DeviceId
  int statusCode = 0;                // Status: the value
  StatusCode status = StatusCode::Ignored;
  std::uint8_t deviceStatus = 0;  // Status, acknowledged: byte 24
};

// Reads one received frame; reads nothing outside it.
DecodedReply DecodeReply(std::span<const std::uint8_t> frame);

}  // namespace qv
