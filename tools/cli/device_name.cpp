/*
 * Parses device names given as URLs into DeviceName, and supplies the number parser the other
 * argument code shares. ParseDeviceName picks the form by its prefix and hands the remainder to
 * ParseTcp or ParseSerial. Each starts from the default port or baud rate and overwrites it only
 * when the text gives one. Nothing is opened or resolved here: a result with dev set means the
 * text is well formed, and otherwise error holds the reason.
 */
#include "device_name.h"

#include <algorithm>
#include <charconv>

#include "native/serial_port.h"

namespace qv::cli {
namespace {

constexpr std::string_view TcpScheme = "tcp://";
constexpr std::string_view SerialScheme = "serial://";
constexpr std::string_view BaudQuery = "baud=";
constexpr std::size_t MaxHostLength = 253;
constexpr std::size_t MaxPathLength = 4096;

bool HostChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-' || c == '_';
}

// Dots are allowed for an IPv4 tail inside an IPv6 address.
bool Ipv6Char(char c) {
  return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || (c >= '0' && c <= '9') || c == ':' ||
         c == '.';
}

DeviceNameParse Refuse(std::string why) { return {std::nullopt, std::move(why)}; }

DeviceNameParse ParseTcp(std::string_view text, std::string_view rest) {
  DeviceName dev;
  dev.kind = DeviceKind::Tcp;
  dev.text = std::string(text);
  std::string_view host;
  std::string_view port;
  // Brackets are needed because an IPv6 address has colons of its own. Without them the first
  // colon ends the host, so "fe80::1" is read as host "fe80" with the bad port ":1".
  if (rest.starts_with('[')) {
    const std::size_t close = rest.find(']');
    if (close == std::string_view::npos) return Refuse("unclosed '[' in the address");
    host = rest.substr(1, close - 1);
    if (host.empty() || !std::all_of(host.begin(), host.end(), Ipv6Char))
      return Refuse("bad IPv6 address");
    rest.remove_prefix(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return Refuse("unexpected text after the address");
      port = rest.substr(1);
      if (port.empty()) return Refuse("empty port");
    }
  } else {
    const std::size_t colon = rest.find(':');
    // Without a colon, substr(0, npos) takes the whole remainder as the host.
    host = rest.substr(0, colon);
    if (colon != std::string_view::npos) {
      port = rest.substr(colon + 1);
      if (port.empty()) return Refuse("empty port");
    }
    if (host.empty()) return Refuse("no host");
    if (host.size() > MaxHostLength || !std::all_of(host.begin(), host.end(), HostChar))
      return Refuse("bad host name");
  }
  if (!port.empty()) {
    const std::optional<long> p = ParseWholeNumber(port, 1, 65535);
    if (!p || port.starts_with("0x")) return Refuse("bad port (1..65535)");
    dev.port = static_cast<int>(*p);
  }
  dev.host = std::string(host);
  return {dev, {}};
}

DeviceNameParse ParseSerial(std::string_view text, std::string_view rest) {
  DeviceName dev;
  dev.kind = DeviceKind::Serial;
  dev.text = std::string(text);
  const std::size_t query = rest.find('?');
  const std::string_view path = rest.substr(0, query);
  if (!path.starts_with('/')) return Refuse("the serial port must be an absolute device path");
  if (path.size() > MaxPathLength) return Refuse("the serial port path is too long");
  if (std::any_of(path.begin(), path.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
    return Refuse("control character in the serial port path");
  if (query != std::string_view::npos) {
    const std::string_view q = rest.substr(query + 1);
    if (!q.starts_with(BaudQuery)) return Refuse("the only serial option is baud=N");
    const std::optional<long> baud = ParseWholeNumber(q.substr(BaudQuery.size()), 1, 1000000);
    // The number must also be a rate in SerialRates, and the message lists those rates.
    if (!baud || std::find(SerialRates.begin(), SerialRates.end(), *baud) == SerialRates.end()) {
      std::string rates;
      for (int r : SerialRates) rates += (rates.empty() ? "" : ", ") + std::to_string(r);
      return Refuse("bad baud rate (one of " + rates + ")");
    }
    dev.baud = static_cast<int>(*baud);
  }
  dev.path = std::string(path);
  return {dev, {}};
}

}  // namespace

std::string DeviceName::Key() const {
  switch (kind) {
    case DeviceKind::Tcp: {
      std::string h = host;
      std::transform(h.begin(), h.end(), h.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      return "tcp " + h + " " + std::to_string(port);
    }
    case DeviceKind::Serial:
      return "serial " + path;
    case DeviceKind::Usb:
      return "usb";
  }
  return {};
}

DeviceNameParse ParseDeviceName(std::string_view text) {
  if (text == "usb") {
    DeviceName dev;
    dev.kind = DeviceKind::Usb;
    dev.text = "usb";
    return {dev, {}};
  }
  if (text.starts_with(TcpScheme)) return ParseTcp(text, text.substr(TcpScheme.size()));
  if (text.starts_with(SerialScheme)) return ParseSerial(text, text.substr(SerialScheme.size()));
  return Refuse("a device is tcp://HOST[:PORT], serial:///PATH[?baud=N] or usb");
}

std::optional<long> ParseWholeNumber(std::string_view text, long min, long max) {
  int base = 10;
  if (text.starts_with("0x") || text.starts_with("0X")) {
    text.remove_prefix(2);
    base = 16;
  }
  // Refuses a bare "0x" and makes the front() calls below valid.
  if (text.empty() || text.size() > 12) return std::nullopt;
  long v = 0;
  const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v, base);
  // from_chars stops at the first character it can't use, so p must reach the end: "12x" is
  // refused. It also accepts a minus sign, which has to be refused separately.
  if (ec != std::errc() || p != text.data() + text.size() || text.front() == '-' ||
      text.front() == '+')
    return std::nullopt;
  if (v < min || v > max) return std::nullopt;
  return v;
}

}  // namespace qv::cli
