#pragma once
// What a downloaded device says about itself, as the window's System page shows it.
#include <string>

#include "link/link.h"

namespace qv::cli {

// The two identity words, each as at least four decimal digits, one after the other.
std::string DeviceIdentifier(const Model& model);
// "v" + major + "." + minor.
std::string DeviceVersion(const Model& model);
// The preset slot 0..9 in use and the one recalled at power-up.
int CurrentSlot(const Model& model);
int PowerUpSlot(const Model& model);
// A slot name without its trailing blanks.
std::string SlotName(const Link& link, int slot);

}  // namespace qv::cli
