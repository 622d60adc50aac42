/*
 * Turns incoming MQTT topics into commands and builds the topics the service publishes. A command
 * topic loses its prefix, is split at each slash and is then matched by its number of levels and
 * its fixed words, so both have to fit. Nothing is kept between calls, and the builders join their
 * arguments without checking them.
 */
#include "service/mqtt_topics.h"

#include <vector>

#include "service/room_address.h"
#include "service/service_config.h"

namespace qv::service {
namespace {

// Empty levels are kept: "hall//recall" gives three pieces, and an empty text still gives one, so
// the caller may read the first level unchecked.
std::vector<std::string_view> Levels(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  while (true) {
    const std::size_t slash = text.find('/', start);
    out.push_back(text.substr(start, slash - start));
    if (slash == std::string_view::npos) return out;
    start = slash + 1;
  }
}

bool ReadCode(std::string_view ch, std::string_view index, MqttCommandTopic& c) {
  const auto a = ParseDecimal(ch, 0, MaxChannel);
  const auto b = ParseDecimal(index, 0, 255);
  // ParseDecimal accepts leading zeros, so the length limits are what refuse "007" as a channel,
  // while "07" still reads as 7. Nothing is written to c unless both numbers pass.
  if (!a || !b || ch.size() > 2 || index.size() > 3) return false;
  c.ch = static_cast<int>(*a);
  c.index = static_cast<int>(*b);
  return true;
}

}  // namespace

MqttTopicParse ParseCommandTopic(std::string_view prefix, std::string_view topic) {
  MqttTopicParse out;
  // The size test comes first so that the character after the prefix exists. The slash test keeps
  // the prefix "a/b" from matching "a/bc/recall".
  if (topic.size() <= prefix.size() + 1 || !topic.starts_with(prefix) ||
      topic[prefix.size()] != '/') {
    out.error = "not under the prefix";
    return out;
  }
  const std::vector<std::string_view> l = Levels(topic.substr(prefix.size() + 1));
  MqttCommandTopic c;
  std::size_t at = 0;
  // Group commands have one level more than a room's (so a room may even be named "group").
  if (l[0] == "group" && (l.size() == 3 || l.size() == 5)) {
    c.group = true;
    at = 1;
  }
  if (!IsValidName(l[at])) {
    out.error = c.group ? "bad group name" : "bad room name";
    return out;
  }
  c.name = std::string(l[at]);
  // Levels after the name: "hall/set/0/24" and "group/bar/set/0/24" both leave 3, a recall leaves
  // 1.
  const std::size_t rest = l.size() - at - 1;
  if (rest == 1 && l[at + 1] == "recall") {
    c.kind = MqttCommandKind::Recall;
  } else if (rest == 3 && l[at + 1] == "set") {
    c.kind = MqttCommandKind::Set;
    if (!ReadCode(l[at + 2], l[at + 3], c)) {
      out.error = "a parameter is CH 0..17 / INDEX as plain decimals";
      return out;
    }
  } else {
    out.error = "no such command";
    return out;
  }
  out.command = std::move(c);
  return out;
}

std::string StatusTopic(const std::string& prefix) { return prefix + "/status"; }
std::string StateTopic(const std::string& prefix, const std::string& room) {
  return prefix + "/" + room + "/state";
}
std::string ParamTopic(const std::string& prefix, const std::string& room, ParamCode code) {
  return prefix + "/" + room + "/param/" + std::to_string(ChannelOf(code)) + "/" +
         std::to_string(IndexOf(code));
}
std::string ResultTopic(const std::string& prefix, const std::string& room) {
  return prefix + "/" + room + "/result";
}
std::string GroupResultTopic(const std::string& prefix, const std::string& group) {
  return prefix + "/group/" + group + "/result";
}
std::string ErrorTopic(const std::string& prefix) { return prefix + "/error"; }

}  // namespace qv::service
