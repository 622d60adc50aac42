#pragma once
// The link's state opened for tests: the link's own tests and the tests built on a link look at
// and set its state by the system's names, and call its private steps. Program code never
// includes this header.
#include <ostream>

#include "link/link.h"

namespace qv {

struct LinkProbe {
  static LinkFields& Fields(Link& link) { return link; }
  static const LinkFields& Fields(const Link& link) { return link; }

  static void SendFrame(Link& link, std::uint8_t command, int address, int value) {
    link.SendFrame(command, address, value);
  }
  static void SendPayloadFrame(Link& link, std::uint8_t command, int address, std::uint8_t length,
                               const PayloadBytes& payload) {
    link.SendPayloadFrame(command, address, length, payload);
  }
  static void SendLinkCommand(Link& link, std::uint8_t code) { link.SendLinkCommand(code); }
  static void NewScrambleKey(Link& link) { link.NewScrambleKey(); }
  static void SetSaveName(Link& link, const std::string& name) { link.SetSaveName(name); }
  // As the HoldTimer runs it: one entry into the link, its events delivered at the end.
  static void DrainQueue(Link& link) {
    const Link::Entry entry(link);
    link.DrainQueue();
  }
  static void ShowLinkStatus(Link& link, int kind, const std::string& text, int percent) {
    link.ShowLinkStatus(static_cast<StatusKind>(kind), text, percent);
  }
  static void RaiseLinkEvent(Link& link, LinkEvent event) { link.RaiseLinkEvent(event); }
};

// The states and events by their numbers in test messages.
inline std::ostream& operator<<(std::ostream& out, LinkState v) {
  return out << static_cast<int>(v);
}
inline std::ostream& operator<<(std::ostream& out, Transport v) {
  return out << static_cast<int>(v);
}
inline std::ostream& operator<<(std::ostream& out, LinkEvent v) {
  return out << static_cast<int>(v);
}
inline std::ostream& operator<<(std::ostream& out, ReplyState v) {
  return out << static_cast<int>(v);
}

inline LinkFields& Probe(Link& link) { return LinkProbe::Fields(link); }
inline const LinkFields& Probe(const Link& link) { return LinkProbe::Fields(link); }

}  // namespace qv
