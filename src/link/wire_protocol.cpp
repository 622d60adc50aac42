/*
 * Sums bytes into the wire checksum and formats bytes as hex text; HexBytes builds its line
 * through AppendHex.
 */
#include "link/wire_protocol.h"

namespace qv {

std::uint8_t Checksum(std::span<const std::uint8_t> bytes) {
  unsigned sum = 0;
  for (std::uint8_t b : bytes) sum += b;
  // The cast folds 100h to 0: bytes 01h and 4Bh sum to 4Ch and give B4h, while an empty span gives
  // 0.
  return static_cast<std::uint8_t>(0x100 - (sum & 0xFF));
}

void AppendHex(std::string& out, std::uint8_t b) {
  static constexpr char digits[] = "0123456789ABCDEF";
  out += digits[b >> 4];
  out += digits[b & 0x0F];
}

std::string HexLower(std::uint8_t b) {
  static constexpr char digits[] = "0123456789abcdef";
  return {digits[b >> 4], digits[b & 0x0F]};
}

std::string HexBytes(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve(bytes.size() * 3);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) out += ' ';
    AppendHex(out, bytes[i]);
  }
  return out;
}

}  // namespace qv
