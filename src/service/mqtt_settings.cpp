/*
 * Reads and checks the broker settings in two stages. ReadMqttKey takes one key and value at a
 * time, judges it alone and stores it; CompleteMqttSettings must run after the last key, as it
 * fills what is still empty from the venue's name and checks the rules that span several keys. The
 * first stage reports one reason per bad line, the second gathers all its complaints in a list.
 */
#include "service/mqtt_settings.h"

#include <algorithm>

#include "service/room_address.h"

namespace qv::service {
namespace {

constexpr std::size_t MaxPrefixBytes = 200;
constexpr std::size_t MaxClientIdBytes = 64;

// Visible ASCII only: blanks, control characters, DEL and bytes above 0x7F fail, whether char is
// signed or not.
bool Printable(char c) { return c > 0x20 && c < 0x7F; }

// Lower case only; nullopt keeps a misspelled word apart from a plain "off".
std::optional<bool> OnOff(const std::string& v) {
  if (v == "on" || v == "true" || v == "yes" || v == "1") return true;
  if (v == "off" || v == "false" || v == "no" || v == "0") return false;
  return std::nullopt;
}

}  // namespace

std::optional<MqttUrl> ParseMqttUrl(std::string_view text) {
  MqttUrl u;
  std::string_view rest;
  if (text.starts_with("mqtt://")) {
    rest = text.substr(7);
  } else if (text.starts_with("mqtts://")) {
    rest = text.substr(8);
    u.tls = true;
    u.port = DefaultMqttsPort;
  } else {
    return std::nullopt;
  }
  // One closing slash is tolerated; a second one stays in the text and fails the checks below.
  if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
  std::string_view port;
  if (rest.starts_with('[')) {
    // Brackets keep an IPv6 address's colons apart from the port's. For "[::1]:8883" close is 4,
    // so the host is "::1" and the rest ":8883"; "[]" has close at 1 and is refused.
    const std::size_t close = rest.find(']');
    if (close == std::string_view::npos || close < 2) return std::nullopt;
    u.host = std::string(rest.substr(1, close - 1));
    const std::string_view after = rest.substr(close + 1);
    if (!after.empty()) {
      if (!after.starts_with(':')) return std::nullopt;
      port = after.substr(1);
      if (port.empty()) return std::nullopt;
    }
    if (!std::all_of(u.host.begin(), u.host.end(), [](char c) {
          return c == ':' || c == '.' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') ||
                 (c >= 'A' && c <= 'F');
        }))
      return std::nullopt;
  } else {
    // Without a colon, find gives npos and substr takes the whole rest as host. A colon with
    // nothing after it is refused rather than read as the default port.
    const std::size_t colon = rest.find(':');
    u.host = std::string(rest.substr(0, colon));
    if (colon != std::string_view::npos) {
      port = rest.substr(colon + 1);
      if (port.empty()) return std::nullopt;
    }
    if (u.host.empty() || !std::all_of(u.host.begin(), u.host.end(), [](char c) {
          return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 c == '-' || c == '.';
        }))
      return std::nullopt;
  }
  if (u.host.empty()) return std::nullopt;
  // An empty port here means none was written, so the port already in the result stays.
  if (!port.empty()) {
    const auto p = ParseDecimal(port, 1, 65535);
    if (!p) return std::nullopt;
    u.port = static_cast<int>(*p);
  }
  return u;
}

// Topics are built by putting "/" and more levels after the prefix, so a slash at either end or a
// doubled one would make an empty level. '+' and '#' are MQTT's wildcards and may not stand in a
// published topic, and brokers keep topics beginning with '$' for themselves.
bool IsValidTopicPrefix(std::string_view prefix) {
  if (prefix.empty() || prefix.size() > MaxPrefixBytes) return false;
  if (prefix.front() == '$' || prefix.front() == '/' || prefix.back() == '/') return false;
  if (prefix.find("//") != std::string_view::npos) return false;
  return std::all_of(prefix.begin(), prefix.end(),
                     [](char c) { return Printable(c) && c != '+' && c != '#'; });
}

bool IsValidClientId(std::string_view id) {
  return !id.empty() && id.size() <= MaxClientIdBytes &&
         std::all_of(id.begin(), id.end(), Printable);
}

bool IsLoopbackHost(std::string_view host) {
  return host == "localhost" || host == "::1" || host.starts_with("127.");
}

// Every check comes before its assignment, so a false return leaves the settings as they were and
// puts the reason in why. A key given twice simply overwrites the earlier value.
bool ReadMqttKey(MqttSettings& s, const std::string& key, const std::string& value,
                 std::string& why) {
  if (key == "url") {
    const auto u = ParseMqttUrl(value);
    if (!u) {
      why = "url wants mqtt://HOST[:PORT] or mqtts://HOST[:PORT], not \"" + value + "\"";
      return false;
    }
    // The four fields change together, so a later url cannot leave the TLS flag or port of an
    // earlier one behind.
    s.url = value;
    s.tls = u->tls;
    s.host = u->host;
    s.port = u->port;
  } else if (key == "client_id") {
    if (!IsValidClientId(value)) {
      why = "client_id is 1..64 printable characters without blanks";
      return false;
    }
    s.clientId = value;
  } else if (key == "username") {
    if (value.empty() || value.size() > 256) {
      why = "bad username";
      return false;
    }
    s.username = value;
  } else if (key == "password") {
    // Never echoed: the line holds a secret.
    why =
        "a password is never kept in rooms.ini: put it in a file of its own (mode 0600) and "
        "name that file with password_file=";
    return false;
  } else if (key == "password_file") {
    // The file keys are stored unread. An empty value is accepted and counts as not given in
    // CompleteMqttSettings.
    s.passwordFile = value;
  } else if (key == "ca_file") {
    s.caFile = value;
  } else if (key == "certificate") {
    s.certificateFile = value;
  } else if (key == "key") {
    s.keyFile = value;
  } else if (key == "prefix") {
    if (!IsValidTopicPrefix(value)) {
      why = "prefix wants topic levels without +, #, blanks or empty levels, not \"" + value + "\"";
      return false;
    }
    s.prefix = value;
  } else if (key == "params") {
    if (value == "default") {
      s.params = WatchedParams::Default;
    } else if (value == "all") {
      s.params = WatchedParams::All;
    } else {
      why = "params is default or all";
      return false;
    }
  } else if (key == "discovery") {
    const auto on = OnOff(value);
    if (!on) {
      why = "discovery is on or off";
      return false;
    }
    s.discovery = *on;
  } else if (key == "discovery_prefix") {
    if (!IsValidTopicPrefix(value)) {
      why = "bad discovery_prefix";
      return false;
    }
    s.discoveryPrefix = value;
  } else if (key == "lang") {
    if (value != "en" && value != "zh") {
      why = "lang is en or zh";
      return false;
    }
    s.lang = value == "zh" ? Lang::Chinese : Lang::English;
  } else {
    // Only the key is named, so the value of a misspelled password line does not end up in the
    // message.
    why = "unknown key " + key;
    return false;
  }
  return true;
}

// An empty list means that none of these checks objected. The defaults are filled in even when
// there are errors.
std::vector<std::string> CompleteMqttSettings(MqttSettings& s, const std::string& venue) {
  std::vector<std::string> errors;
  if (s.host.empty()) errors.push_back("[mqtt]: url= names the broker");
  if (s.prefix.empty()) s.prefix = "quelvox/" + venue;
  if (s.clientId.empty()) s.clientId = "quelvoxd-" + venue;
  if (s.certificateFile.empty() != s.keyFile.empty())
    errors.push_back("[mqtt]: a client certificate needs both certificate= and key=");
  if (!s.tls && (!s.caFile.empty() || !s.certificateFile.empty()))
    errors.push_back("[mqtt]: TLS files need an mqtts:// url");
  if (!s.passwordFile.empty() && s.username.empty())
    errors.push_back("[mqtt]: password_file= needs username=");
  // A password sent in clear across a network is refused; on this machine it stays here.
  if (!s.passwordFile.empty() && !s.tls && !s.host.empty() && !IsLoopbackHost(s.host))
    errors.push_back("[mqtt]: a password goes to " + s.host +
                     " only over TLS: use an mqtts:// url");
  return errors;
}

}  // namespace qv::service
