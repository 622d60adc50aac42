// Validating and applying one frame received from the device.
//
// The last byte of a frame is its checksum; a field counts as present only when it lies before
// it. A frame too short for the fields its kind reads has no effect for that kind.
#include <string>

#include "link/history_lines.h"
#include "link/link.h"

namespace qv {

void Link::ParseReply(std::span<const std::uint8_t> frame) {
  const std::size_t length = frame.size();
  if (length < 2 || frame[1] != TagByte) return;

  unsigned sum = 0;
  std::string dump;
  dump.reserve(length * 3);
  for (std::size_t i = 0; i < length; ++i) {
    if (i + 1 < length) sum += frame[i];
    dump += ' ';
    // The administrator password never appears in the debug memo.
    if (IsPasswordByte(frame, i, false)) {
      dump += "**";
    } else {
      AppendHex(dump, frame[i]);
    }
  }
  const unsigned expected = (0x100 - (sum & 0xFF)) & 0xFF;
  const unsigned received = frame[length - 1];
  if (expected != received) {
    ui.AddMemoLine((length > 4 ? std::to_string(frame[4]) : std::string()) +
                   "********************");
    ui.AddMemoLine("校验数据匹配不一致:" + std::to_string(expected) +
                   "得到的验证数据:" + std::to_string(received));
    ui.AddMemoLine("接收到的错误数据:" + dump);
  }

  // True when bytes 0..last all precede the checksum byte.
  const auto has = [length](std::size_t last) { return last + 1 < length; };
  if (!has(5) || frame[4] != 0) return;
  if (!has(7)) return;  // every kind reads the value field
  const int kind = frame[5];
  const int value = frame[6] * 256 + frame[7];

  switch (kind) {
    case RegLoad:
      ui.SelectSysMode(value);
      break;
    case ReplyMusicVolume:
    case ReplyMicVolume:
    case ReplyEffectVolume:
      // The bar's change handler stores the value; with the link briefly off it sends nothing.
      if (LinkState == LinkOnline) {
        LinkState = LinkOffline;
        ui.SetNormalVolume(static_cast<VolumeBar>(kind), value);
        LinkState = LinkOnline;
      }
      break;
    case RegModeName: {
      if (!has(8 + SlotNameSize - 1)) return;
      const int slot = frame[7];
      std::string name(SlotNameSize, '?');
      for (std::size_t i = 0; i < SlotNameSize; ++i) {
        const std::uint8_t b = frame[8 + i];
        if (b >= 30 && b <= 127) name[i] = static_cast<char>(b);
      }
      if (slot < static_cast<int>(ModeNameCount)) ModeNames[slot] = name;
      ReplyState = 2;
      break;
    }
    case RegBlockRead: {
      const int n = frame[2];
      const int count = n > 7 ? (n - 6) / 2 : 0;
      if (!has(7 + 2 * static_cast<std::size_t>(count))) return;
      const int channel = frame[6];
      const int start = frame[7];
      if (ValidChannel(channel)) {
        for (int j = 0; j < count && start + j < BlockReplyLimit; ++j)
          model.DeviceImage[channel][start + j] = frame[8 + 2 * j] * 256 + frame[9 + 2 * j];
      }
      ReplyState = 2;
      break;
    }
    case RegDeviceId: {
      if (!has(9)) return;
      std::string id;
      for (std::size_t i = 6; i <= 9; ++i) AppendHex(id, frame[i]);
      ui.SetDeviceId(id);
      break;
    }
    case RegStatus:
      if (value == 15) {
        RaiseLinkEvent(10);
      } else if (value == 2 || value == 4 || value == 7 || value == 8) {
        if (!has(24)) return;
        StatusSeen = true;
        ReplyState = 2;
        ReadyFlag = true;
        DeviceStatus = frame[24];
      }
      break;
    default:
      break;
  }
}

}  // namespace qv
