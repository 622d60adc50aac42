// Building TxFrames in the persistent buffer and handing them to the current transport.
#include <cstdio>
#include <random>

#include "link/history_lines.h"
#include "link/link.h"

namespace qv {

// Gathers what the encoders need afresh for each frame, so a change of transport, payload length
// or key takes effect with the next frame built. Without a HID device the report length keeps the
// default of FrameTarget.
FrameTarget Link::Target() const {
  FrameTarget t;
  t.transport = Transport;
  t.payloadLength = PayloadLength;
  t.key = ScrambleKey;
  if (t.transport == qv::Transport::Usb && hid) t.reportLength = hid->OutputReportLength();
  return t;
}

// LastSent is recorded before the write and cut to 16 bits, so a value of -1 is kept as 65535;
// NoteAcknowledgement compares it with a model word cut the same way. Only CmdWrite frames start
// the wait for an answer.
void Link::SendFrame(std::uint8_t command, int address, int value) {
  LastSent = {command, address & 0xFFFF, value & 0xFFFF};
  if (command == CmdWrite) ExpectAnswer();
  Write(EncodeFrame(TxFrame, Target(), command, address, value));
}

void Link::SendPayloadFrame(std::uint8_t command, int address, std::uint8_t length,
                            const PayloadBytes& payload) {
  // The first two payload bytes stand for the value, high byte first: 1 and 44 are recorded as
  // 300.
  LastSent = {command, address & 0xFFFF, payload[0] * 256 + payload[1]};
  if (command == CmdWrite) ExpectAnswer();
  Write(EncodePayloadFrame(TxFrame, Target(), command, address, length, payload));
}

void Link::SendLinkCommand(std::uint8_t code) {
  switch (code) {
    case LinkHello:
      if (Transport == qv::Transport::Usb) {
        // Over USB the hello is a key report that goes around SendFrame, so LastSent is set by
        // hand and ExpectAnswer is not called here. With no open device nothing is sent and
        // LastSent stays as it was.
        if (hid && hid->IsOpen()) {
          LastSent = {CmdKey, RegLinkCommand, LinkHello};
          const Bytes report = EncodeUsbKeyReport(Target());
          WriteHid(report, UsbKeyReportLine(report));
        }
      } else {
        // Set before SendFrame, because Target() copies the payload length into the frame being
        // built.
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

// Writes the name into the persistent TxFrame from byte 8, which is why SaveSlot calls this before
// SendParam. Longer names are cut at SlotNameSize and shorter ones padded: "AB" fills bytes 8 and
// 9, and spaces follow.
void Link::SetSaveName(const std::string& name) {
  for (std::size_t i = 0; i < SlotNameSize; ++i)
    TxFrame[8 + i] = i < name.size() ? static_cast<std::uint8_t>(name[i]) : ' ';
}

// A frame for a missing or closed transport is dropped without telling the caller.
void Link::Write(const Bytes& wire) {
  switch (Transport) {
    case qv::Transport::Usb:
      // The history lists the plain frame bytes 0..28, not the scrambled report.
      if (hid && hid->IsOpen())
        WriteHid(wire, UsbWriteLine(StartByte, std::span(TxFrame.data(), UsbChecksumAt)));
      break;
    case qv::Transport::Uart:
      if (serial && serial->IsOpen()) serial->Write(wire);  // a failed write is left to time-outs
      break;
    case qv::Transport::Tcp:
      if (tcp && tcp->IsActive()) tcp->Write(wire);
      break;
  }
}

void Link::WriteHid(const Bytes& report, const std::string& historyLine) {
  ui.ShowReportId(HexLower(report[0]));
  std::string error;
  int code = 0;
  // A failed write replaces the normal history line with the error and its code in hex (31 shows
  // as 1f).
  if (!hid->WriteReport(report, error, code)) {
    char number[16];
    std::snprintf(number, sizeof number, "%x", static_cast<unsigned>(code));
    ui.AddHistoryLine("WRITE ERROR: " + error + " (" + number + ")");
    return;
  }
  ui.AddHistoryLine(historyLine);
}

}  // namespace qv
