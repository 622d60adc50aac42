/*
 * Builds one journal line per call: Warning with "a", a line break and "b" gives "<4>a b".
 */
#include "service/service_log.h"

namespace qv::service {

std::string JournalLine(LogLevel level, std::string_view text) {
  std::string line = "<" + std::to_string(static_cast<int>(level)) + ">";
  line.reserve(line.size() + text.size());
  // Without the unsigned cast, UTF-8 bytes could count as negative and become spaces.
  for (char c : text) line += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? ' ' : c;
  return line;
}

}  // namespace qv::service
