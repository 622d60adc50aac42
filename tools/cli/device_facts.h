#pragma once
// What a downloaded device says about itself, as the window's System page shows it.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "link/link.h"

namespace qv::cli {

// The two identity words as the window's device label shows them, four upper-case hexadecimal
// digits each, joined by "-" ("5156-0001"): fixed width, so no two devices share one.
std::string DeviceIdentifier(const Model& model);
// The form older backups were named by: each word as at least four decimal digits, one after
// the other. It is ambiguous (20822/0001 and 2082/20001 are both "208220001").
std::string OldDeviceIdentifier(const Model& model);
// The identity word pairs a backup name can stand for: one for the current form, every split
// that prints back as the name for the old form, none for anything else.
std::vector<std::pair<int, int>> IdentifiedDevices(std::string_view name);
// "v" + major + "." + minor.
std::string DeviceVersion(const Model& model);
// The preset slot 0..9 in use and the one recalled at power-up.
int CurrentSlot(const Model& model);
int PowerUpSlot(const Model& model);
// A slot name without its trailing blanks.
std::string SlotName(const Link& link, int slot);

}  // namespace qv::cli
