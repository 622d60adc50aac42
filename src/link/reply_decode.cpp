// Received frames into typed replies.
//
// The last byte of a frame is its checksum; a field counts as present only when it lies before
// it. A frame too short for the fields its kind reads is dropped as too short.
#include "link/frame_codec.h"
#include "model/code_page_text.h"

namespace qv {
namespace {

bool IsAcknowledgement(int code) { return code == 2 || code == 4 || code == 7 || code == 8; }
constexpr int OtherModelCode = 15;

}  // namespace

DecodedReply DecodeReply(std::span<const std::uint8_t> frame) {
  DecodedReply r;
  const std::size_t length = frame.size();
  if (length < 2 || frame[1] != TagByte) {
    r.drop = ReplyDrop::WrongTag;
    return r;
  }
  unsigned sum = 0;
  for (std::size_t i = 0; i + 1 < length; ++i) sum += frame[i];
  r.expectedChecksum = static_cast<std::uint8_t>((0x100 - (sum & 0xFF)) & 0xFF);
  r.receivedChecksum = frame[length - 1];
  r.checksumOk = r.expectedChecksum == r.receivedChecksum;

  // True when bytes 0..last all precede the checksum byte.
  const auto has = [length](std::size_t last) { return last + 1 < length; };
  const auto tooShort = [&r] {
    r.kind = ReplyKind::None;
    r.drop = ReplyDrop::TooShort;
    return r;
  };
  if (!has(5)) return tooShort();
  r.addressHigh = frame[4];
  if (r.addressHigh != 0) {
    r.drop = ReplyDrop::OtherAddress;
    return r;
  }
  if (!has(7)) return tooShort();  // every kind reads the value field
  const int kind = frame[5];
  r.value = frame[6] * 256 + frame[7];

  switch (kind) {
    case RegLoad:
      r.kind = ReplyKind::SlotSelected;
      break;
    case ReplyMusicVolume:
    case ReplyMicVolume:
    case ReplyEffectVolume:
      r.kind = ReplyKind::VolumePush;
      r.bar = static_cast<VolumeBar>(kind);
      break;
    case RegModeName:
      if (!has(8 + SlotNameSize - 1)) return tooShort();
      r.kind = ReplyKind::SlotName;
      r.slot = frame[7];
      // The device keeps names in its code page (GBK): Chinese names read back as written.
      r.name = FromCodePage(frame.subspan(8, SlotNameSize));
      break;
    case RegBlockRead: {
      const int n = frame[2];
      const int count = n > 7 ? (n - 6) / 2 : 0;
      if (!has(7 + 2 * static_cast<std::size_t>(count))) return tooShort();
      r.kind = ReplyKind::Block;
      r.channel = frame[6];
      r.start = frame[7];
      r.words.reserve(static_cast<std::size_t>(count));
      for (int j = 0; j < count; ++j) r.words.push_back(frame[8 + 2 * j] * 256 + frame[9 + 2 * j]);
      break;
    }
    case RegDeviceId:
      if (!has(9)) return tooShort();
      r.kind = ReplyKind::DeviceId;
      for (std::size_t i = 6; i <= 9; ++i) AppendHex(r.deviceId, frame[i]);
      break;
    case RegStatus:
      r.statusCode = r.value;
      if (r.value == OtherModelCode) {
        r.status = StatusCode::OtherModel;
      } else if (IsAcknowledgement(r.value)) {
        if (!has(24)) return tooShort();
        r.status = StatusCode::Acknowledged;
        r.deviceStatus = frame[24];
      }
      r.kind = ReplyKind::Status;
      break;
    default:
      r.drop = ReplyDrop::UnknownKind;
      break;
  }
  return r;
}

}  // namespace qv
