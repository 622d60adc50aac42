/*
 * Derives a device's identity, version and preset slots from the system channel's words in a
 * Model, and slot names from a Link. IdentifiedDevices goes the other way, from a backup name to
 * identity words. It accepts a candidate only if the formatting functions used for the identifiers
 * print it back exactly, so a change to either format also changes which names are recognised.
 */
#include "device_facts.h"

#include <cstdio>

namespace qv::cli {
namespace {

constexpr int IdHighWord = 2;
constexpr int IdLowWord = 3;
constexpr int VersionMajorWord = 4;
constexpr int VersionMinorWord = 6;
constexpr int CurrentSlotWord = 14;

constexpr long MaxIdWord = 0xFFFF;

int SystemWord(const Model& m, int index) { return m.Word(MakeCode(ChSystem, index)); }

// The masks keep each word to four digits, so the result has nine characters: 20822 and 1 give
// "5156-0001".
std::string HexIdentifier(int high, int low) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04X-%04X", static_cast<unsigned>(high & 0xFFFF),
                static_cast<unsigned>(low & 0xFFFF));
  return buf;
}

std::string OldIdentifier(int high, int low) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d%04d", high, low);
  return buf;
}

}  // namespace

std::string DeviceIdentifier(const Model& model) {
  return HexIdentifier(SystemWord(model, IdHighWord), SystemWord(model, IdLowWord));
}

std::string OldDeviceIdentifier(const Model& model) {
  return OldIdentifier(SystemWord(model, IdHighWord), SystemWord(model, IdLowWord));
}

std::vector<std::pair<int, int>> IdentifiedDevices(std::string_view name) {
  std::vector<std::pair<int, int>> out;
  const std::string text(name);
  if (text.size() == 9 && text[4] == '-') {
    unsigned high = 0, low = 0;
    char rest = 0;
    // The extra %c must find nothing, which rules out trailing text. Printing back then refuses
    // what sscanf tolerates, such as lower-case digits or leading blanks.
    if (std::sscanf(text.c_str(), "%4X-%4X%c", &high, &low, &rest) == 2 &&
        HexIdentifier(static_cast<int>(high), static_cast<int>(low)) == text)
      out.emplace_back(static_cast<int>(high), static_cast<int>(low));
    return out;
  }
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return out;
  // "208220001" passes at split 4 (2082, 20001) and split 5 (20822, 0001), so both pairs are
  // returned. At split 3 the low part has six digits and is skipped.
  for (std::size_t split = 1; split < text.size() && split <= 5; ++split) {
    const long high = std::stol(text.substr(0, split));
    const std::string lowText = text.substr(split);
    // Checked before stol, which would throw on a number too long for a long.
    if (lowText.size() > 5) continue;
    const long low = std::stol(lowText);
    if (high > MaxIdWord || low > MaxIdWord) continue;
    const int h = static_cast<int>(high), l = static_cast<int>(low);
    if (OldIdentifier(h, l) == text) out.emplace_back(h, l);
  }
  return out;
}

std::string DeviceVersion(const Model& model) {
  return "v" + std::to_string(SystemWord(model, VersionMajorWord)) + "." +
         std::to_string(SystemWord(model, VersionMinorWord));
}

int CurrentSlot(const Model& model) { return SystemWord(model, CurrentSlotWord); }
int PowerUpSlot(const Model& model) { return SystemWord(model, PowerUpSlotWord); }

// A name made only of blanks comes back empty; leading and inner blanks stay.
std::string SlotName(const Link& link, int slot) {
  std::string name = link.ModeName(slot);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

}  // namespace qv::cli
