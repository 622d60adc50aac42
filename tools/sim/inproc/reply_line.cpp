/*
 * Keeps the processor's bytes in a first-in, first-out queue and hands them over from one timer
 * set for the front chunk. Send applies the faults that spoil or drop a reply, Queue the delay,
 * joining and cutting, and Fire delivers what is due. A change to the queue's front or to the hold
 * is followed by Arm, which sets the timer anew.
 */
#include "sim/inproc/reply_line.h"

#include <algorithm>

namespace qv::sim {

ReplyLine::ReplyLine(Clock& clock, LineFaults& faults, Deliver deliver)
    : clock_(clock), faults_(faults), deliver_(std::move(deliver)), timer_(clock.CreateTimer(1)) {
  timer_->OnTimer = [this] { Fire(); };
}

void ReplyLine::Send(const Bytes& bytes, bool shaped) {
  if (!shaped) {
    Queue(bytes);
    return;
  }
  // A dropped reply returns before replies_ grows, so it does not count towards flipEvery.
  if (faults_.repliesLeft) {
    if (*faults_.repliesLeft <= 0) {
      ++dropped_;
      return;
    }
    faults_.repliesLeft = *faults_.repliesLeft - 1;
  }
  Bytes out;
  for (int i = 0; i < faults_.garbageBefore; ++i) {
    seed_ = seed_ * 1664525u + 1013904223u;
    const auto b = static_cast<std::uint8_t>(seed_ >> 24);
    out.push_back(b == SyncByte ? 0xFA : b);
  }
  // Flipped before it is put behind the garbage, so flipByte counts from the frame's own first
  // byte.
  Bytes frame = bytes;
  ++replies_;
  if (faults_.flipEvery > 0 && replies_ % static_cast<unsigned>(faults_.flipEvery) == 0 &&
      !frame.empty()) {
    const std::size_t at =
        std::min(static_cast<std::size_t>(std::max(faults_.flipByte, 0)), frame.size() - 1);
    frame[at] ^= faults_.flipMask;
  }
  out.insert(out.end(), frame.begin(), frame.end());
  Queue(std::move(out));
}

void ReplyLine::Queue(Bytes bytes) {
  const std::int64_t now = clock_.NowMs();
  if (faults_.joinWindowMs > 0 && !queue_.empty() && queue_.back().joinUntil >= now) {
    // The chunk keeps its due time, so the timer needs no new setting.
    Bytes& last = queue_.back().bytes;
    last.insert(last.end(), bytes.begin(), bytes.end());
    return;
  }
  // Waiting out the join window keeps the chunk open for later frames, and the last chunk's due
  // time keeps the order when the delay is lowered. At time 100 with delay 1, window 20 and an
  // empty queue, due is 120.
  const std::int64_t due =
      std::max<std::int64_t>(now + std::max(faults_.replyDelayMs, faults_.joinWindowMs),
                             queue_.empty() ? 0 : queue_.back().due);
  const std::int64_t joinUntil = faults_.joinWindowMs > 0 ? now + faults_.joinWindowMs : -1;
  if (faults_.splitBytes > 0 && faults_.joinWindowMs <= 0) {
    // With splitBytes 12 a 30-byte reply becomes pieces of 12, 12 and 6.
    const std::size_t piece = static_cast<std::size_t>(faults_.splitBytes);
    std::int64_t at = due;
    for (std::size_t from = 0; from < bytes.size(); from += piece) {
      const auto to =
          bytes.begin() + static_cast<std::ptrdiff_t>(std::min(from + piece, bytes.size()));
      queue_.push_back({at, -1, Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from), to)});
      at += faults_.splitGapMs;
    }
  } else {
    queue_.push_back({due, joinUntil, std::move(bytes)});
  }
  Arm();
}

void ReplyLine::Hold(bool on) {
  held_ = on;
  Arm();
}

void ReplyLine::Clear() {
  queue_.clear();
  Arm();
}

void ReplyLine::Arm() {
  timer_->SetEnabled(false);
  if (held_ || queue_.empty()) return;
  const std::int64_t wait = queue_.front().due - clock_.NowMs();
  // An overdue chunk still waits 1 ms, so delivery comes from the timer and not from inside Send
  // or Hold.
  timer_->SetInterval(static_cast<int>(std::max<std::int64_t>(wait, 1)));
  timer_->SetEnabled(true);
}

void ReplyLine::Fire() {
  timer_->SetEnabled(false);
  // A delivery may make the program write again, and that write may queue or clear chunks.
  while (!held_ && !queue_.empty() && queue_.front().due <= clock_.NowMs()) {
    Bytes bytes = std::move(queue_.front().bytes);
    queue_.pop_front();
    if (deliver_) deliver_(bytes);
  }
  Arm();
}

}  // namespace qv::sim
