/*
 * Turns a --channel argument into a channel number that has EQ bands, finds the channel whose
 * bands hold that EQ, and loads a text file whole. Parsing needs the argument alone, while the
 * owner is looked up in a device's model and so can be asked for only once there is one.
 */
#include "eq_file_args.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "param_text.h"

namespace qv::cli {

namespace {

std::string Squeezed(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == ' ' || c == '_' || c == '-') continue;
    out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  }
  return out;
}

}  // namespace

std::optional<int> ParseEqChannel(std::string_view text, std::string& why) {
  std::optional<int> channel;
  int n = 0;
  bool digits = !text.empty() && text.size() <= 2;
  for (char c : text) digits = digits && c >= '0' && c <= '9';
  if (digits) {
    for (char c : text) n = n * 10 + (c - '0');
    channel = n;
  } else {
    const std::string want = Squeezed(text);
    for (int c = 0; c <= MaxChannel; ++c) {
      std::string name = Squeezed(ChannelName(c));
      std::string shortName = name;
      // "output CH3" is squeezed to "outputch3"; dropping its first 8 characters leaves "3", which
      // gives "out3".
      if (shortName.rfind("outputch", 0) == 0) shortName = "out" + shortName.substr(8);
      if (want == name || want == shortName) channel = c;
    }
  }
  // The range is tested first because the channel then indexes BandCount: "99" passes the digit
  // test.
  if (!channel || !ValidChannel(*channel) || BandCount[static_cast<std::size_t>(*channel)] == 0) {
    why = "bad --channel '" + std::string(text) +
          "' (a channel with EQ bands: 2..17 or a name such as music, mic1, echo, out3)";
    return std::nullopt;
  }
  return channel;
}

int EqOwner(const Model& model, int channel) {
  return ChannelOf(
      MirrorCode(model, MakeCode(channel, EqStart[static_cast<std::size_t>(channel)]), channel));
}

std::optional<std::string> ReadTextFile(const std::string& path, std::string& why) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    why = "cannot read '" + path + "': " + std::strerror(errno);
    return std::nullopt;
  }
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace qv::cli
