// Feeds arbitrary bytes, cut into arbitrary chunks, to the serial receiver and the TCP framer.
// Every frame they hand on must have the shape of a reply, and how the bytes were cut must not
// change which frames come out.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "link/serial_receiver.h"
#include "link/tcp_framer.h"

namespace {

using Frames = std::vector<std::vector<std::uint8_t>>;

// The first byte of the input chooses the chunk sizes; the rest is the stream.
template <class Receiver>
Frames Receive(std::span<const std::uint8_t> stream, std::uint8_t cutSeed, bool whole) {
  Receiver r;
  Frames frames;
  r.OnFrame = [&frames](std::span<const std::uint8_t> f) {
    frames.emplace_back(f.begin(), f.end());
  };
  if (whole) {
    r.Feed(stream);
    return frames;
  }
  std::size_t at = 0;
  unsigned step = cutSeed | 1u;
  while (at < stream.size()) {
    const std::size_t n = std::min<std::size_t>(1 + step % 7, stream.size() - at);
    r.Feed(stream.subspan(at, n));
    at += n;
    step = step * 37 + 11;
  }
  return frames;
}

void CheckReplyShape(const Frames& frames, bool serial) {
  for (const auto& f : frames) {
    if (f.size() < 3 || f[1] != 0x4B || f.size() != f[2] + 3u) __builtin_trap();
    if (serial && (f[0] != 0x05 || (f[3] != 0xA7 && f[3] != 0xA0))) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::span<const std::uint8_t> stream(data + 1, size - 1);

  const Frames serialWhole = Receive<qv::SerialReceiver>(stream, data[0], true);
  const Frames serialCut = Receive<qv::SerialReceiver>(stream, data[0], false);
  CheckReplyShape(serialWhole, true);
  if (serialWhole != serialCut) __builtin_trap();

  const Frames tcpWhole = Receive<qv::TcpFramer>(stream, data[0], true);
  const Frames tcpCut = Receive<qv::TcpFramer>(stream, data[0], false);
  CheckReplyShape(tcpWhole, false);
  if (tcpWhole != tcpCut) __builtin_trap();
  return 0;
}
