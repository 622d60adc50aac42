/*
 * Reads INI text line by line into a flat list of entries, each carrying the section it stood in
 * and its line number. A bad line adds an error and reading goes on, so one pass reports them all.
 */
#include "service/ini_text.h"

namespace qv::service {

// The carriage return is trimmed too, so files with Windows line ends read the same.
std::string Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return std::string(text.substr(first, last - first + 1));
}

IniText ParseIni(std::string_view text) {
  IniText out;
  std::string section;
  int number = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string line = Trim(text.substr(start, end - start));
    start = end + 1;
    ++number;
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      if (line.back() != ']') {
        out.errors.push_back("line " + std::to_string(number) + ": unclosed section name");
        continue;
      }
      // A lone "[" has failed the test for "]" above, so the line has at least two characters and
      // the length cannot wrap. "[]" gives an empty name.
      section = Trim(std::string_view(line).substr(1, line.size() - 2));
      continue;
    }
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) {
      out.errors.push_back("line " + std::to_string(number) + ": no '=' in the line");
      continue;
    }
    // The first "=" splits the line: "a=b=c" is key "a" with value "b=c".
    IniEntry e{section, Trim(std::string_view(line).substr(0, eq)),
               Trim(std::string_view(line).substr(eq + 1)), number};
    if (e.key.empty()) {
      out.errors.push_back("line " + std::to_string(number) + ": empty key");
      continue;
    }
    out.entries.push_back(std::move(e));
  }
  return out;
}

}  // namespace qv::service
