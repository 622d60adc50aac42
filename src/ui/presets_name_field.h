#pragma once
// The 16-byte name field of the save command: the slot's name in the program's 8-bit code page
// (GBK, which holds ASCII unchanged and the Chinese characters as two bytes each), blank-padded.
#include <cstddef>
#include <string>
#include <string_view>

namespace qv {

inline constexpr std::size_t NameFieldSize = 16;

// The name, UTF-8, in the 8-bit code page: characters the code page lacks and bytes that are
// not UTF-8 become "?".
std::string ToCodePage(std::string_view utf8);

// The field sent with a save: the first 16 bytes of the name in the code page, padded with
// spaces. A two-byte character that would be cut in half is left out (its place padded), so the
// device never shows half a character.
std::string SlotNameField(std::string_view utf8);

}  // namespace qv
