// One whole working session (tests/stack/session_scenario.h: online after the download, edits on
// the window, a device preset stored, the processor falling silent and the link dropping it) on
// the in-process processor and the manual clock. The counter link_s is the time the session
// covers on the link's own clock; qt_session_bench runs the same session on sockets and the real
// clock, where it takes about that long.
#include <benchmark/benchmark.h>

#include "stack/session_scenario.h"
#include "stack/stack_rig.h"

namespace {

void BM_WholeSessionInProcess(benchmark::State& state) {
  std::int64_t linkMs = 0;
  for (auto _ : state) {
    qv::test::WindowStack w;
    const qv::test::SessionResult r = qv::test::RunSession(w);
    if (!r.online || !r.drained || !r.saved || !r.dropped) {
      state.SkipWithError("the session did not run through");
      return;
    }
    linkMs = w.clock.NowMs();
  }
  state.counters["link_s"] = static_cast<double>(linkMs) / 1000.0;
}
BENCHMARK(BM_WholeSessionInProcess)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
