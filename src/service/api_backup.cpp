// Backup and restore of a room as a preset file: the download is the file the window saves; the
// upload is checked as the window checks a file it loads, written to the device, read back and
// compared word by word.
#include <QJsonArray>

#include "link/wire_protocol.h"
#include "service/api.h"
#include "service/api_call.h"
#include "storage/preset_file.h"

namespace qv::service {
namespace {

// The words a preset file carries and a read brings back.
bool Compared(ParamCode code) {
  const int ch = ChannelOf(code);
  return ch >= ChFactory && ch <= MaxChannel &&
         IndexOf(code) < ParamCount[static_cast<std::size_t>(ch)] &&
         IndexOf(code) < BlockReplyLimit;
}

}  // namespace

void Api::Backup(const std::shared_ptr<Call>& call, Room& room) {
  if (room.state() != RoomState::Online)
    return call->Fail(409, "room_offline", "the room is not online");
  ApiResponse r;
  r.contentType = "application/octet-stream";
  const std::string file = FormatPresetFile(room.device().model());
  r.body = QByteArray(file.data(), static_cast<qsizetype>(file.size()));
  r.headers.emplace_back(
      "Content-Disposition",
      QByteArray("attachment; filename=\"") + QByteArray::fromStdString(room.name()) + ".Nddt\"");
  call->Answer(std::move(r));
}

void Api::Restore(const std::shared_ptr<Call>& call, Room& room) {
  const QByteArray& body = call->request.body;
  Model file;
  const PresetLoadResult parsed = ParsePresetFile(
      std::string_view(body.constData(), static_cast<std::size_t>(body.size())), file);
  if (parsed.status != PresetStatus::Ok) {
    const StorageText why = MessageFor(parsed.status);
    return call->Fail(400, "bad_preset_file",
                      std::string(call->lang == Lang::Chinese ? why.chinese : why.english));
  }
  if (room.state() != RoomState::Online)
    return call->Fail(409, "room_offline", "the room is not online");
  // The file's words over the downloaded image, as when the window loads a file.
  auto expected = std::make_shared<Model>();
  expected->DeviceImage = room.device().model().DeviceImage;
  for (int ch = ChFactory; ch <= MaxChannel; ++ch)
    for (int idx = 0; idx <= ParamCount[static_cast<std::size_t>(ch)] && idx < ImageWidth; ++idx)
      expected->DeviceImage[ch][idx] = file.DeviceImage[ch][idx];
  const std::string name = room.name();
  room.device().WriteAll(*expected, [this, call, expected, name](const OpResult& r) {
    if (!r.ok())
      return call->Fail(r.error == OpError::TimedOut ? 504 : 502, std::string(OpErrorCode(r.error)),
                        call->lang == Lang::Chinese ? r.chinese : r.english);
    Room* now = venue_.Find(name);
    if (!now) return call->Fail(409, "room_offline", "the room was removed");
    const Model& read = now->device().model();
    QJsonArray differences;
    for (int ch = ChFactory; ch <= MaxChannel; ++ch) {
      for (int idx = 0; idx < ImageWidth; ++idx) {
        const ParamCode code = MakeCode(ch, idx);
        if (!Compared(code) || read.Word(code) == expected->Word(code)) continue;
        QJsonObject d;
        d["ch"] = ch;
        d["index"] = idx;
        d["file"] = expected->Word(code);
        d["device"] = read.Word(code);
        differences.append(d);
      }
    }
    QJsonObject o;
    o["room"] = QString::fromStdString(name);
    o["written"] = true;
    o["differences"] = differences;
    if (!differences.isEmpty()) {
      o["error"] = "readback_differs";
      o["message"] = QString::number(differences.size()) + " words differ after the read-back";
      return call->Answer(JsonResponse(502, o));
    }
    call->Answer(JsonResponse(200, o));
  });
}

}  // namespace qv::service
