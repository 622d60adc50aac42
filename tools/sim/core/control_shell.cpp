/*
 * Turns one text line into an action on a simulated processor and returns the answer lines.
 * Execute splits the line at blanks, takes an optional "@N" prefix that picks the processor (0
 * without it), then matches the command name together with its argument count. A line that matches
 * no command here goes to the host's handler, if one is set. Successful answers end in "ok"; a
 * failure ends in an error line, and output gathered before it is kept.
 */
#include "sim/core/control_shell.h"

#include <charconv>
#include <sstream>

namespace qv::sim {

namespace {

// The whole text must parse and lie within lo..hi, both included. out may be changed even when the
// result is false, so callers use it only after success.
bool Number(const std::string& text, long lo, long hi, long& out, int base = 10) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out, base);
  return ec == std::errc() && p == end && out >= lo && out <= hi;
}

std::string RowText(const Image& img, int ch) {
  std::string s = std::to_string(ch) + ":";
  for (std::uint16_t w : img[ch]) s += " " + std::to_string(w);
  return s;
}

}  // namespace

std::vector<std::string> ControlShell::Execute(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  std::vector<std::string> out;
  // Adds the error as the last line and returns a copy of everything gathered so far.
  auto error = [&out](const std::string& why) {
    out.push_back("error: " + why);
    return out;
  };
  if (words.empty()) return error("empty line");

  long p = 0;
  if (words[0].size() > 1 && words[0][0] == '@') {
    if (!Number(words[0].substr(1), 0, static_cast<long>(devices_.size()) - 1, p)) {
      return error("no processor " + words[0].substr(1));
    }
    words.erase(words.begin());
    if (words.empty()) return error("no command");
  }
  Device& dev = *devices_[static_cast<std::size_t>(p)];
  // Bound only after the prefix is erased, since erasing moves the words and would leave an
  // earlier reference on the wrong one.
  const std::string& cmd = words[0];
  const std::size_t argc = words.size() - 1;
  long a = 0, b = 0, c = 0;

  if (cmd == "dump" && argc <= 1) {
    if (argc == 1) {
      if (!Number(words[1], 0, MaxChannel, a)) return error("bad channel");
      out.push_back(RowText(dev.image(), static_cast<int>(a)));
    } else {
      for (int ch = 0; ch < ChannelCount; ++ch) out.push_back(RowText(dev.image(), ch));
    }
  } else if (cmd == "get" && argc == 2) {
    if (!Number(words[1], 0, MaxChannel, a) || !Number(words[2], 0, ImageWidth - 1, b)) {
      return error("bad channel or index");
    }
    out.push_back(
        words[1] + " " + words[2] + " " +
        std::to_string(dev.image()[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)]));
  } else if (cmd == "set" && argc == 3) {
    if (!Number(words[1], 0, MaxChannel, a) || !Number(words[2], 0, ImageWidth - 1, b) ||
        !Number(words[3], 0, 65535, c)) {
      return error("bad channel, index or word");
    }
    dev.SetWord(static_cast<int>(a), static_cast<int>(b), static_cast<std::uint16_t>(c));
  } else if (cmd == "names" && argc == 0) {
    for (int s = 0; s < SlotCount; ++s) out.push_back(std::to_string(s) + ":" + dev.SlotName(s));
  } else if (cmd == "stats" && argc == 0) {
    const Counters& k = dev.counters();
    out.push_back("handled " + std::to_string(k.handled) + " bad " + std::to_string(k.bad) +
                  " refused " + std::to_string(k.refused) + " sent " + std::to_string(k.sent) +
                  " skipped " + std::to_string(dev.SkippedBytes()) + " links " +
                  std::to_string(dev.LinkCount()) + " busy " + (dev.Busy() ? "1" : "0"));
  } else if (cmd == "push" && argc == 1) {
    if (!Number(words[1], 21, 23, a) || !dev.Push(static_cast<int>(a)))
      return error("push wants 21..23");
  } else if (cmd == "garbage" && argc == 1) {
    if (!Number(words[1], 0, 65536, a)) return error("bad count");
    Bytes junk;
    for (long i = 0; i < a; ++i) {
      // The seed lives on between commands, so a second "garbage" gives other bytes, yet a fresh
      // shell repeats the same sequence. The top byte is used because the low bits of such a
      // generator repeat quickly.
      seed_ = seed_ * 1664525u + 1013904223u;
      std::uint8_t byte = static_cast<std::uint8_t>(seed_ >> 24);
      // Garbage must not contain the byte that starts a frame, so SyncByte is replaced by zero.
      junk.push_back(byte == SyncByte ? 0x00 : byte);
    }
    dev.Inject(LinkKind::Serial, junk);
  } else if (cmd == "inject" && argc >= 1) {
    Bytes raw;
    for (std::size_t i = 1; i < words.size(); ++i) {
      // Bytes are hex without a prefix: "1f" gives 31, "0x1f" is refused.
      if (!Number(words[i], 0, 255, a, 16)) return error("bad byte " + words[i]);
      raw.push_back(static_cast<std::uint8_t>(a));
    }
    dev.Inject(LinkKind::Serial, raw);
  } else if (cmd == "noise" && argc == 1) {
    if (!Number(words[1], 0, 1024, a)) return error("bad count");
    dev.SetSerialNoise(static_cast<int>(a));
  } else if (cmd == "quit" && argc == 0) {
    quit_ = true;
  } else {
    std::string why;
    // A false result means the host does not know the command either; a reason in why means it
    // knows the command but refused it.
    if (!host_ || !host_(static_cast<int>(p), words, out, why))
      return error("unknown command: " + line);
    if (!why.empty()) return error(why);
  }
  out.push_back("ok");
  return out;
}

}  // namespace qv::sim
