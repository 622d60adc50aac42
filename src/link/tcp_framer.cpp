#include "link/tcp_framer.h"

#include "link/wire_protocol.h"

namespace qv {

std::optional<Bytes> TcpFramer::NextFrame() {
  std::size_t pos = 0;
  while (pending_.size() - pos >= 2 && pending_[pos + 1] != TagByte) ++pos;
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(pos));
  if (pending_.size() < 3) return std::nullopt;
  const std::size_t length = pending_[2] + 3u;
  if (pending_.size() < length) return std::nullopt;
  Bytes frame(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(length));
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(length));
  return frame;
}

void TcpFramer::Feed(std::span<const std::uint8_t> bytes) {
  pending_.insert(pending_.end(), bytes.begin(), bytes.end());
  if (delivering_) return;  // the outer call hands the frames on in order
  delivering_ = true;
  while (auto frame = NextFrame())
    if (OnFrame) OnFrame(*frame);
  delivering_ = false;
}

}  // namespace qv
