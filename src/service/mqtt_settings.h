#pragma once
// The [mqtt] section of rooms.ini: the broker a venue joins, how it signs in, where its topics
// live and what it publishes.
//   url=mqtt://HOST[:PORT] or mqtts://HOST[:PORT]  (1883 and 8883 unless given)
//   client_id=ID             the venue's client identifier (quelvoxd-VENUE unless given)
//   username=NAME, password_file=FILE   the password is read from FILE, never from rooms.ini
//   ca_file=FILE, certificate=FILE, key=FILE   TLS: the broker's CA, the client's own pair
//   prefix=TOPIC             quelvox/VENUE unless given
//   params=default|all       the parameters published (volumes, scene, mode, slot; or every one)
//   discovery=on|off, discovery_prefix=TOPIC   Home Assistant's discovery (on, "homeassistant")
//   lang=en|zh               the language of the shown texts
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "service/param_texts.h"

namespace qv::service {

inline constexpr int DefaultMqttPort = 1883;
inline constexpr int DefaultMqttsPort = 8883;

enum class WatchedParams { Default, All };

struct MqttSettings {
  bool tls = false;
  std::string host;
  int port = DefaultMqttPort;
  std::string url;  // as written
  std::string clientId;
  std::string username;
  std::string passwordFile;  // relative names are inside the config folder
  std::string caFile;
  std::string certificateFile;
  std::string keyFile;
  std::string prefix;  // without a trailing "/"
  WatchedParams params = WatchedParams::Default;
  bool discovery = true;
  std::string discoveryPrefix = "homeassistant";
  Lang lang = Lang::English;
  friend bool operator==(const MqttSettings&, const MqttSettings&) = default;
};

struct MqttUrl {
  bool tls = false;
  std::string host;
  int port = DefaultMqttPort;
};

// mqtt://HOST[:PORT], mqtts://HOST[:PORT], [IPv6] in brackets; nothing for any other text.
std::optional<MqttUrl> ParseMqttUrl(std::string_view text);

// A topic prefix the service publishes under: one or more levels of printable characters
// without "+", "#", blanks or empty levels, not starting with "$" or "/".
bool IsValidTopicPrefix(std::string_view prefix);

// A client identifier: 1..64 printable ASCII characters without blanks.
bool IsValidClientId(std::string_view id);

// Reads one [mqtt] key into settings; false with why for a wrong value. Never repeats a value
// that may be secret.
bool ReadMqttKey(MqttSettings& settings, const std::string& key, const std::string& value,
                 std::string& why);

// Defaults that depend on the venue, and the checks across keys; the reasons the bridge cannot
// start with these settings.
std::vector<std::string> CompleteMqttSettings(MqttSettings& settings, const std::string& venue);

// The broker is this machine (a password may travel without TLS).
bool IsLoopbackHost(std::string_view host);

}  // namespace qv::service
