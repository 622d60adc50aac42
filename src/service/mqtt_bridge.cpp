/*
 * Mirrors the venue to an MQTT broker and runs commands that arrive from it. Outward, the Venue
 * callbacks build JSON and pass it to PublishRetained, which remembers the last payload of each
 * topic and skips repeats. Inward, OnMessage checks a command, turns it into an ApiRequest under a
 * fixed caller and publishes the answer to a result topic. OnConnected rebuilds the retained
 * topics after every connect, so changes missed while the broker was away need no queue. Once Stop
 * has been called, commands are ignored and just the off-line status still goes out.
 */
#include "service/mqtt_bridge.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <cmath>

#include "model/param_index_map.h"
#include "service/mqtt_discovery.h"
#include "service/mqtt_topics.h"
#include "service/param_rules.h"
#include "service/qt_string.h"

namespace qv::service {
namespace {

constexpr qint64 MaxPasswordFileBytes = 4096;
constexpr qsizetype MaxIdBytes = 64;
constexpr qsizetype MaxEchoedTopicBytes = 200;

QByteArray Compact(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// The same payload serves as last will, as goodbye in Stop and, with true, as greeting after a
// connect, so subscribers see one format whichever way the state changed.
QByteArray StatusPayload(bool online) {
  QJsonObject o;
  o["state"] = online ? "online" : "offline";
  return Compact(o);
}

// Relative names are taken from the configuration folder rather than from the process's working
// directory.
std::string InFolder(const std::string& dir, const std::string& name) {
  if (QDir::isAbsolutePath(Q(name))) return name;
  return QDir(Q(dir)).filePath(Q(name)).toStdString();
}

// The first line of the file, without its line end.
bool ReadPassword(const std::string& path, std::string& password, std::string& why,
                  const LogSink& log) {
  QFile f(Q(path));
  if (!f.open(QIODevice::ReadOnly) || f.size() > MaxPasswordFileBytes) {
    why = "cannot read the password file " + path;
    return false;
  }
  // Loose permissions cause a warning and do not stop the start.
  if (f.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther))
    log(LogLevel::Warning,
        "mqtt: the password file " + path + " can be read by others; make it mode 0600");
  QByteArray text = f.readAll();
  const qsizetype end = text.indexOf('\n');
  if (end >= 0) text.truncate(end);
  // A file with Windows line ends would otherwise give a password ending in a carriage return.
  if (text.endsWith('\r')) text.chop(1);
  password = text.toStdString();
  text.fill('\0');
  if (password.empty()) {
    why = "the password file " + path + " holds no password";
    return false;
  }
  return true;
}

// A command's "id": a string of up to 64 bytes or a whole number; anything else is refused.
bool ReadId(const QJsonObject& body, QJsonValue& id) {
  // A missing id is fine: id stays undefined, and the answers then carry none.
  if (!body.contains("id")) return true;
  const QJsonValue v = body["id"];
  // The limit counts UTF-8 bytes, not characters: 21 Chinese characters of 3 bytes each make 63
  // and pass, 22 make 66 and do not.
  if (v.isString() && v.toString().toUtf8().size() <= MaxIdBytes) {
    id = v;
    return true;
  }
  // JSON numbers are held as doubles. Below 1e15 whole numbers are exact, so the id comes back as
  // it was sent; 7 passes and 7.5 does not.
  if (v.isDouble() && std::isfinite(v.toDouble()) && std::floor(v.toDouble()) == v.toDouble() &&
      std::fabs(v.toDouble()) < 1e15) {
    id = v;
    return true;
  }
  return false;
}

}  // namespace

// client_ is built from log_, and members are initialised in the order they are declared, so log_
// must be declared before client_.
MqttBridge::MqttBridge(Venue& venue, Api& api, MqttSettings settings, LogSink log)
    : venue_(venue),
      api_(api),
      settings_(std::move(settings)),
      log_(std::move(log)),
      client_(log_) {
  // Commands from the broker carry no API token; they run as this caller. With the Operator role,
  // routes that ask for Admin are refused to it.
  caller_.name = "mqtt";
  caller_.role = Role::Operator;
  client_.OnConnected = [this] { OnConnected(); };
  client_.OnDisconnected = [this](const std::string& why) {
    log_(LogLevel::Warning, "mqtt: lost the broker (" + why + "); trying again with a pause");
  };
  client_.OnMessage = [this](const MqttMessage& m) { OnMessage(m); };
  client_.OnPublished = [this](int id) {
    // Other publishes are confirmed here as well; the id picks out the off-line status that Stop
    // is waiting for.
    if (stopping_ && id == stopId_ && stopped_) {
      stopTimer_.stop();
      client_.Stop();
      // The callback is moved out and the member cleared before the call, so it cannot run a
      // second time through the timer.
      auto done = std::move(stopped_);
      stopped_ = nullptr;
      done();
    }
  };
  stopTimer_.setSingleShot(true);
  QObject::connect(&stopTimer_, &QTimer::timeout, [this] {
    if (!stopped_) return;
    log_(LogLevel::Warning,
         "mqtt: the broker did not take the off-line status; leaving it to "
         "the last will");
    // Abort instead of Stop: after a proper MQTT disconnect the broker discards the last will, and
    // here the will has to deliver the off-line status.
    client_.Abort();
    auto done = std::move(stopped_);
    stopped_ = nullptr;
    done();
  });
}

MqttBridge::~MqttBridge() {
  *alive_ = false;
  // Gone without Stop: the broker's last will says so.
  if (stopping_)
    client_.Stop();
  else
    client_.Abort();
}

// Returning true means that connecting has begun, not that the broker has answered; OnConnected
// reports that. An unreadable or empty password file fails the start with its reason in why.
bool MqttBridge::Start(const std::string& configDir, std::string& why) {
  MqttClientOptions o;
  o.host = settings_.host;
  o.port = settings_.port;
  o.tls = settings_.tls;
  if (!settings_.caFile.empty()) o.caFile = InFolder(configDir, settings_.caFile);
  if (!settings_.certificateFile.empty())
    o.certificateFile = InFolder(configDir, settings_.certificateFile);
  if (!settings_.keyFile.empty()) o.keyFile = InFolder(configDir, settings_.keyFile);
  o.clientId = settings_.clientId;
  o.username = settings_.username;
  if (!settings_.passwordFile.empty() &&
      !ReadPassword(InFolder(configDir, settings_.passwordFile), o.password, why, log_))
    return false;
  // The will is part of the connect request, so it has to be in the options before the client
  // starts.
  o.willTopic = StatusTopic(settings_.prefix);
  o.willPayload = StatusPayload(false);
  if (!client_.Start(std::move(o), why)) return false;
  log_(LogLevel::Notice, "mqtt: connecting to " +
                             std::string(settings_.tls ? "mqtts://" : "mqtt://") + settings_.host +
                             ":" + std::to_string(settings_.port) + " as " + settings_.clientId +
                             ", topics under " + settings_.prefix);
  return true;
}

// Says goodbye and calls done once the broker has confirmed it or StopFlushMs has run out. Only
// the first call has an effect. stopping_ is set first, which shuts PublishRetained, so the
// farewell goes straight to the client.
void MqttBridge::Stop(std::function<void()> done) {
  if (stopping_) return;
  stopping_ = true;
  // With no connection there is nothing to wait for, and done runs before Stop returns.
  if (!client_.Connected()) {
    client_.Stop();
    if (done) done();
    return;
  }
  // An empty stopped_ means "already finished" to both the confirmation and the timer, so a
  // missing callback is replaced by one that does nothing.
  stopped_ = done ? std::move(done) : [] {};
  stopId_ = client_.Publish(StatusTopic(settings_.prefix), StatusPayload(false), true);
  stopTimer_.start(StopFlushMs);
}

// Decides which parameters get a topic. The password test comes first, so even the setting for all
// parameters leaves passwords out. Otherwise the four volumes, scene, mode and slot are watched.
bool MqttBridge::Watched(ParamCode code) const {
  if (IsPasswordCode(code) || !FindParam(code).Listed()) return false;
  if (settings_.params == WatchedParams::All) return true;
  for (const char* which : {"master", "music", "mic", "effect"})
    if (code == *VolumeCode(which)) return true;
  return code == SceneCode || code == ManualCode || code == SlotCode;
}

// Uses the same key names as the API's room summary, so the two should change together. The slot
// is counted from 1 here too, with null for an unknown one.
QJsonObject MqttBridge::StateJson(const Room& room) const {
  const RoomDevice& d = room.device();
  const RoomFacts f = d.Facts();
  QJsonObject o;
  o["online"] = d.State() == RoomState::Online;
  o["state"] = Q(std::string(StateName(d.State())));
  o["model"] = f.model;
  o["deviceId"] = Q(f.deviceId);
  o["firmware"] = Q(f.firmware);
  const bool slotKnown = f.slot >= 0 && f.slot < SlotCount;
  o["slot"] = slotKnown ? QJsonValue(f.slot + 1) : QJsonValue();
  o["slotName"] = slotKnown && static_cast<std::size_t>(f.slot) < f.slotNames.size()
                      ? QJsonValue(Q(f.slotNames[static_cast<std::size_t>(f.slot)]))
                      : QJsonValue();
  o["scene"] = f.scene == 1 ? "disco" : "sing";
  o["mode"] = f.manual == 1 ? "manual" : "auto";
  return o;
}

// Takes the values from the API's own JSON so that both show the same text. Index and name are
// left out, as the topic is already built from the code.
QJsonObject MqttBridge::ParamPayload(const Room& room, ParamCode code) const {
  const QJsonObject p = api_.ParamJson(room, code, settings_.lang);
  QJsonObject o;
  o["position"] = p["position"];
  o["word"] = p["word"];
  o["text"] = p["text"];
  return o;
}

// The one way to publish a retained value, apart from the goodbye in Stop and the clearing of gone
// rooms. Callers may offer a value as often as they like; just a changed one is sent.
void MqttBridge::PublishRetained(const std::string& room, const std::string& topic,
                                 const QByteArray& payload) {
  if (!client_.Connected() || stopping_) return;
  QByteArray& held = retained_[room][topic];
  // A new entry is a null array, which compares equal to an empty payload. The null test keeps
  // "not sent yet" apart from "sent empty".
  if (held == payload && !held.isNull()) return;
  held = payload;
  client_.Publish(topic, payload, true);
}

void MqttBridge::PublishRoom(const Room& room) {
  PublishRetained(room.name(), StateTopic(settings_.prefix, room.name()), Compact(StateJson(room)));
  for (int ch = 0; ch < ChannelCount; ++ch) {
    for (int idx = 0; idx < ParamCount[static_cast<std::size_t>(ch)]; ++idx) {
      const ParamCode code = MakeCode(ch, idx);
      if (Watched(code))
        PublishRetained(room.name(), ParamTopic(settings_.prefix, room.name(), code),
                        Compact(ParamPayload(room, code)));
    }
  }
}

void MqttBridge::PublishDiscovery(const Room& room) {
  if (!settings_.discovery) return;
  for (const DiscoveryConfig& c :
       DiscoveryConfigs(settings_, venue_.venueName(), room.name(), room.device().Facts().model))
    PublishRetained(room.name(), c.topic, c.payload);
}

// Without this the broker would go on handing the last state of a removed room to new subscribers.
void MqttBridge::ClearGoneRooms() {
  for (auto it = retained_.begin(); it != retained_.end();) {
    // The empty name is the key of the bridge's own status topic, which belongs to no room and
    // stays.
    if (it->first.empty() || venue_.Find(it->first)) {
      ++it;
      continue;
    }
    // A room no longer in rooms.ini: its retained topics go, so nothing shows it any more.
    for (const auto& [topic, payload] : it->second) client_.Publish(topic, QByteArray(), true);
    it = retained_.erase(it);
  }
}

void MqttBridge::OnConnected() {
  log_(LogLevel::Notice,
       "mqtt: connected to " + settings_.host + ":" + std::to_string(settings_.port));
  // The broker may have lost everything (a restart without persistence): every retained topic
  // is published once more, each with its value now.
  for (auto& [room, topics] : retained_)
    for (auto& [topic, payload] : topics) payload = QByteArray();
  // Rooms removed while the broker was away are cleared here, because VenueRoomsChanged does
  // nothing without a connection.
  ClearGoneRooms();
  for (const char* pattern : CommandPatterns) client_.Subscribe(settings_.prefix + pattern);
  // Replaces the "offline" that the last will may have left behind.
  PublishRetained("", StatusTopic(settings_.prefix), StatusPayload(true));
  for (Room* room : venue_.Rooms()) {
    PublishDiscovery(*room);
    PublishRoom(*room);
  }
}

bool MqttBridge::Current(const Room& room) const {
  // A room leaving the venue still says goodbye; its topics are cleared, not published again.
  return venue_.Find(room.name()) == &room;
}

// Runs on every state change of a room; PublishRetained filters out the topics whose payload is
// still the same.
void MqttBridge::VenueRoomState(const Room& room) {
  if (!Current(room)) return;
  PublishRoom(room);
  // The model the discovery names is known once the room answered.
  PublishDiscovery(room);
}

void MqttBridge::VenueRoomValue(const Room& room, ParamCode code) {
  if (!Current(room)) return;
  if (Watched(code))
    PublishRetained(room.name(), ParamTopic(settings_.prefix, room.name(), code),
                    Compact(ParamPayload(room, code)));
  // The state topic is offered even for an unwatched parameter, since scene, mode and slot are
  // part of it.
  PublishRetained(room.name(), StateTopic(settings_.prefix, room.name()), Compact(StateJson(room)));
}

void MqttBridge::VenueRoomsChanged() {
  // Nothing is lost by returning: the next OnConnected clears and publishes everything anew.
  if (!client_.Connected() || stopping_) return;
  ClearGoneRooms();
  for (Room* room : venue_.Rooms()) {
    PublishDiscovery(*room);
    PublishRoom(*room);
  }
}

void MqttBridge::PublishEvent(const std::string& topic, const QJsonObject& o) {
  // Results are not retained; libmosquitto keeps them while the broker is away.
  client_.Publish(topic, Compact(o), false);
}

// Builds the common form of a refusal. An undefined id means the command had none or it could not
// be read, and the key is then left out.
void MqttBridge::Refuse(const std::string& topic, const QJsonValue& id, const std::string& code,
                        const std::string& message) {
  QJsonObject o;
  if (!id.isUndefined()) o["id"] = id;
  o["ok"] = false;
  o["error"] = Q(code);
  o["message"] = Q(message);
  PublishEvent(topic, o);
}

// The checks run from cheap to costly: topic, retained flag, size, JSON, id, name, load. The id is
// read before the name and load checks so that those refusals can carry it.
void MqttBridge::OnMessage(const MqttMessage& m) {
  if (stopping_) return;
  const std::string& prefix = settings_.prefix;
  const MqttTopicParse parsed = ParseCommandTopic(prefix, m.topic);
  if (!parsed.command) {
    // The topic comes from outside, so its echo is cut to 200 bytes. A character split by the cut
    // becomes a replacement mark in fromUtf8.
    const QByteArray shown = QByteArray::fromStdString(m.topic).left(MaxEchoedTopicBytes);
    Refuse(ErrorTopic(prefix), QJsonValue::Undefined, "bad_topic",
           parsed.error + ": " + QString::fromUtf8(shown).toStdString());
    return;
  }
  const MqttCommandTopic& c = *parsed.command;
  // Answers go to topics of rooms and groups the venue has; a name it does not know gets its
  // answer on the venue's error topic rather than a topic the broker's client made up.
  const bool known = c.group ? venue_.groups().contains(c.name) : venue_.Find(c.name) != nullptr;
  const std::string answer = !known    ? ErrorTopic(prefix)
                             : c.group ? GroupResultTopic(prefix, c.name)
                                       : ResultTopic(prefix, c.name);
  if (m.retained) {
    // A command left retained on the broker would run again at every reconnect.
    Refuse(answer, QJsonValue::Undefined, "bad_request", "a command is never retained");
    return;
  }
  if (m.payload.size() > MaxCommandBytes)
    return Refuse(answer, QJsonValue::Undefined, "body_too_large",
                  "a command is at most 4096 bytes");
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(m.payload, &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject())
    return Refuse(answer, QJsonValue::Undefined, "bad_json", "the payload is no JSON object");
  QJsonValue id = QJsonValue::Undefined;
  if (!ReadId(doc.object(), id))
    return Refuse(answer, QJsonValue::Undefined, "bad_request",
                  "\"id\" is a string of up to 64 bytes or a whole number");
  if (!known)
    return Refuse(answer, id, c.group ? "unknown_group" : "unknown_room",
                  std::string(c.group ? "no group named " : "no room named ") + c.name);
  // Each accepted command holds a callback until its device answers; this limit keeps a flood of
  // them from piling up.
  if (pending_ >= MaxPendingCommands)
    return Refuse(answer, id, "busy", "too many commands are waiting for their devices");

  ApiRequest request;
  // The name goes in unescaped because an ApiRequest path is already decoded. Setting channel 1,
  // index 5 in room "Hall" becomes PUT /api/v1/rooms/Hall/params/1/5.
  const std::string where = (c.group ? "/api/v1/groups/" : "/api/v1/rooms/") + c.name;
  if (c.kind == MqttCommandKind::Set) {
    request.method = "PUT";
    request.path = where + "/params/" + std::to_string(c.ch) + "/" + std::to_string(c.index);
  } else {
    request.method = "POST";
    request.path = where + "/recall";
  }
  // The payload is passed on whole, "id" included.
  request.body = m.payload;
  // Counted before the call, because the answer may arrive before HandleAs returns.
  ++pending_;
  std::weak_ptr<bool> alive = alive_;
  api_.HandleAs(caller_, request, [this, alive, c, id, answer](ApiResponse r) {
    // This test must come before any use of a member: a late answer can arrive after the bridge is
    // gone, and "this" would then dangle.
    if (alive.expired()) return;
    --pending_;
    QJsonObject body = QJsonDocument::fromJson(r.body).object();
    const bool ok = r.status == 200;
    // A group command is answered twice over: each room's outcome goes to that room's result
    // topic, and the whole answer to the group's.
    if (c.group && ok) {
      for (const QJsonValue v : body["results"].toArray()) {
        QJsonObject one = v.toObject();
        if (!id.isUndefined()) one["id"] = id;
        const std::string room = one["room"].toString().toStdString();
        // A room may have left the venue while its device was working; no topic is created for it
        // then.
        if (venue_.Find(room)) PublishEvent(ResultTopic(settings_.prefix, room), one);
      }
    }
    if (!id.isUndefined()) body["id"] = id;
    if (!c.group) body["room"] = Q(c.name);
    // A group's answer carries its own "ok" (every room's outcome) unless the call was refused.
    if (!c.group || !ok) body["ok"] = ok;
    // The HTTP status is added to failures alone; in a success "ok" says enough.
    if (!ok) body["status"] = r.status;
    PublishEvent(answer, body);
  });
}

}  // namespace qv::service
