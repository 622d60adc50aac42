/*
 * Lists serial ports and network hardware addresses. Port names come from Qt and are extended from
 * the settings; addresses come from small text files in one folder per interface. The file helpers
 * report trouble as an empty string or -1 instead of throwing, so an unreadable interface is
 * skipped or sorted without stopping the scan. QtSystemInfo keeps a reference to the settings,
 * which must outlive it.
 */
#include "native/system_info.h"

#include <QSerialPortInfo>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <utility>

namespace qv {
namespace {

constexpr unsigned long IffLoopback = 0x8;     // IFF_LOOPBACK in an interface's flags
constexpr unsigned long ArphrdLoopback = 772;  // ARPHRD_LOOPBACK as an interface's type
constexpr std::size_t MaxAttributeSize = 256;

std::string Trim(const std::string& text) {
  const auto isBlank = [](unsigned char c) { return std::isspace(c) != 0; };
  auto begin = std::find_if_not(text.begin(), text.end(), isBlank);
  // The backward search stops at begin, so a text of blanks alone gives an empty string instead of
  // crossed iterators.
  auto end = std::find_if_not(text.rbegin(), std::string::const_reverse_iterator(begin), isBlank);
  return std::string(begin, end.base());
}

std::string ReadAttribute(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) return {};
  std::string text(MaxAttributeSize, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A file shorter than the buffer ends the read early, and gcount tells how much arrived. Cutting
  // to it removes the zero padding.
  text.resize(static_cast<std::size_t>(std::max<std::streamsize>(0, in.gcount())));
  return Trim(text);
}

// A number as sysfs writes it: decimal, or hexadecimal after "0x". -1 when unreadable.
long long ParseNumber(const std::string& text) {
  int base = 10;
  std::string_view digits = text;
  // from_chars does not accept the "0x" itself, so it is cut off: "0x1003" is read as 1003 in base
  // 16, which is 4099.
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    base = 16;
    digits.remove_prefix(2);
  }
  long long value = -1;
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  // The whole text must be a number: "12ab" stops at the "a" and gives -1, not 12.
  if (error != std::errc() || end != digits.data() + digits.size()) return -1;
  return value;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::vector<std::string> CombineSerialPortNames(std::vector<std::string> machinePorts,
                                                const Settings& settings) {
  const std::string extra = settings.Get(setting::LinkGroup, setting::SerialPorts, "");
  std::size_t start = 0;
  // A start equal to the size is allowed and yields an empty last entry, as after "a;", which is
  // skipped. The search covers names added in earlier rounds, so a name repeated in the setting is
  // added once.
  while (start <= extra.size()) {
    std::size_t end = extra.find(';', start);
    if (end == std::string::npos) end = extra.size();
    std::string name = Trim(extra.substr(start, end - start));
    if (!name.empty() &&
        std::find(machinePorts.begin(), machinePorts.end(), name) == machinePorts.end()) {
      machinePorts.push_back(std::move(name));
    }
    start = end + 1;
  }
  return machinePorts;
}

std::string AdapterAddressText(const std::string& sysfsAddress) {
  const std::string text = Trim(sysfsAddress);
  // "xx:xx:xx:xx:xx:xx"
  if (text.size() != 17) return {};
  std::string hex;
  bool anyNonZero = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Positions 2, 5, 8, 11 and 14 must hold colons; the other 12 hold the digits.
    if (i % 3 == 2) {
      if (text[i] != ':') return {};
      continue;
    }
    const int digit = HexDigit(text[i]);
    if (digit < 0) return {};
    anyNonZero = anyNonZero || digit != 0;
    hex.push_back("0123456789ABCDEF"[digit]);
  }
  return anyNonZero ? hex : std::string();
}

std::string ReadAdapterAddresses(const std::string& netClassDir) {
  std::vector<std::pair<long long, std::string>> found;  // (interface index, address)
  std::error_code error;
  for (std::filesystem::directory_iterator it(netClassDir, error), end; !error && it != end;
       it.increment(error)) {
    const std::filesystem::path dir = it->path();
    const long long flags = ParseNumber(ReadAttribute(dir / "flags"));
    const long long type = ParseNumber(ReadAttribute(dir / "type"));
    // The sign is checked first because -1, for unreadable flags, has each bit set and would pass
    // for loopback. Flags of 0x49 contain 0x8 and are skipped; 0x1003 does not.
    if ((flags >= 0 && (static_cast<unsigned long>(flags) & IffLoopback) != 0) ||
        type == static_cast<long long>(ArphrdLoopback)) {
      continue;
    }
    std::string address = AdapterAddressText(ReadAttribute(dir / "address"));
    if (address.empty()) continue;
    found.emplace_back(ParseNumber(ReadAttribute(dir / "ifindex")), std::move(address));
  }
  // Folder order is unspecified, so sorting makes the joined text repeatable. An unreadable index
  // counts as -1 and comes first; equal indexes are ordered by address.
  std::sort(found.begin(), found.end());
  std::string joined;
  for (const auto& entry : found) {
    if (!joined.empty()) joined += ';';
    joined += entry.second;
  }
  return joined;
}

QtSystemInfo::QtSystemInfo(const Settings& settings, std::string netClassDir)
    : settings_(settings), netClassDir_(std::move(netClassDir)) {}

std::vector<std::string> QtSystemInfo::SerialPortNames() {
  std::vector<std::string> names;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    names.push_back(info.portName().toStdString());
  }
  return CombineSerialPortNames(std::move(names), settings_);
}

std::string QtSystemInfo::GetAdapterAddresses() { return ReadAdapterAddresses(netClassDir_); }

}  // namespace qv
