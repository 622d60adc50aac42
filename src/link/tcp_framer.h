#pragma once
// Splits the bytes received over TCP into the device's frames.
//
// A frame is one leading byte, the tag 4Bh, the length byte N and N more bytes (N + 3 in all, the
// last one the checksum). A partial frame is kept until the rest arrives; a byte that cannot start
// a frame (the next byte is not the tag) is skipped. A chunk that is exactly one frame comes out
// unchanged.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "platform/transport.h"

namespace qv {

class TcpFramer {
 public:
  void Feed(std::span<const std::uint8_t> bytes);
  void Reset() { pending_.clear(); }
  std::size_t PendingBytes() const { return pending_.size(); }

  // Each complete frame, in order. It may feed the framer again.
  std::function<void(std::span<const std::uint8_t> frame)> OnFrame;

 private:
  std::optional<Bytes> NextFrame();

  Bytes pending_;
  bool delivering_ = false;
};

}  // namespace qv
