/*
 * Collects received bytes in one buffer and cuts checked frames out of it, with pos_ marking the
 * first byte not yet used. Call Next until it reports None after each Feed, since one chunk may
 * hold several frames.
 */
#include "sim/core/request_deframer.h"

#include <algorithm>

namespace qv::sim {

namespace {

constexpr bool ValidLength(std::uint8_t n) { return n == ShortLength || n == LongLength; }
constexpr bool ValidCommand(std::uint8_t c) { return c == CmdRead || c == CmdWrite || c == CmdKey; }

}  // namespace

void RequestDeframer::Feed(const std::uint8_t* data, std::size_t count) {
  // Used bytes are dropped only when the buffer is used up or over 4096 of them have gathered,
  // which saves moving the rest for each frame.
  if (pos_ > 0 && (pos_ == buf_.size() || pos_ > 4096)) {
    buf_.erase(buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(pos_));
    pos_ = 0;
  }
  buf_.insert(buf_.end(), data, data + count);
}

void RequestDeframer::Skip(std::size_t n) {
  pos_ += n;
  skipped_ += n;
}

DeframeResult RequestDeframer::Next(const Key& key) {
  for (;;) {
    auto start = std::find(buf_.begin() + static_cast<std::ptrdiff_t>(pos_), buf_.end(), StartByte);
    Skip(static_cast<std::size_t>(start - buf_.begin()) - pos_);
    const std::size_t have = buf_.size() - pos_;
    if (have < 2) return {};
    const std::uint8_t* p = buf_.data() + pos_;
    if (p[1] != TagByte || (have >= 3 && !ValidLength(p[2])) ||
        (have >= 4 && !ValidCommand(p[3]))) {
      Skip(1);
      continue;
    }
    if (have < 4) return {};
    const std::size_t total = static_cast<std::size_t>(p[2]) + 3;
    if (have < total) return {};

    DeframeResult r;
    r.frame.assign(p, p + total);
    Bytes plain = r.frame;
    // Works on a copy, so after a wrong checksum the hunt goes on over the bytes as received.
    if (plain[3] != CmdKey) DescrambleStream(plain, key);
    if (Checksum(plain.data(), total - 1) == plain[total - 1]) {
      r.kind = DeframeResult::Kind::Good;
      r.frame = std::move(plain);
      pos_ += total;
    } else {
      r.kind = DeframeResult::Kind::Bad;
      Skip(1);
    }
    return r;
  }
}

}  // namespace qv::sim
