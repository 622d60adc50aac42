// The JSON of rooms and parameters.
#include <QJsonArray>

#include "model/param_index_map.h"
#include "service/api.h"
#include "service/api_call.h"
#include "service/param_rules.h"
#include "service/qt_string.h"

namespace qv::service {

// Turns the raw word the model holds into what a client reads: the position unpacked from it and
// the text for that position. The event hub and the MQTT bridge build their values from this
// object too, so a key renamed here changes for them as well.
QJsonObject Api::ParamJson(const Room& room, ParamCode code, Lang lang) const {
  const Model& m = room.device().model();
  const std::int32_t word = m.Word(code);
  const int position = UnpackWord(code, word, m.Scene);
  QJsonObject o;
  o["ch"] = ChannelOf(code);
  o["index"] = IndexOf(code);
  o["code"] = code;
  o["name"] = QString::fromUtf8(FindParam(code).meaning.data(),
                                static_cast<qsizetype>(FindParam(code).meaning.size()));
  // This return has to stay above "position" and "word": either number would give away what the
  // asterisks hide.
  if (IsPasswordCode(code)) {
    // The administrator password is never shown.
    o["text"] = "**";
    return o;
  }
  o["position"] = position;
  o["word"] = word;
  o["text"] = Q(texts_.Text(code, position, word, lang));
  return o;
}

// The summary of one room without its parameter list. RoomDetail extends it, and the event hub
// sends it as it is.
QJsonObject Api::RoomJson(const Room& room, Lang lang) const {
  const RoomDevice& d = room.device();
  const RoomFacts f = d.Facts();
  QJsonObject o;
  o["name"] = Q(room.name());
  QJsonArray groups;
  for (const std::string& g : room.entry().groups) groups.append(Q(g));
  o["groups"] = groups;
  // The first group stands for the room; a room in no group gets null, so the key is present
  // either way.
  o["group"] = room.entry().groups.empty() ? QJsonValue() : QJsonValue(Q(room.entry().groups[0]));
  o["address"] = Q(room.entry().address.text);
  o["state"] = Q(std::string(StateName(d.State())));
  o["progress"] = d.Progress();
  o["reconnecting"] = room.Retrying() && d.State() != RoomState::Online;
  o["model"] = f.model;
  o["deviceId"] = Q(f.deviceId);
  o["firmware"] = Q(f.firmware);
  const bool slotKnown = f.slot >= 0 && f.slot < SlotCount;
  // Slots count from 0 in the device facts and from 1 in the JSON: slot 2 is shown as 3. One
  // outside 0 to SlotCount - 1 becomes null.
  o["slot"] = slotKnown ? QJsonValue(f.slot + 1) : QJsonValue();
  QJsonArray slotList;
  for (const std::string& n : f.slotNames) slotList.append(Q(n));
  o["slots"] = slotList;
  // The list of names can be shorter than the slot number needs, so the index is checked against
  // its size as well.
  o["slotName"] = slotKnown && static_cast<std::size_t>(f.slot) < f.slotNames.size()
                      ? QJsonValue(Q(f.slotNames[static_cast<std::size_t>(f.slot)]))
                      : QJsonValue();
  o["scene"] = f.scene == 1 ? "disco" : "sing";
  o["mode"] = f.manual == 1 ? "manual" : "auto";
  // Muting is no flag of its own here: a music gain word of 0 is what counts as muted.
  o["muted"] = d.model().Word(MusicGainCode) == 0;
  QJsonObject volumes;
  for (const char* which : {"master", "music", "mic", "effect"}) {
    // The result is dereferenced unchecked, so a name added to this list must be one that
    // VolumeCode knows.
    const ParamCode code = *VolumeCode(which);
    const QJsonObject p = ParamJson(room, code, lang);
    QJsonObject v;
    v["position"] = p["position"];
    v["text"] = p["text"];
    volumes[which] = v;
  }
  o["volumes"] = volumes;
  return o;
}

// Answers with the summary plus "params", walking the channels in order and leaving out codes that
// are not listed.
void Api::RoomDetail(const std::shared_ptr<Call>& call, Room& room) {
  QJsonObject o = RoomJson(room, call->lang);
  QJsonArray params;
  for (int ch = 0; ch < ChannelCount; ++ch) {
    for (int idx = 0; idx < ParamCount[static_cast<std::size_t>(ch)]; ++idx) {
      const ParamCode code = MakeCode(ch, idx);
      if (!FindParam(code).Listed()) continue;
      params.append(ParamJson(room, code, call->lang));
    }
  }
  o["params"] = params;
  call->Answer(JsonResponse(200, o));
}

}  // namespace qv::service
