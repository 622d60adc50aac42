#pragma once
// Texts the device holds in its 8-bit code page (GBK: ASCII unchanged, a Chinese character as a
// lead byte 81h..FEh and a trail byte 40h..FEh other than 7Fh), read back as UTF-8.
#include <cstdint>
#include <span>
#include <string>

namespace qv {

// The bytes as UTF-8. Bytes 30..127 stand for themselves; a valid two-byte character becomes
// its UTF-8 form; every other byte (control bytes, a lead byte without its trail, bytes the code
// page does not define) becomes "?", so the text never holds anything the device did not say.
std::string FromCodePage(std::span<const std::uint8_t> bytes);

}  // namespace qv
