#pragma once
// The venue's topics under its prefix P:
//   P/status                       {"state": "online"|"offline"}, retained; the last will
//   P/ROOM/state                   the room's state and facts, retained
//   P/ROOM/param/CH/INDEX          a watched parameter {"position", "word", "text"}, retained
//   P/ROOM/set/CH/INDEX            in: {"position": N} or {"text": "+6dB"}, optional "id"
//   P/ROOM/recall                  in: {"slot": 1..10}, optional "id"
//   P/group/GROUP/set/CH/INDEX     in: the same on each room of a group
//   P/group/GROUP/recall
//   P/ROOM/result                  out: each command's outcome once the device acknowledged it
//   P/group/GROUP/result           out: a group command's outcome for every room
//   P/error                        out: a command whose topic names no room, group or command
// A command topic is read level by level: names as rooms.ini allows them, channel and index as
// plain decimals; anything else (wildcards, empty or extra levels) is no command.
#include <optional>
#include <string>
#include <string_view>

#include "model/param_codes.h"

namespace qv::service {

enum class MqttCommandKind { Set, Recall };

struct MqttCommandTopic {
  MqttCommandKind kind = MqttCommandKind::Set;
  bool group = false;
  std::string name;  // the room's or the group's
  int ch = 0;
  int index = 0;
};

struct MqttTopicParse {
  std::optional<MqttCommandTopic> command;
  std::string error;  // why not, when the topic is under the prefix
};

MqttTopicParse ParseCommandTopic(std::string_view prefix, std::string_view topic);

// The subscriptions that bring the commands above.
inline constexpr const char* CommandPatterns[] = {"/+/set/+/+", "/group/+/set/+/+", "/+/recall",
                                                  "/group/+/recall"};

std::string StatusTopic(const std::string& prefix);
std::string StateTopic(const std::string& prefix, const std::string& room);
std::string ParamTopic(const std::string& prefix, const std::string& room, ParamCode code);
std::string ResultTopic(const std::string& prefix, const std::string& room);
std::string GroupResultTopic(const std::string& prefix, const std::string& group);
std::string ErrorTopic(const std::string& prefix);

}  // namespace qv::service
