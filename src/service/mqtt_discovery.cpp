/*
 * Turns one room into the topics and compact JSON that announce its controls to Home Assistant;
 * nothing is published here. One node name, made from the escaped venue and room names, ties the
 * device, the entity ids and the config topics together. Each entity starts from a shared base
 * object, gains its own command and state topics with the templates that translate between them,
 * and is then wrapped with its topic. The result depends only on the arguments.
 */
#include "service/mqtt_discovery.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "service/mqtt_topics.h"
#include "service/param_rules.h"
#include "service/qt_string.h"

namespace qv::service {
namespace {

// The first string is both the key looked up with VolumeCode, whose result is used without a
// check, and the last part of the entity's id and topic. It must therefore be a name VolumeCode
// knows.
struct VolumeEntity {
  const char* which;
  const char* name;
};
constexpr VolumeEntity Volumes[] = {{"master", "Master volume"},
                                    {"music", "Music volume"},
                                    {"mic", "Microphone volume"},
                                    {"effect", "Effect volume"}};

// One byte as an underscore and two hex digits: a blank, 0x20, gives _20.
std::string Hex(unsigned char c) {
  constexpr char digits[] = "0123456789ABCDEF";
  return {'_', digits[c >> 4], digits[c & 15]};
}

}  // namespace

std::string DiscoveryId(const std::string& text) {
  std::string out;
  for (const char ch : text) {
    // A plain char may be negative for bytes above 0x7F, and shifting that in Hex would index
    // outside the digit table.
    const auto c = static_cast<unsigned char>(ch);
    const bool plain =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    // The underscore is escaped too, because it starts every escape: "Room 1" becomes Room_201,
    // while "Room_201" becomes Room_5F201.
    out += plain ? std::string(1, ch) : Hex(c);
  }
  return out;
}

std::vector<DiscoveryConfig> DiscoveryConfigs(const MqttSettings& s, const std::string& venue,
                                              const std::string& room, int model) {
  const std::string node = "quelvox_" + DiscoveryId(venue) + "_" + DiscoveryId(room);
  QJsonObject device;
  device["identifiers"] = QJsonArray{Q(node)};
  device["name"] = Q(venue + " " + room);
  device["manufacturer"] = "Quelvox";
  device["model"] = Q("model " + std::to_string(model));
  QJsonObject serviceUp;
  serviceUp["topic"] = Q(StatusTopic(s.prefix));
  serviceUp["value_template"] = "{{ value_json.state }}";
  QJsonObject roomUp;
  roomUp["topic"] = Q(StateTopic(s.prefix, room));
  roomUp["value_template"] = "{{ 'online' if value_json.online else 'offline' }}";
  // Both availability topics must read online, since the mode is "all". The room's flag is turned
  // into the words online and offline, which Home Assistant expects by default.
  const auto base = [&](const std::string& object, const char* name) {
    QJsonObject o;
    o["name"] = name;
    o["unique_id"] = Q(node + "_" + object);
    o["object_id"] = Q(node + "_" + object);
    o["device"] = device;
    o["availability"] = QJsonArray{serviceUp, roomUp};
    o["availability_mode"] = "all";
    o["qos"] = 1;
    return o;
  };
  // With discovery prefix "ha", venue "Bar" and room "Room 1", the master slider's topic is
  // ha/number/quelvox_Bar_Room_201/master/config.
  const auto config = [&](const char* component, const std::string& object, const QJsonObject& o) {
    return DiscoveryConfig{
        s.discoveryPrefix + "/" + component + "/" + node + "/" + object + "/config",
        QJsonDocument(o).toJson(QJsonDocument::Compact)};
  };
  std::vector<DiscoveryConfig> out;
  for (const VolumeEntity& v : Volumes) {
    const ParamCode code = *VolumeCode(v.which);
    const SetRange range = SettableRange(code);
    QJsonObject o = base(v.which, v.name);
    o["command_topic"] = Q(s.prefix + "/" + room + "/set/" + std::to_string(ChannelOf(code)) + "/" +
                           std::to_string(IndexOf(code)));
    // The int filter sends a whole number even when the slider's value arrives as 50.0:
    // {"position": 50}.
    o["command_template"] = "{\"position\": {{ value | int }}}";
    o["state_topic"] = Q(ParamTopic(s.prefix, room, code));
    o["value_template"] = "{{ value_json.position }}";
    o["min"] = range.min;
    o["max"] = range.max;
    o["step"] = 1;
    o["mode"] = "slider";
    out.push_back(config("number", v.which, o));
  }
  {
    QJsonObject o = base("scene", "Scene");
    o["command_topic"] = Q(s.prefix + "/" + room + "/set/" + std::to_string(ChannelOf(SceneCode)) +
                           "/" + std::to_string(IndexOf(SceneCode)));
    // The reverse of the value template below: Disco is position 1 and anything else is 0, just as
    // any position but 1 shows as Sing. The words must stay the same in both templates and in the
    // options.
    o["command_template"] = "{\"position\": {{ 1 if value == 'Disco' else 0 }}}";
    o["state_topic"] = Q(ParamTopic(s.prefix, room, SceneCode));
    o["value_template"] = "{{ 'Disco' if value_json.position == 1 else 'Sing' }}";
    o["options"] = QJsonArray{"Sing", "Disco"};
    out.push_back(config("select", "scene", o));
  }
  {
    QJsonObject o = base("preset", "Preset");
    o["command_topic"] = Q(s.prefix + "/" + room + "/recall");
    o["command_template"] = "{\"slot\": {{ value | int }}}";
    o["state_topic"] = Q(StateTopic(s.prefix, room));
    o["value_template"] = "{{ value_json.slot }}";
    QJsonArray options;
    // The options are text from "1" up to SlotCount, because a select compares the rendered slot
    // with them as strings.
    for (int slot = 1; slot <= SlotCount; ++slot) options.append(QString::number(slot));
    o["options"] = options;
    out.push_back(config("select", "preset", o));
  }
  return out;
}

}  // namespace qv::service
