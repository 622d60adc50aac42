/*
 * Builds the processor's reply frames, undoes the key on requests and prints bytes for logs. The
 * reply builders start from Frame, which sizes the buffer and fills the first eight bytes, write
 * any payload from byte 8 on, and finish with Seal, which sums what is there into the last byte. A
 * byte changed after Seal would make the checksum wrong.
 */
#include "sim/core/wire.h"

#include <cstdio>

namespace qv::sim {

std::uint8_t Checksum(const std::uint8_t* data, std::size_t count) {
  unsigned sum = 0;
  for (std::size_t i = 0; i < count; ++i) sum += data[i];
  // The outer mask turns 256 into 0 when the sum is already a multiple of 256; bytes 05h 4Bh 06h
  // sum to 56h and give AAh.
  return static_cast<std::uint8_t>((256 - (sum & 0xFF)) & 0xFF);
}

// XOR is its own inverse, so a second call with the same key scrambles the frame again; a frame
// shorter than ten bytes is changed as far as it reaches.
void DescrambleStream(Bytes& frame, const Key& key) {
  for (std::size_t i = 0; i < key.size() && 4 + i < frame.size(); ++i) frame[4 + i] ^= key[i];
}

void DescrambleUsb(Bytes& report, const Key& key) {
  for (std::size_t i = 0; i < key.size() && 2 + i < report.size(); ++i) report[2 + i] ^= key[i];
}

namespace {

// A reply of length byte n: n + 3 bytes, header filled, checksum added by Seal.
Bytes Frame(std::uint8_t n, std::uint8_t echo, int kind, int valueHigh, int valueLow) {
  // n must be at least 6: then the buffer has nine bytes and the checksum falls on byte 8, just
  // behind the value.
  Bytes f(static_cast<std::size_t>(n) + 3, 0);
  f[0] = SyncByte;
  f[1] = TagByte;
  f[2] = n;
  f[3] = echo;
  f[4] = 0;
  f[5] = static_cast<std::uint8_t>(kind);
  f[6] = static_cast<std::uint8_t>(valueHigh);
  f[7] = static_cast<std::uint8_t>(valueLow);
  return f;
}

Bytes Seal(Bytes f) {
  f.back() = Checksum(f.data(), f.size() - 1);
  return f;
}

}  // namespace

Bytes StatusReply(std::uint8_t echo, int status, const std::array<std::uint8_t, 11>& readings,
                  std::uint8_t health) {
  Bytes f = Frame(LongLength, echo, RegStatus, status >> 8, status & 0xFF);
  for (std::size_t i = 0; i < readings.size(); ++i) f[8 + i] = readings[i];
  f[24] = health;
  return Seal(std::move(f));
}

Bytes BlockReply(int channel, int start, const std::array<std::uint16_t, BlockWords>& words) {
  Bytes f = Frame(6 + 2 * BlockWords, CmdRead, RegBlockRead, channel, start);
  for (int j = 0; j < BlockWords; ++j) {
    f[8 + 2 * j] = static_cast<std::uint8_t>(words[j] >> 8);
    f[9 + 2 * j] = static_cast<std::uint8_t>(words[j] & 0xFF);
  }
  return Seal(std::move(f));
}

Bytes EmptyBlockReply(int channel, int start) {
  return Seal(Frame(6, CmdRead, RegBlockRead, channel, start));
}

Bytes NameReply(int slot, const std::string& name16) {
  Bytes f = Frame(LongLength, CmdRead, RegModeName, 0, slot);
  for (int i = 0; i < NameBytes; ++i) {
    f[8 + i] = i < static_cast<int>(name16.size()) ? static_cast<std::uint8_t>(name16[i]) : 0x20;
  }
  return Seal(std::move(f));
}

Bytes DeviceIdReply(std::uint16_t high, std::uint16_t low) {
  // The high word takes the value's place, so 1234h and 5678h travel as 12h 34h 56h 78h in bytes 6
  // to 9.
  Bytes f = Frame(LongLength, CmdRead, RegDeviceId, high >> 8, high & 0xFF);
  f[8] = static_cast<std::uint8_t>(low >> 8);
  f[9] = static_cast<std::uint8_t>(low & 0xFF);
  return Seal(std::move(f));
}

Bytes ValueReply(std::uint8_t echo, int kind, std::uint16_t value) {
  return Seal(Frame(LongLength, echo, kind, value >> 8, value & 0xFF));
}

std::string HexDump(const Bytes& bytes, std::size_t maskFrom, std::size_t maskTo) {
  std::string out;
  out.reserve(bytes.size() * 3);
  char cell[4];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i) out += ' ';
    if (i >= maskFrom && i < maskTo) {
      out += "**";
    } else {
      std::snprintf(cell, sizeof cell, "%02X", bytes[i]);
      out += cell;
    }
  }
  return out;
}

}  // namespace qv::sim
