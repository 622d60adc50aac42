#pragma once
// The line cipher of the preset files. The constants below are part of the file format: every
// preset file ever written depends on them, so they never change.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

inline constexpr std::array<std::uint8_t, 8> LineCipherKey{0x3A, 0x91, 0x5C, 0xE7,
                                                           0x26, 0xB8, 0x4F, 0xD3};
inline constexpr std::uint8_t LineKeyByte = 0x6B;
inline constexpr std::uint8_t HeaderMask = 0x5E;

// Each byte of the plain line XOR LineCipherKey[i mod 8] XOR keyByte, as two uppercase hex digits.
std::string EncipherLine(std::string_view plain, std::uint8_t keyByte);

// The reverse; a trailing odd digit is ignored. A pair that is not two hex digits gives nullopt.
std::optional<std::string> DecipherLine(std::string_view stored, std::uint8_t keyByte);

}  // namespace qv
