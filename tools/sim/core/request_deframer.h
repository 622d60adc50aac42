#pragma once
// Splits the byte stream of the serial line or a TCP connection into request frames.
//
// A request starts 01h 4Bh N C, where N is 8 or 27 and C a command byte (A0h, A7h, A9h); it is
// N + 3 bytes long with its checksum last. Bytes that cannot start a request are skipped. A
// candidate whose checksum is wrong is reported and the hunt resumes at its second byte, so a
// stray 01h 4Bh in garbage cannot swallow the real frame behind it.
#include <cstdint>

#include "sim/core/wire.h"

namespace qv::sim {

struct DeframeResult {
  enum class Kind { None, Good, Bad } kind = Kind::None;
  Bytes frame;  // Good: descrambled frame; Bad: the candidate as received
};

class RequestDeframer {
 public:
  void Feed(const std::uint8_t* data, std::size_t count);
  // The next request, descrambled with key (key frames travel in clear); None until more bytes.
  DeframeResult Next(const Key& key);
  std::uint64_t SkippedBytes() const { return skipped_; }
  std::size_t Pending() const { return buf_.size() - pos_; }

 private:
  void Skip(std::size_t n);
  Bytes buf_;
  std::size_t pos_ = 0;
  std::uint64_t skipped_ = 0;
};

}  // namespace qv::sim
