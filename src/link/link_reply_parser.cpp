// Applying one frame received from the device: decode it, log a bad checksum, then its effect.
//
// Nothing a damaged frame carries is used: a frame whose checksum fails stores no word and no
// name, moves no bar and shows no identifier; it is noted as damaged, and a running transfer asks
// for the block again. A damaged status acknowledgement still counts as an acknowledgement (it
// carries no data), but its health byte is not taken.
#include <string>

#include "link/frame_codec.h"
#include "link/history_lines.h"
#include "link/link.h"

namespace qv {
namespace {

// The frame as hex for the memo, each byte after a blank; password bytes as "**".
std::string MemoDump(std::span<const std::uint8_t> frame) {
  std::string dump;
  dump.reserve(frame.size() * 3);
  for (std::size_t i = 0; i < frame.size(); ++i) {
    dump += ' ';
    if (IsPasswordByte(frame, i, false)) {
      dump += "**";
    } else {
      AppendHex(dump, frame[i]);
    }
  }
  return dump;
}

}  // namespace

bool Link::ParseReply(std::span<const std::uint8_t> frame) {
  const Entry entry(*this);
  const DecodedReply r = DecodeReply(frame);
  if (r.drop == ReplyDrop::WrongTag) return true;

  if (!r.checksumOk) {
    ui.AddMemoLine((frame.size() > 4 ? std::to_string(frame[4]) : std::string()) +
                   "********************");
    ui.AddMemoLine("校验数据匹配不一致:" + std::to_string(r.expectedChecksum) +
                   "得到的验证数据:" + std::to_string(r.receivedChecksum));
    ui.AddMemoLine("接收到的错误数据:" + MemoDump(frame));
    const bool acknowledgement =
        r.kind == ReplyKind::Status && r.status == StatusCode::Acknowledged;
    if (!acknowledgement) {
      ReplyDamaged = true;
      return false;
    }
  }
  ApplyReply(r);
  return true;
}

void Link::ApplyReply(const DecodedReply& r) {
  switch (r.kind) {
    case ReplyKind::None:
      break;
    case ReplyKind::SlotSelected:
      ui.SelectSysMode(r.value);
      break;
    case ReplyKind::VolumePush:
      // The bar's change handler stores the value; with the link briefly off it sends nothing.
      if (LinkState == qv::LinkState::Online) {
        LinkState = qv::LinkState::Offline;
        ui.SetNormalVolume(r.bar, r.value);
        LinkState = qv::LinkState::Online;
        notes_.push_back(
            {Note::What::Pushed, LinkOperation::Connect, LinkReason::None, r.bar, r.value});
      }
      break;
    case ReplyKind::SlotName:
      if (r.slot < static_cast<int>(ModeNameCount)) ModeNames[r.slot] = r.name;
      ReplyState = qv::ReplyState::Answered;
      break;
    case ReplyKind::Block:
      if (ValidChannel(r.channel)) {
        const int count = static_cast<int>(r.words.size());
        for (int j = 0; j < count && r.start + j < BlockReplyLimit; ++j)
          model.DeviceImage[r.channel][r.start + j] = r.words[j];
      }
      ReplyState = qv::ReplyState::Answered;
      break;
    case ReplyKind::DeviceId:
      ui.SetDeviceId(r.deviceId);
      break;
    case ReplyKind::Status:
      if (r.status == StatusCode::OtherModel) {
        RaiseLinkEvent(LinkEvent::OtherModel);
      } else if (r.status == StatusCode::Acknowledged) {
        StatusSeen = true;
        ReplyState = qv::ReplyState::Answered;
        ReadyFlag = true;
        if (Unanswered > 0) --Unanswered;
        UnansweredTicks = 0;
        // Sent only with nothing else unanswered: this is the answer to it.
        if (OpFrame == qv::OperationFrame::Sent) OpFrame = qv::OperationFrame::Acknowledged;
        if (r.checksumOk) DeviceStatus = r.deviceStatus;
        NoteAcknowledgement();
      }
      break;
  }
}

}  // namespace qv
