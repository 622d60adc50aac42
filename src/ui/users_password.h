#pragma once
// The administrator password as the device holds it: six decimal digits, the first four as the
// word of System index 35 (0..9999) and the last two as the word of index 36 (0..99).
#include <array>
#include <cstdint>
#include <string>

#include "link/frame_codec.h"
#include "model/param_codes.h"

namespace qv {

inline constexpr int PasswordLength = 6;

// The password the device expects: index 35 as at least four digits, then index 36 mod 100 as
// two ("0042" + "07").
std::string DevicePassword(int first, int last);

// Whether a password edit takes the typed character: digits, backspace and Enter.
bool PasswordKeyAccepted(char32_t ch);

// Six characters, every one a digit.
bool IsSixDigits(const std::string& text);

}  // namespace qv
