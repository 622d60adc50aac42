#pragma once
// The service's log: one line per event, naming the room, with the priority prefix ("<6>") that
// systemd's journal reads from a service's standard error.
#include <functional>
#include <string>
#include <string_view>

namespace qv::service {

enum class LogLevel { Error = 3, Warning = 4, Notice = 5, Info = 6, Debug = 7 };

using LogSink = std::function<void(LogLevel level, const std::string& line)>;

// "<N>text", with line breaks and other control characters of text shown as spaces, so that one
// event is always one line.
std::string JournalLine(LogLevel level, std::string_view text);

}  // namespace qv::service
