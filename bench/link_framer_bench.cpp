// The TCP framer and the serial receiver on big chunks: what one read of a peer that floods the
// line costs. The stream mixes well-formed block replies with noise, as a faulty or hostile peer
// sends it; the time per byte must not grow with the chunk.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "link/serial_receiver.h"
#include "link/tcp_framer.h"
#include "link/wire_protocol.h"

namespace qv {
namespace {

// size bytes: block replies (29 bytes, sync byte first) with runs of random noise between them.
Bytes FloodStream(std::size_t size) {
  std::mt19937 rng(7);
  Bytes out;
  out.reserve(size + 64);
  while (out.size() < size) {
    const std::uint8_t block[29] = {SerialSync, TagByte, 26, CmdRead, 0, RegBlockRead, 3, 16};
    out.insert(out.end(), std::begin(block), std::end(block));
    const std::size_t noise = rng() % 64;
    for (std::size_t i = 0; i < noise; ++i) out.push_back(static_cast<std::uint8_t>(rng()));
  }
  out.resize(size);
  return out;
}

template <class Receiver>
void FeedOneChunk(benchmark::State& state) {
  const Bytes stream = FloodStream(static_cast<std::size_t>(state.range(0)));
  std::size_t frames = 0;
  for (auto _ : state) {
    Receiver rx;
    rx.OnFrame = [&frames](std::span<const std::uint8_t> f) { frames += f.size() > 0; };
    rx.Feed(stream);
    benchmark::DoNotOptimize(frames);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void TcpFramerFeed(benchmark::State& state) { FeedOneChunk<TcpFramer>(state); }
void SerialReceiverFeed(benchmark::State& state) { FeedOneChunk<SerialReceiver>(state); }

BENCHMARK(TcpFramerFeed)->Arg(64 << 10)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(SerialReceiverFeed)
    ->Arg(64 << 10)
    ->Arg(1 << 20)
    ->Arg(16 << 20)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv

BENCHMARK_MAIN();
