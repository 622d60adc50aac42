#pragma once
// Reassembles the device's frames from the serial byte stream.
//
// A frame is the sync byte 05h, the tag 4Bh, the length byte N, the command echo (A7h or A0h) and
// N - 1 more bytes ending with the checksum: N + 3 bytes. Bytes may arrive split or joined in any
// way. While hunting, everything up to the next sync byte is skipped; a header with a wrong tag,
// command echo or a zero length is dropped and the hunt goes on from the byte after its sync byte.
// Skipped and dropped bytes are counted.
//
// The work is linear in the bytes fed; the receiver holds at most one unfinished frame between
// calls, so a line full of noise costs neither time beyond its length nor memory.
#include <cstdint>
#include <functional>
#include <span>

#include "platform/transport.h"

namespace qv {

class SerialReceiver {
 public:
  enum State { Hunting = 0, Header = 1, Body = 2 };

  void Feed(std::span<const std::uint8_t> bytes);
  // Forgets a partly received frame (its bytes count as dropped).
  void Reset();
  State RxState() const { return state_; }
  // Bytes skipped while hunting, sync bytes of refused headers and forgotten partial frames.
  std::uint64_t DroppedBytes() const { return dropped_; }

  // Each complete frame, in order. It may feed the receiver again.
  std::function<void(std::span<const std::uint8_t> frame)> OnFrame;

 private:
  void Push(std::uint8_t b);
  void Complete();
  void Clear();

  Bytes input_;  // bytes fed while a frame was being handed on, not yet looked at
  bool feeding_ = false;
  Bytes rxBuffer_;
  State state_ = Hunting;
  int rxNeed_ = 0;
  int rxHave_ = 0;
  std::uint64_t dropped_ = 0;
};

}  // namespace qv
