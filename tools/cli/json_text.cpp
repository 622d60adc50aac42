/*
 * Builds the quoted literal byte by byte, choosing an escape for each byte that needs one.
 */
#include "json_text.h"

#include <cstdio>

namespace qv::cli {

std::string JsonString(std::string_view s) {
  std::string out = "\"";
  for (const char c : s) {
    // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and pass the < 0x20 test.
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (u < 0x20 || u == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", u);
      out += buf;
    } else {
      out += c;
    }
  }
  out += '"';
  return out;
}

}  // namespace qv::cli
