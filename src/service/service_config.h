#pragma once
// The venue as DIR/rooms.ini describes it:
//   [service]  listen=HOST:PORT, venue=NAME, certificate=FILE, key=FILE (TLS when both are set)
//   [rooms]    NAME=DEVICE-URL, one per room
//   [groups]   GROUP=ROOM,ROOM,...
//   [mqtt]     the broker the venue joins (see mqtt_settings.h); absent: no MQTT
// A wrong line is reported and left out; the rest of the file still applies.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "service/mqtt_settings.h"
#include "service/room_address.h"

namespace qv::service {

inline constexpr std::string_view DefaultListenHost = "127.0.0.1";
inline constexpr int DefaultListenPort = 8750;

struct ListenAddress {
  std::string host{DefaultListenHost};
  int port = DefaultListenPort;
  friend bool operator==(const ListenAddress&, const ListenAddress&) = default;
};

struct RoomEntry {
  std::string name;
  RoomAddress address;
  std::vector<std::string> groups;  // in the file's order
  friend bool operator==(const RoomEntry&, const RoomEntry&) = default;
};

struct ServiceConfig {
  std::optional<ListenAddress> listen;  // set by the file
  std::string venue = "venue";
  std::string certificateFile;  // relative names are inside the config folder
  std::string keyFile;
  std::vector<RoomEntry> rooms;  // in the file's order
  std::map<std::string, std::vector<std::string>> groups;
  std::optional<MqttSettings> mqtt;  // set when [mqtt] names a broker and its keys agree

  const RoomEntry* FindRoom(std::string_view name) const;
  RoomEntry* FindRoom(std::string_view name);
};

struct ConfigParse {
  ServiceConfig config;
  std::vector<std::string> errors;
};

ConfigParse ParseServiceConfig(std::string_view text);

// HOST:PORT, [IPv6]:PORT or PORT alone (on 127.0.0.1).
std::optional<ListenAddress> ParseListenAddress(std::string_view text);

// Room, group and token names: 1..64 of A-Z a-z 0-9 "_" "-" ".".
bool IsValidName(std::string_view name);

}  // namespace qv::service
