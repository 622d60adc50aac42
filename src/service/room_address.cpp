/*
 * Reads a device address by its scheme and hands what follows to the TCP or serial reader. Each
 * reader fills a RoomAddress whose port or baud rate keeps its default unless the text gives one,
 * and the first rule broken ends the reading with a reason and no address. The strict number
 * reader used for ports and baud rates also serves other parts of the service.
 */
#include "service/room_address.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace qv::service {
namespace {

constexpr std::string_view TcpScheme = "tcp://";
constexpr std::string_view SerialScheme = "serial://";
constexpr std::string_view BaudQuery = "?baud=";
constexpr std::size_t MaxHostLength = 253;
constexpr std::size_t MaxPathLength = 4096;
constexpr std::array<long, 8> Bauds{4800, 9600, 19200, 38400, 57600, 115200, 230400, 460800};

// The colon is allowed for IPv6 hosts. It can only arrive here from inside brackets, since
// ParseTcp refuses an unbracketed host that still holds one.
bool HostChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-' || c == '_' || c == ':';
}

AddressParse Refuse(std::string why) { return {std::nullopt, std::move(why)}; }

AddressParse ParseTcp(std::string_view text, std::string_view rest) {
  RoomAddress a;
  a.kind = AddressKind::Tcp;
  a.text = std::string(text);
  std::string_view host = rest;
  std::string_view port;
  // For "[::1]:5000" the host is "::1" and the tail ":5000". The tail may be empty, which leaves
  // the default port, but otherwise it has to start with a colon and hold a port.
  if (rest.starts_with('[')) {
    const std::size_t close = rest.find(']');
    if (close == std::string_view::npos) return Refuse("unclosed '[' in the address");
    host = rest.substr(1, close - 1);
    const std::string_view tail = rest.substr(close + 1);
    if (!tail.empty()) {
      if (tail.front() != ':') return Refuse("unexpected text after the address");
      port = tail.substr(1);
      if (port.empty()) return Refuse("empty port");
    }
  } else if (const std::size_t colon = rest.rfind(':'); colon != std::string_view::npos) {
    host = rest.substr(0, colon);
    port = rest.substr(colon + 1);
    if (port.empty()) return Refuse("empty port");
    // The split is at the last colon, so a bare "fe80::1" would become host "fe80:" and port "1".
    // The colon left in the host gives it away.
    if (host.find(':') != std::string_view::npos) return Refuse("an IPv6 address needs [ ]");
  }
  if (host.empty()) return Refuse("no host");
  if (host.size() > MaxHostLength || !std::all_of(host.begin(), host.end(), HostChar))
    return Refuse("bad host name");
  // An empty port here means that none was written, as "HOST:" has already been refused above.
  if (!port.empty()) {
    const std::optional<long> p = ParseDecimal(port, 1, 65535);
    if (!p) return Refuse("bad port (1..65535)");
    a.port = static_cast<int>(*p);
  }
  a.host = std::string(host);
  return {a, {}};
}

AddressParse ParseSerial(std::string_view text, std::string_view rest) {
  RoomAddress a;
  a.kind = AddressKind::Serial;
  a.text = std::string(text);
  std::string_view path = rest;
  if (const std::size_t q = rest.find('?'); q != std::string_view::npos) {
    path = rest.substr(0, q);
    const std::string_view query = rest.substr(q);
    if (!query.starts_with(BaudQuery)) return Refuse("the only option is ?baud=N");
    // The range is only a loose bound; the list of supported rates decides. "?baud=9600" passes,
    // while "?baud=9601" is a good number but not a listed rate.
    const std::optional<long> baud = ParseDecimal(query.substr(BaudQuery.size()), 1, 10000000);
    if (!baud || std::find(Bauds.begin(), Bauds.end(), *baud) == Bauds.end())
      return Refuse("unsupported baud rate");
    a.baud = static_cast<int>(*baud);
  }
  if (!path.starts_with('/') || path.size() > MaxPathLength)
    return Refuse("a serial line is named by its absolute path");
  if (std::any_of(path.begin(), path.end(), [](char c) { return c < 0x20 || c == 0x7F; }))
    return Refuse("control character in the path");
  a.path = std::string(path);
  return {a, {}};
}

}  // namespace

// The whole text has to be the number: "80x" stops from_chars early and is refused. Leading zeros
// are accepted, so "0080" is 80.
std::optional<long> ParseDecimal(std::string_view text, long min, long max) {
  if (text.empty() || text.size() > 12) return std::nullopt;
  long v = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // from_chars reads a minus sign, so without the test for it "-0" would pass as 0 wherever the
  // range includes zero.
  if (ec != std::errc() || ptr != text.data() + text.size() || text.front() == '-' ||
      text.front() == '+' || v < min || v > max)
    return std::nullopt;
  return v;
}

// Schemes are matched exactly, in lower case. "usb" takes no options and relies on the default
// kind of RoomAddress.
AddressParse ParseRoomAddress(std::string_view text) {
  if (text == "usb") {
    RoomAddress a;
    a.text = "usb";
    return {a, {}};
  }
  if (text.starts_with(TcpScheme)) return ParseTcp(text, text.substr(TcpScheme.size()));
  if (text.starts_with(SerialScheme)) return ParseSerial(text, text.substr(SerialScheme.size()));
  return Refuse("a device is tcp://HOST[:PORT], serial:///PATH[?baud=N] or usb");
}

}  // namespace qv::service
