// The changes: a parameter, the scene, the mode, a volume, the mute, a slot recall or store, the
// factory restore and the password, on one room or on each room of a group. Everything the body
// says is checked before anything is sent; each room's answer waits for its device.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <algorithm>
#include <cmath>
#include <optional>

#include "service/api.h"
#include "service/api_call.h"
#include "service/param_rules.h"

namespace qv::service {
namespace {

// The device operation a plan ends in. Scene, mode and volume have no kind of their own: each is a
// Set of one parameter code.
enum class PlanKind { Set, Mute, Recall, Store, FactoryRestore, Password };

// A checked request, the same for each room it is applied to. Which fields count depends on kind:
// Set uses code and position, Mute uses muted and code, Recall uses slot, Store uses slot and
// name, Password uses password.
struct Plan {
  PlanKind kind = PlanKind::Set;
  ParamCode code = 0;
  int position = 0;
  bool muted = false;
  int slot = 0;  // 0..9
  std::string name;
  int password = 0;
};

// Why a request was turned down before anything was sent; becomes the error answer as it stands.
struct Refusal {
  int status = 400;
  std::string code;
  std::string message;
};

// Maps a device result to an HTTP status: 409 when the room's present state prevents the change,
// 422 when it was refused, 502 and 504 when the exchange with the device failed or timed out. The
// return after the switch covers values outside the enum.
int StatusFor(OpError e) {
  switch (e) {
    case OpError::None:
      return 200;
    case OpError::Offline:
    case OpError::Busy:
      return 409;
    case OpError::Refused:
      return 422;
    case OpError::Failed:
      return 502;
    case OpError::TimedOut:
      return 504;
  }
  return 502;
}

// Accepts a JSON number without a fraction: 3 and 3.0 give 3, while 3.5, "3" and a missing key
// give nothing. The limit of 1e9 either way keeps the cast within int.
std::optional<int> WholeNumber(const QJsonValue& v) {
  if (!v.isDouble()) return std::nullopt;
  const double d = v.toDouble();
  if (!std::isfinite(d) || std::floor(d) != d || d < -1e9 || d > 1e9) return std::nullopt;
  return static_cast<int>(d);
}

// Only checks that both path parts are numbers in range; whether the resulting code may be set is
// decided later by SettableRange.
std::optional<ParamCode> ParseCodeParams(const std::string& ch, const std::string& index) {
  const auto c = ParseDecimal(ch, 0, MaxChannel);
  const auto i = ParseDecimal(index, 0, 255);
  if (!c || !i) return std::nullopt;
  return MakeCode(static_cast<int>(*c), static_cast<int>(*i));
}

// {"position": N} or {"text": "..."} for code, held to the code's range.
std::optional<Refusal> PositionOf(const QJsonObject& body, ParamCode code, const ParamTexts& texts,
                                  int& position) {
  const SetRange range = SettableRange(code);
  if (!range.allowed) return Refusal{404, "unknown_parameter", range.why};
  const bool hasPosition = body.contains("position");
  const bool hasText = body.contains("text");
  // Equal flags mean both keys or neither were given, and both cases are refused.
  if (hasPosition == hasText)
    return Refusal{400, "bad_request", "give either \"position\" or \"text\""};
  if (hasPosition) {
    const auto p = WholeNumber(body["position"]);
    if (!p) return Refusal{400, "bad_request", "\"position\" is a whole number"};
    position = *p;
  } else {
    if (!body["text"].isString()) return Refusal{400, "bad_request", "\"text\" is a string"};
    const std::string text = body["text"].toString().toStdString();
    const auto p = texts.Entry(code, text);
    if (!p) return Refusal{400, "bad_text", "\"" + text + "\" is no value of this parameter"};
    position = *p;
  }
  // Applies to text as well, so a value found through its text must also lie in the settable
  // range.
  if (position < range.min || position > range.max)
    return Refusal{400, "out_of_range",
                   std::to_string(position) + " is outside " + std::to_string(range.min) + ".." +
                       std::to_string(range.max)};
  return std::nullopt;
}

// Callers count slots from 1, the device operations from 0: 1 becomes 0 and 10 becomes 9. A
// missing "slot" is refused as not being a whole number.
std::optional<Refusal> SlotOf(const QJsonObject& body, int& slot) {
  const auto s = WholeNumber(body["slot"]);
  if (!s) return Refusal{400, "bad_request", "\"slot\" is a whole number 1..10"};
  if (*s < 1 || *s > SlotCount) return Refusal{400, "out_of_range", "a slot is 1..10"};
  slot = *s - 1;
  return std::nullopt;
}

// Fills plan from the route and body without touching a device; on a refusal plan may be half
// filled and must not be used. The params.at calls throw if the route's pattern lacks that
// parameter, so the route table and these cases must agree.
std::optional<Refusal> MakePlan(RouteId id, const std::map<std::string, std::string>& params,
                                const QJsonObject& body, const ParamTexts& texts, Plan& plan) {
  switch (id) {
    case RouteId::RoomParam:
    case RouteId::GroupParam: {
      const auto code = ParseCodeParams(params.at("ch"), params.at("index"));
      if (!code) return Refusal{404, "unknown_parameter", "a parameter is CH 0..17 / INDEX"};
      plan.code = *code;
      return PositionOf(body, plan.code, texts, plan.position);
    }
    case RouteId::RoomVolume:
    case RouteId::GroupVolume: {
      const auto code = VolumeCode(params.at("which"));
      if (!code)
        return Refusal{404, "unknown_parameter", "a volume is master, music, mic or effect"};
      plan.code = *code;
      return PositionOf(body, plan.code, texts, plan.position);
    }
    case RouteId::RoomScene:
    case RouteId::GroupScene: {
      // A missing or non-string value reads as an empty string, which the test below refuses.
      const QString scene = body["scene"].toString();
      if (scene != "sing" && scene != "disco")
        return Refusal{400, "bad_request", "\"scene\" is \"sing\" or \"disco\""};
      plan.code = SceneCode;
      plan.position = scene == "disco" ? 1 : 0;
      return std::nullopt;
    }
    case RouteId::RoomMode:
    case RouteId::GroupMode: {
      const QString mode = body["mode"].toString();
      if (mode != "manual" && mode != "auto")
        return Refusal{400, "bad_request", "\"mode\" is \"manual\" or \"auto\""};
      plan.code = ManualCode;
      // The parameter is a "manual" flag, so manual is 1 and auto is 0.
      plan.position = mode == "manual" ? 1 : 0;
      return std::nullopt;
    }
    case RouteId::RoomMute:
    case RouteId::GroupMute:
      if (!body["muted"].isBool()) return Refusal{400, "bad_request", "\"muted\" is true or false"};
      plan.kind = PlanKind::Mute;
      // The code is kept so that the answer can show the music gain after the change.
      plan.code = MusicGainCode;
      plan.muted = body["muted"].toBool();
      return std::nullopt;
    case RouteId::RoomRecall:
    case RouteId::GroupRecall:
      plan.kind = PlanKind::Recall;
      return SlotOf(body, plan.slot);
    case RouteId::RoomStore: {
      plan.kind = PlanKind::Store;
      if (auto r = SlotOf(body, plan.slot)) return r;
      const QJsonValue name = body["name"];
      if (!name.isString()) return Refusal{400, "bad_request", "\"name\" is the slot's name"};
      const QByteArray bytes = name.toString().toUtf8();
      // The length is counted in UTF-8 bytes. For the ASCII names that pass the next check, bytes
      // and characters are the same.
      if (bytes.isEmpty() || bytes.size() > 16)
        return Refusal{400, "out_of_range", "a slot name is 1..16 characters"};
      for (char c : bytes)
        if (c < 0x20 || c > 0x7E)
          return Refusal{400, "bad_request", "a slot name holds printable ASCII characters"};
      plan.name = bytes.toStdString();
      return std::nullopt;
    }
    case RouteId::RoomFactoryRestore:
      plan.kind = PlanKind::FactoryRestore;
      return std::nullopt;
    case RouteId::RoomPassword: {
      plan.kind = PlanKind::Password;
      const QString p = body["password"].toString();
      // A string keeps the length checkable when there are leading zeros: "000123" passes and is
      // handed on as the number 123.
      bool digits = p.size() == 6;
      for (QChar c : p) digits = digits && c >= '0' && c <= '9';
      if (!digits) return Refusal{400, "bad_request", "\"password\" is six digits as a string"};
      plan.password = p.toInt();
      return std::nullopt;
    }
    default:
      return Refusal{404, "not_found", "no such change"};
  }
}

// A factory restore has no arguments, so its body is neither parsed nor checked.
bool NeedsBody(RouteId id) { return id != RouteId::RoomFactoryRestore; }

// Within the music, microphone and effect groups the start (15, 17, 19) and normal (21, 22, 23)
// volumes may not exceed the group's maximum (16, 18, 20), as on the window's System page.
int HeldUnderMaximum(const Model& m, ParamCode code, int position) {
  if (ChannelOf(code) != ChSystem) return position;
  const int idx = IndexOf(code);
  int maximum = -1;
  if (idx == 15 || idx == 17 || idx == 19) maximum = idx + 1;
  // Normal volumes pair with every second index: 21 with 16, 22 with 18, 23 with 20. With a
  // maximum of 60 at index 16, a request for 75 at index 21 is sent as 60. It is lowered, not
  // refused, and each room of a group is held to its own maximum.
  if (idx >= 21 && idx <= 23) maximum = 16 + 2 * (idx - 21);
  if (maximum < 0) return position;
  return std::min(position, static_cast<int>(m.Word(MakeCode(ChSystem, maximum))));
}

// Collects the rooms' outcomes until the last one is in. Both vectors are indexed by the room's
// place in the request, so replies may arrive in any order; left counts the rooms still to report.
struct GroupAnswer {
  std::vector<QJsonObject> results;
  std::vector<int> statuses;
  std::size_t left = 0;
};

}  // namespace

// Checks the body once, then starts the operation on each room and returns; the answer goes out
// when the last room has reported. Each device must call its callback exactly once, since a
// missing call would leave the request unanswered. The callbacks hold this Api by plain pointer,
// so it must outlive them.
void Api::Change(const std::shared_ptr<Call>& call, std::vector<Room*> rooms, bool group) {
  const RouteId id = call->match.route->id;
  QJsonObject body;
  if (NeedsBody(id)) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(call->request.body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
      return call->Fail(400, "bad_json", "the body is no JSON object");
    body = doc.object();
  }
  Plan plan;
  if (const auto refusal = MakePlan(id, call->match.params, body, texts_, plan))
    return call->Fail(refusal->status, refusal->code, refusal->message);

  auto answer = std::make_shared<GroupAnswer>();
  answer->results.resize(rooms.size());
  answer->statuses.resize(rooms.size(), 200);
  // Set to the full count before the loop, because an off-line room reports at once. Counting up
  // room by room would let the first such report complete the answer early.
  answer->left = rooms.size();
  const Lang lang = call->lang;
  // Takes one room's result and sends the answer after the last. The room is passed by name and
  // looked up again, as it may have been removed while its device was working; then a success
  // carries only "room" and "ok".
  const auto finish = [this, call, answer, group, lang, plan](std::size_t i, std::string room,
                                                              const OpResult& r) {
    QJsonObject o;
    o["room"] = QString::fromStdString(room);
    o["ok"] = r.ok();
    if (!r.ok()) {
      o["error"] = QString::fromStdString(std::string(OpErrorCode(r.error)));
      o["message"] = QString::fromStdString(lang == Lang::Chinese ? r.chinese : r.english);
    } else if (Room* now = venue_.Find(room)) {
      if (plan.kind == PlanKind::Set || plan.kind == PlanKind::Mute) {
        const QJsonObject p = ParamJson(*now, plan.code, lang);
        for (auto it = p.begin(); it != p.end(); ++it) o[it.key()] = it.value();
      }
      if (plan.kind == PlanKind::Mute) o["muted"] = plan.muted;
      if (plan.kind == PlanKind::Recall || plan.kind == PlanKind::Store) o["slot"] = plan.slot + 1;
    }
    answer->results[i] = o;
    answer->statuses[i] = StatusFor(r.error);
    if (--answer->left > 0) return;
    // A single room's failure becomes the HTTP status and the usual error body. A group answers
    // 200 even when rooms failed: "ok" is then false and each result carries its own error.
    if (!group) {
      if (answer->statuses[0] != 200)
        return call->Answer(ErrorResponse(answer->statuses[0], o["error"].toString().toStdString(),
                                          o["message"].toString().toStdString()));
      return call->Answer(JsonResponse(200, answer->results[0]));
    }
    QJsonArray list;
    bool all = true;
    for (std::size_t k = 0; k < answer->results.size(); ++k) {
      list.append(answer->results[k]);
      all = all && answer->statuses[k] == 200;
    }
    QJsonObject g;
    g["group"] = QString::fromStdString(call->Param("group"));
    g["ok"] = all;
    g["results"] = list;
    call->Answer(JsonResponse(200, g));
  };
  // With no rooms no callback would ever run, so the answer is given here, with "ok" true and an
  // empty list.
  if (rooms.empty()) {
    QJsonObject g;
    g["group"] = QString::fromStdString(call->Param("group"));
    g["ok"] = true;
    g["results"] = QJsonArray();
    return call->Answer(JsonResponse(200, g));
  }

  for (std::size_t i = 0; i < rooms.size(); ++i) {
    Room& room = *rooms[i];
    const std::string name = room.name();
    OpDone done = [finish, i, name](const OpResult& r) { finish(i, name, r); };
    RoomDevice& d = room.device();
    // A room that is not online is reported through the same callback, so it counts towards the
    // total and the others still get their change.
    if (d.State() != RoomState::Online) {
      const bool busy = d.State() == RoomState::Busy;
      OpResult r{busy ? OpError::Busy : OpError::Offline,
                 busy ? "the room is busy" : "the room is off-line", busy ? "房间忙" : "房间离线"};
      done(r);
      continue;
    }
    switch (plan.kind) {
      case PlanKind::Set:
        // The limit comes from the device's current model, so the value sent can be lower than the
        // one requested.
        d.Send(plan.code, HeldUnderMaximum(d.model(), plan.code, plan.position), std::move(done));
        break;
      case PlanKind::Mute: {
        const int gain = d.model().Word(MusicGainCode);
        int target = 0;
        if (plan.muted) {
          // Only a gain other than 0 is remembered, so muting twice keeps the first value: at gain
          // 40 the first mute saves 40 and sends 0, the second finds 0 and leaves 40 saved.
          if (gain != 0) mutedGains_[name] = gain;
        } else {
          const auto saved = mutedGains_.find(name);
          // Unmuting a room whose gain is already above 0 sends that gain again. Otherwise the
          // remembered gain is used, or MusicGainUnmuted if none was saved, for example when the
          // gain was 0 before the mute.
          target = gain != 0 ? gain : saved != mutedGains_.end() ? saved->second : MusicGainUnmuted;
          mutedGains_.erase(name);
        }
        d.Send(MusicGainCode, target, std::move(done));
        break;
      }
      case PlanKind::Recall:
        d.Recall(plan.slot, std::move(done));
        break;
      case PlanKind::Store:
        d.Store(plan.slot, plan.name, std::move(done));
        break;
      case PlanKind::FactoryRestore:
        d.FactoryRestore(std::move(done));
        break;
      case PlanKind::Password:
        d.ChangePassword(plan.password, std::move(done));
        break;
    }
  }
}

}  // namespace qv::service
