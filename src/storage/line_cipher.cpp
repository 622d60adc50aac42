/*
 * Turns a text line into hexadecimal digits and back by XOR with a repeating key and one further
 * byte; both directions must be given the same key byte.
 */
#include "storage/line_cipher.h"

namespace qv {
namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string EncipherLine(std::string_view plain, std::uint8_t keyByte) {
  std::string out;
  out.reserve(plain.size() * 2);
  for (std::size_t i = 0; i < plain.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(static_cast<std::uint8_t>(plain[i]) ^
                                                LineCipherKey[i % LineCipherKey.size()] ^ keyByte);
    out.push_back(HexDigits[byte >> 4]);
    out.push_back(HexDigits[byte & 0x0F]);
  }
  return out;
}

std::optional<std::string> DecipherLine(std::string_view stored, std::uint8_t keyByte) {
  std::string out;
  out.reserve(stored.size() / 2);
  // The bound is i + 1 < size() because size() - 1 would wrap around for an empty line.
  for (std::size_t i = 0; i + 1 < stored.size(); i += 2) {
    const int high = HexValue(stored[i]);
    const int low = HexValue(stored[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // Two digits make one byte, so the key position follows half the digit offset: digits 16 and
    // 17 are byte 8 and use key byte 0 again.
    const std::size_t pair = i / 2;
    const auto byte = static_cast<std::uint8_t>(
        (high << 4 | low) ^ LineCipherKey[pair % LineCipherKey.size()] ^ keyByte);
    out.push_back(static_cast<char>(byte));
  }
  return out;
}

}  // namespace qv
