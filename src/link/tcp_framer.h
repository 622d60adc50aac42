#pragma once
// Splits the bytes received over TCP into the device's frames.
//
// A frame is one leading byte, the tag 4Bh, the length byte N and N more bytes (N + 3 in all, the
// last one the checksum). A partial frame is kept until the rest arrives; a byte that cannot start
// a frame (the next byte is not the tag) is dropped and counted. A chunk that is exactly one frame
// comes out unchanged.
//
// The work is linear in the bytes fed, however they are cut, and between calls the framer holds at
// most one unfinished frame (MaxFrameBytes - 1 bytes): a peer that floods the line costs time in
// proportion to what it sends and no memory beyond the chunk being framed.
#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "platform/transport.h"

namespace qv {

class TcpFramer {
 public:
  // The longest frame: lead, tag, length 255 and 255 more bytes.
  static constexpr std::size_t MaxFrameBytes = 258;

  void Feed(std::span<const std::uint8_t> bytes);
  // Forgets an unfinished frame (counted as dropped).
  void Reset();
  std::size_t PendingBytes() const { return pending_.size() - start_; }
  // Bytes skipped because they could not begin a frame, and unfinished frames forgotten by Reset.
  std::uint64_t DroppedBytes() const { return dropped_; }

  // Each complete frame, in order. It may feed the framer again.
  std::function<void(std::span<const std::uint8_t> frame)> OnFrame;

 private:
  void Deliver();

  Bytes pending_;
  std::size_t start_ = 0;  // the first byte of pending_ not yet framed or dropped
  std::array<std::uint8_t, MaxFrameBytes> frame_{};
  std::uint64_t dropped_ = 0;
  bool delivering_ = false;
};

}  // namespace qv
