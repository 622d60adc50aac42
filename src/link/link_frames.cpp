// Building TxFrames in the persistent buffer and handing them to the current transport.
#include <algorithm>
#include <cstdio>
#include <random>

#include "link/history_lines.h"
#include "link/link.h"

namespace qv {
namespace {

std::uint8_t High(int v) { return static_cast<std::uint8_t>((v >> 8) & 0xFF); }
std::uint8_t Low(int v) { return static_cast<std::uint8_t>(v & 0xFF); }

// Report bytes to hand to the HID port: the device's output report length, kept within the
// frame buffer and never shorter than the bytes the report defines.
std::size_t ReportSize(const HidPort& hid, std::size_t atLeast) {
  const int length = hid.OutputReportLength();
  return std::clamp<std::size_t>(length > 0 ? static_cast<std::size_t>(length) : 0, atLeast,
                                 TxFrameSize);
}

}  // namespace

void Link::SendFrame(std::uint8_t command, int address, int value) {
  auto& f = TxFrame;
  const bool usb = Transport == TransportUsb;
  const std::uint8_t n = usb ? UsbLength : PayloadLength;
  f[0] = StartByte;
  f[1] = TagByte;
  f[2] = n;
  f[3] = command;
  f[4] = High(address);
  f[5] = Low(address);
  f[6] = High(value);
  f[7] = Low(value);
  if (usb) {
    f[UsbChecksumAt] = Checksum(std::span(f.data(), UsbChecksumAt));
    WriteUsbFrame();
    return;
  }
  const bool hello = address == RegLinkCommand && value == LinkHello;
  if (hello) {
    f[3] = static_cast<std::uint8_t>(command + 2);
    f[8] = ModelId;
    std::copy(ScrambleKey.begin(), ScrambleKey.end(), f.begin() + 9);
  }
  f[n + 2] = Checksum(std::span(f.data(), n + 2u));
  WriteStream(n + 3u, !hello);
}

void Link::SendPayloadFrame(std::uint8_t command, int address, std::uint8_t length,
                            const std::array<std::uint8_t, PayloadSize>& payload) {
  auto& f = TxFrame;
  f[0] = StartByte;
  f[1] = TagByte;
  f[2] = length;
  f[3] = command;
  f[4] = High(address);
  f[5] = Low(address);
  if (Transport == TransportUsb) {
    std::copy(payload.begin(), payload.end(), f.begin() + 6);
    f[UsbChecksumAt] = Checksum(std::span(f.data(), UsbChecksumAt));
    WriteUsbFrame();
    return;
  }
  // Payload bytes 0 .. N-5 fill frame bytes 6 .. N+1; a length above 27 leaves the rest of the
  // tail as it was.
  const std::size_t count = std::min<std::size_t>(length > 4 ? length - 4u : 0u, PayloadSize);
  std::copy_n(payload.begin(), count, f.begin() + 6);
  f[length + 2] = Checksum(std::span(f.data(), length + 2u));
  WriteStream(length + 3u, true);
}

void Link::SendLinkCommand(std::uint8_t code) {
  switch (code) {
    case LinkHello:
      if (Transport == TransportUsb) {
        WriteUsbKeyReport();
      } else {
        PayloadLength = LongPayload;
        SendFrame(CmdWrite, RegLinkCommand, LinkHello);
      }
      break;
    case ReadDone:
    case WriteDone:
    case KeepAlive:
    case LinkBye:
      SendFrame(CmdWrite, RegLinkCommand, code);
      break;
    default:
      break;
  }
}

void Link::NewScrambleKey() {
  std::random_device source;
  for (auto& b : ScrambleKey) b = static_cast<std::uint8_t>(source() & 0xFF);
}

void Link::SetSaveName(const std::string& name) {
  for (std::size_t i = 0; i < SlotNameSize; ++i)
    TxFrame[8 + i] = i < name.size() ? static_cast<std::uint8_t>(name[i]) : ' ';
}

void Link::WriteStream(std::size_t length, bool scramble) {
  Bytes wire(TxFrame.begin(), TxFrame.begin() + static_cast<std::ptrdiff_t>(length));
  if (scramble) {
    for (std::size_t i = 0; i < KeySize && 4 + i < length; ++i) wire[4 + i] ^= ScrambleKey[i];
  }
  if (Transport == TransportUart) {
    if (serial && serial->IsOpen()) serial->Write(wire);  // a failed write is left to time-outs
  } else if (Transport == TransportTcp) {
    if (tcp && tcp->IsActive()) tcp->Write(wire);
  }
}

void Link::WriteUsbFrame() {
  if (!hid || !hid->IsOpen()) return;
  Bytes report(TxFrame.begin(),
               TxFrame.begin() + static_cast<std::ptrdiff_t>(ReportSize(*hid, UsbChecksumAt + 1)));
  for (std::size_t i = 0; i < KeySize; ++i) report[2 + i] ^= ScrambleKey[i];
  WriteHid(report, UsbWriteLine(StartByte, std::span(TxFrame.data(), UsbChecksumAt)));
}

void Link::WriteUsbKeyReport() {
  if (!hid || !hid->IsOpen()) return;
  Bytes report(ReportSize(*hid, 16), 0);
  report[0] = KeyReportId;
  report[1] = StartByte;
  report[2] = TagByte;
  report[3] = ModelId;
  for (std::size_t i = 0; i < KeySize; ++i) {
    report[4 + i] = ScrambleKey[i];
    report[10 + i] = static_cast<std::uint8_t>(ScrambleKey[i] ^ KeyCheckMask ^ i);
  }
  WriteHid(report, UsbKeyReportLine(report));
}

void Link::WriteHid(const Bytes& report, const std::string& historyLine) {
  ui.ShowReportId(HexLower(report[0]));
  std::string error;
  int code = 0;
  if (!hid->WriteReport(report, error, code)) {
    char number[16];
    std::snprintf(number, sizeof number, "%x", static_cast<unsigned>(code));
    ui.AddHistoryLine("WRITE ERROR: " + error + " (" + number + ")");
    return;
  }
  ui.AddHistoryLine(historyLine);
}

}  // namespace qv
