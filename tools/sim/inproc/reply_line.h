#pragma once
// One direction of a simulated line: the frames the processor sends, delayed, cut, joined, spoilt
// as the line faults say, and handed to the program by a timer of the clock the program runs on.
// Nothing is ever handed over from inside Send, so the program never sees a reply while it is
// still writing its request.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

#include "platform/timer.h"
#include "sim/core/wire.h"
#include "sim/inproc/line_faults.h"

namespace qv::sim {

class ReplyLine {
 public:
  using Deliver = std::function<void(const Bytes& bytes)>;
  // faults belongs to the processor's owner; the line counts down its repliesLeft.
  ReplyLine(Clock& clock, LineFaults& faults, Deliver deliver);

  // A frame (or raw bytes, when shaped is false: no limit, no garbage, no flip) from the
  // processor.
  void Send(const Bytes& bytes, bool shaped = true);
  // While held nothing is handed over; what is due goes out once released.
  void Hold(bool on);
  // Forgets everything not yet handed over (the connection is gone).
  void Clear();
  std::size_t Waiting() const { return queue_.size(); }
  std::uint64_t Dropped() const { return dropped_; }

 private:
  struct Chunk {
    std::int64_t due;
    std::int64_t joinUntil;  // later frames up to this time join the chunk
    Bytes bytes;
  };
  void Queue(Bytes bytes);
  void Arm();
  void Fire();

  Clock& clock_;
  LineFaults& faults_;
  Deliver deliver_;
  std::unique_ptr<Timer> timer_;
  std::deque<Chunk> queue_;
  bool held_ = false;
  std::uint64_t replies_ = 0;
  std::uint64_t dropped_ = 0;
  std::uint32_t seed_ = 0x9E3779B9u;
};

}  // namespace qv::sim
