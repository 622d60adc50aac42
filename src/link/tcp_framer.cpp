#include "link/tcp_framer.h"

#include <algorithm>

#include "link/wire_protocol.h"

namespace qv {

void TcpFramer::Feed(std::span<const std::uint8_t> bytes) {
  pending_.insert(pending_.end(), bytes.begin(), bytes.end());
  if (delivering_) return;  // the outer call hands the frames on in order
  delivering_ = true;
  Deliver();
  // The framed and dropped bytes go in one move, so each byte is moved at most once.
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(start_));
  start_ = 0;
  delivering_ = false;
}

void TcpFramer::Deliver() {
  while (true) {
    // pending_ may grow (or be emptied by Reset) inside OnFrame: read its size afresh each time.
    while (pending_.size() - start_ >= 2 && pending_[start_ + 1] != TagByte) {
      ++start_;
      ++dropped_;
    }
    if (pending_.size() - start_ < 3) return;
    const std::size_t length = pending_[start_ + 2] + 3u;
    if (pending_.size() - start_ < length) return;
    // The handler gets a copy: bytes it feeds may move pending_.
    const auto from = pending_.begin() + static_cast<std::ptrdiff_t>(start_);
    std::copy(from, from + static_cast<std::ptrdiff_t>(length), frame_.begin());
    start_ += length;
    if (OnFrame) OnFrame(std::span<const std::uint8_t>(frame_.data(), length));
  }
}

void TcpFramer::Reset() {
  dropped_ += PendingBytes();
  pending_.clear();
  start_ = 0;
}

}  // namespace qv
