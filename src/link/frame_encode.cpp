// Request frames into transport bytes.
#include <algorithm>

#include "link/frame_codec.h"

namespace qv {
namespace {

std::uint8_t High(int v) { return static_cast<std::uint8_t>((v >> 8) & 0xFF); }
std::uint8_t Low(int v) { return static_cast<std::uint8_t>(v & 0xFF); }

// Report bytes for the HID port: the device's output report length, kept within the frame
// buffer and never shorter than the bytes the report defines.
std::size_t ReportSize(const FrameTarget& target, std::size_t atLeast) {
  const int length = target.reportLength;
  return std::clamp<std::size_t>(length > 0 ? static_cast<std::size_t>(length) : 0, atLeast,
                                 TxFrameSize);
}

void FillHeader(TxBuffer& f, std::uint8_t length, std::uint8_t command, int address) {
  f[0] = StartByte;
  f[1] = TagByte;
  f[2] = length;
  f[3] = command;
  f[4] = High(address);
  f[5] = Low(address);
}

// USB: checksum over bytes 0..28, then the whole report with bytes 2..7 scrambled.
Bytes UsbReport(TxBuffer& f, const FrameTarget& target) {
  f[UsbChecksumAt] = Checksum(std::span(f.data(), UsbChecksumAt));
  Bytes report(f.begin(),
               f.begin() + static_cast<std::ptrdiff_t>(ReportSize(target, UsbChecksumAt + 1)));
  for (std::size_t i = 0; i < KeySize; ++i) report[2 + i] ^= target.key[i];
  return report;
}

// UART and TCP: checksum at byte N+2, then N+3 bytes with bytes 4..9 scrambled unless told not.
Bytes StreamFrame(TxBuffer& f, const FrameTarget& target, std::uint8_t n, bool scramble) {
  f[n + 2u] = Checksum(std::span(f.data(), n + 2u));
  Bytes wire(f.begin(), f.begin() + n + 3);
  if (scramble) {
    for (std::size_t i = 0; i < KeySize && 4 + i < wire.size(); ++i) wire[4 + i] ^= target.key[i];
  }
  return wire;
}

}  // namespace

Bytes EncodeFrame(TxBuffer& f, const FrameTarget& target, std::uint8_t command, int address,
                  int value) {
  const bool usb = target.transport == Transport::Usb;
  const std::uint8_t n = usb ? UsbLength : target.payloadLength;
  FillHeader(f, n, command, address);
  f[6] = High(value);
  f[7] = Low(value);
  if (usb) return UsbReport(f, target);
  const bool hello = address == RegLinkCommand && value == LinkHello;
  if (hello) {
    f[3] = static_cast<std::uint8_t>(command + 2);
    f[8] = ModelId;
    std::copy(target.key.begin(), target.key.end(), f.begin() + 9);
  }
  return StreamFrame(f, target, n, !hello);
}

Bytes EncodePayloadFrame(TxBuffer& f, const FrameTarget& target, std::uint8_t command, int address,
                         std::uint8_t length, const PayloadBytes& payload) {
  FillHeader(f, length, command, address);
  if (target.transport == Transport::Usb) {
    std::copy(payload.begin(), payload.end(), f.begin() + 6);
    return UsbReport(f, target);
  }
  // Payload bytes 0 .. N-5 fill frame bytes 6 .. N+1; a length above 27 leaves the rest of the
  // tail as it was.
  const std::size_t count = std::min<std::size_t>(length > 4 ? length - 4u : 0u, PayloadSize);
  std::copy_n(payload.begin(), count, f.begin() + 6);
  return StreamFrame(f, target, length, true);
}

Bytes EncodeUsbKeyReport(const FrameTarget& target) {
  Bytes report(ReportSize(target, 16), 0);
  report[0] = KeyReportId;
  report[1] = StartByte;
  report[2] = TagByte;
  report[3] = ModelId;
  for (std::size_t i = 0; i < KeySize; ++i) {
    report[4 + i] = target.key[i];
    report[10 + i] = static_cast<std::uint8_t>(target.key[i] ^ KeyCheckMask ^ i);
  }
  return report;
}

PayloadBytes PasswordChangePayload(int n) {
  PayloadBytes payload{};
  payload[0] = 0;
  payload[1] = PasswordChangeCommand;
  payload[2] = static_cast<std::uint8_t>(n / 10000);
  payload[3] = static_cast<std::uint8_t>(n % 10000 / 100);
  payload[4] = 0;
  payload[5] = static_cast<std::uint8_t>(n % 100);
  return payload;
}

}  // namespace qv
