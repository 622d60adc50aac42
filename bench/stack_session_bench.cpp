// One whole working session (tests/stack/session_scenario.h: connect and download, edits on the
// window, a device preset stored, the processor falling silent and the link dropping it) on the
// in-process processor and the manual clock, timed on the wall clock. The counter sim_s is the
// time the session covers on the link's own clock: the ratio between the two is what running
// the stack in-process gains over waiting the real time on sockets.
#include <benchmark/benchmark.h>

#include "stack/session_scenario.h"

namespace {

void BM_WholeSessionInProcess(benchmark::State& state) {
  std::int64_t simMs = 0;
  for (auto _ : state) {
    qv::test::WindowStack w{qv::test::Line::Tcp, "zh_CN.UTF-8", {}, false};
    const qv::test::SessionResult r = qv::test::RunSession(w);
    if (!r.online || !r.drained || !r.saved || !r.dropped) {
      state.SkipWithError("the session did not run through");
      return;
    }
    simMs = r.endMs;
  }
  state.counters["sim_s"] = static_cast<double>(simMs) / 1000.0;
}
BENCHMARK(BM_WholeSessionInProcess)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
