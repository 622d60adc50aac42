#pragma once
// The program's side of the wire, as the tests of the simulator need it: requests built byte by
// byte from the frame layout, and checks on the replies.
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

#include "sim/core/wire.h"

namespace qv::sim::test {

inline constexpr Key TestKey{0x3C, 0xA5, 0x0F, 0x96, 0x71, 0xE2};

inline std::uint8_t Complement(const Bytes& b, std::size_t count) {
  const unsigned sum =
      std::accumulate(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(count), 0u);
  return static_cast<std::uint8_t>(-sum & 0xFF);
}

// A serial/TCP request of length byte n: tail bytes from `tail` (frame byte 8 onwards), checksum
// over the plain bytes, then the key over bytes 4..9.
inline Bytes Request(std::uint8_t cmd, int addr, int value, std::uint8_t n = 27,
                     const Bytes& tail = {}, const Key& key = TestKey) {
  Bytes f(static_cast<std::size_t>(n) + 3, 0);
  f[0] = 0x01;
  f[1] = 0x4B;
  f[2] = n;
  f[3] = cmd;
  f[4] = static_cast<std::uint8_t>(addr >> 8);
  f[5] = static_cast<std::uint8_t>(addr);
  f[6] = static_cast<std::uint8_t>(value >> 8);
  f[7] = static_cast<std::uint8_t>(value);
  for (std::size_t i = 0; i < tail.size() && 8 + i < f.size() - 1; ++i) f[8 + i] = tail[i];
  f.back() = Complement(f, f.size() - 1);
  for (std::size_t i = 0; i < 6; ++i) f[4 + i] ^= key[i];
  return f;
}

inline Bytes Hello(int model = 1, const Key& key = TestKey) {
  Bytes f(30, 0);
  f[0] = 0x01;
  f[1] = 0x4B;
  f[2] = 27;
  f[3] = 0xA9;
  f[5] = 58;
  f[7] = 0x11;
  f[8] = static_cast<std::uint8_t>(model);
  for (std::size_t i = 0; i < 6; ++i) f[9 + i] = key[i];
  f[29] = Complement(f, 29);
  return f;
}

// A USB output report: frame bytes 0..29 (length byte 27), key over bytes 2..7, padded to 64.
inline Bytes UsbRequest(std::uint8_t cmd, int addr, int value, const Key& key = TestKey) {
  Bytes f = Request(cmd, addr, value, 27, {}, Key{});
  for (std::size_t i = 0; i < 6; ++i) f[2 + i] ^= key[i];
  f.resize(64, 0);
  return f;
}

inline Bytes UsbKeyReport(std::uint8_t mask, int model = 1, const Key& key = TestKey) {
  Bytes r(64, 0);
  r[0] = 0x02;
  r[1] = 0x01;
  r[2] = 0x4B;
  r[3] = static_cast<std::uint8_t>(model);
  for (std::size_t i = 0; i < 6; ++i) {
    r[4 + i] = key[i];
    r[10 + i] = static_cast<std::uint8_t>(key[i] ^ mask ^ i);
  }
  return r;
}

// Checks the reply layout: sync, tag, N + 3 bytes, address high byte 0, checksum last.
inline void ExpectReplyLayout(const Bytes& r) {
  ASSERT_GE(r.size(), 9u);
  EXPECT_EQ(r[0], 0x05);
  EXPECT_EQ(r[1], 0x4B);
  EXPECT_EQ(r.size(), static_cast<std::size_t>(r[2]) + 3);
  EXPECT_TRUE(r[3] == 0xA7 || r[3] == 0xA0) << int(r[3]);
  EXPECT_EQ(r[4], 0);
  EXPECT_EQ(r.back(), Complement(r, r.size() - 1));
}

inline int ReplyKind(const Bytes& r) { return r.size() > 5 ? r[5] : -1; }
inline int ReplyValue(const Bytes& r) { return r.size() > 7 ? r[6] * 256 + r[7] : -1; }

}  // namespace qv::sim::test
