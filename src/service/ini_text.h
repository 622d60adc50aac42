#pragma once
// A small INI reader for the service's own files: "[section]" lines, "key=value" lines, and
// comments starting with ";" or "#". Keys and values are trimmed; nothing is unquoted or split,
// so a value keeps its commas and colons as written.
#include <string>
#include <string_view>
#include <vector>

namespace qv::service {

struct IniEntry {
  std::string section;
  std::string key;
  std::string value;
  int line = 0;  // 1-based, for messages
};

struct IniText {
  std::vector<IniEntry> entries;
  std::vector<std::string> errors;  // "line N: why"
};

IniText ParseIni(std::string_view text);

std::string Trim(std::string_view text);

}  // namespace qv::service
