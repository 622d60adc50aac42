#include "device_facts.h"

#include <cstdio>

namespace qv::cli {
namespace {

constexpr int IdHighWord = 2;
constexpr int IdLowWord = 3;
constexpr int VersionMajorWord = 4;
constexpr int VersionMinorWord = 6;
constexpr int PowerUpSlotWord = 12;
constexpr int CurrentSlotWord = 14;

int SystemWord(const Model& m, int index) { return m.Word(MakeCode(ChSystem, index)); }

}  // namespace

std::string DeviceIdentifier(const Model& model) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d%04d", SystemWord(model, IdHighWord),
                SystemWord(model, IdLowWord));
  return buf;
}

std::string DeviceVersion(const Model& model) {
  return "v" + std::to_string(SystemWord(model, VersionMajorWord)) + "." +
         std::to_string(SystemWord(model, VersionMinorWord));
}

int CurrentSlot(const Model& model) { return SystemWord(model, CurrentSlotWord); }
int PowerUpSlot(const Model& model) { return SystemWord(model, PowerUpSlotWord); }

std::string SlotName(const Link& link, int slot) {
  if (slot < 0 || slot >= static_cast<int>(link.ModeNames.size())) return {};
  std::string name = link.ModeNames[static_cast<std::size_t>(slot)];
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

}  // namespace qv::cli
