/*
 * Builds the venue's configuration from the text of rooms.ini in one pass over its entries,
 * followed by two later steps. Service keys and rooms are taken at once, while group and broker
 * lines are set aside until the rooms and the venue name are final. Errors are gathered beside the
 * configuration instead of ending the parse, so a caller gets both and has to look at the errors
 * itself.
 */
#include "service/service_config.h"

#include <algorithm>

#include "service/ini_text.h"

namespace qv::service {
namespace {

constexpr std::size_t MaxNameLength = 64;

// Items left empty by Trim are dropped, so "a,,b," gives a and b. The loop runs while start equals
// the size too, which makes an empty text one empty item and so an empty list.
std::vector<std::string> SplitComma(std::string_view text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find(',', start), text.size());
    std::string item = Trim(text.substr(start, end - start));
    if (!item.empty()) out.push_back(std::move(item));
    start = end + 1;
  }
  return out;
}

}  // namespace

bool IsValidName(std::string_view name) {
  return !name.empty() && name.size() <= MaxNameLength &&
         std::all_of(name.begin(), name.end(), [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '_' || c == '-' || c == '.';
         });
}

const RoomEntry* ServiceConfig::FindRoom(std::string_view name) const {
  for (const RoomEntry& r : rooms)
    if (r.name == name) return &r;
  return nullptr;
}

// The pointer leads into rooms and is good only until that vector grows. The group step may write
// through it because no room is added by then.
RoomEntry* ServiceConfig::FindRoom(std::string_view name) {
  for (RoomEntry& r : rooms)
    if (r.name == name) return &r;
  return nullptr;
}

std::optional<ListenAddress> ParseListenAddress(std::string_view text) {
  ListenAddress a;
  std::string_view port = text;
  if (text.starts_with('[')) {
    const std::size_t close = text.find("]:");
    // A closing bracket before position 2 means an empty host, as in "[]:8750". Since "]:" is
    // searched for, a bracketed host without a port is refused as well.
    if (close == std::string_view::npos || close < 2) return std::nullopt;
    a.host = std::string(text.substr(1, close - 1));
    port = text.substr(close + 2);
  } else if (const std::size_t colon = text.rfind(':'); colon != std::string_view::npos) {
    a.host = std::string(text.substr(0, colon));
    port = text.substr(colon + 1);
    // ":8750" is refused for its empty host; a bare "8750" never gets here and keeps the default
    // host.
    if (a.host.empty() || a.host.find(':') != std::string::npos) return std::nullopt;
  }
  // Port 0 is accepted here, unlike in a device address.
  const std::optional<long> p = ParseDecimal(port, 0, 65535);
  if (!p) return std::nullopt;
  a.port = static_cast<int>(*p);
  return a;
}

ConfigParse ParseServiceConfig(std::string_view text) {
  ConfigParse out;
  const IniText ini = ParseIni(text);
  out.errors = ini.errors;
  ServiceConfig& c = out.config;
  const auto fail = [&](const IniEntry& e, const std::string& why) {
    out.errors.push_back("line " + std::to_string(e.line) + ": " + why);
  };
  // These point into ini.entries, which stays unchanged until the function returns.
  std::vector<const IniEntry*> groupLines;
  std::vector<const IniEntry*> mqttLines;
  for (const IniEntry& e : ini.entries) {
    if (e.section == "service") {
      if (e.key == "listen") {
        const auto a = ParseListenAddress(e.value);
        if (a)
          c.listen = *a;
        else
          fail(e, "listen wants HOST:PORT, not \"" + e.value + "\"");
      } else if (e.key == "venue") {
        if (IsValidName(e.value))
          c.venue = e.value;
        else
          fail(e, "bad venue name");
      } else if (e.key == "certificate") {
        c.certificateFile = e.value;
      } else if (e.key == "key") {
        c.keyFile = e.value;
      }
    } else if (e.section == "rooms") {
      if (!IsValidName(e.key)) {
        fail(e, "bad room name \"" + e.key + "\"");
        continue;
      }
      // The first line accepted for a name wins. A line refused for its address adds no room, so a
      // later line may still use that name.
      if (c.FindRoom(e.key)) {
        fail(e, "room " + e.key + " is named twice");
        continue;
      }
      const AddressParse a = ParseRoomAddress(e.value);
      if (!a.address) {
        fail(e, "room " + e.key + ": " + a.error);
        continue;
      }
      c.rooms.push_back({e.key, *a.address, {}});
    } else if (e.section == "groups") {
      groupLines.push_back(&e);
    } else if (e.section == "mqtt") {
      mqttLines.push_back(&e);
    }
  }
  // Groups last, so that a group may name rooms listed further down.
  for (const IniEntry* e : groupLines) {
    if (!IsValidName(e->key)) {
      fail(*e, "bad group name \"" + e->key + "\"");
      continue;
    }
    if (c.groups.contains(e->key)) {
      fail(*e, "group " + e->key + " is named twice");
      continue;
    }
    // This creates the group even if no member turns out to be known, so a group may end up empty.
    // A second line for it is then still a duplicate.
    std::vector<std::string>& members = c.groups[e->key];
    for (const std::string& room : SplitComma(e->value)) {
      RoomEntry* entry = c.FindRoom(room);
      if (!entry) {
        fail(*e, "group " + e->key + " names the unknown room " + room);
        continue;
      }
      // A room repeated in one group is skipped without an error, which also keeps the group from
      // appearing twice in the room's own list.
      if (std::find(members.begin(), members.end(), room) != members.end()) continue;
      members.push_back(room);
      entry->groups.push_back(e->key);
    }
  }
  // The broker last, as its defaults name the venue.
  if (!mqttLines.empty()) {
    MqttSettings m;
    for (const IniEntry* e : mqttLines) {
      std::string why;
      // A wrong key is reported with its line, but the remaining keys are still read and it does
      // not by itself keep the broker out.
      if (!ReadMqttKey(m, e->key, e->value, why)) fail(*e, why);
    }
    std::vector<std::string> errors = CompleteMqttSettings(m, c.venue);
    // Only errors from the check across keys leave mqtt unset. They concern the section as a whole
    // and so carry no line number.
    if (errors.empty()) {
      c.mqtt = std::move(m);
    } else {
      for (std::string& why : errors) out.errors.push_back(std::move(why) + "; no MQTT");
    }
  }
  // True when exactly one of the two is given; neither or both pass.
  if (c.certificateFile.empty() != c.keyFile.empty())
    out.errors.push_back("[service]: TLS needs both certificate= and key=");
  return out;
}

}  // namespace qv::service
