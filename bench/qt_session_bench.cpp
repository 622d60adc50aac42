// The working session of tests/stack/session_scenario.h on the real parts: the main window on a
// link stack over TCP on 127.0.0.1 against quelvox-sim, on the real clock, from the start of the
// connect to the dropped link after the simulator has been stopped (SIGSTOP). stack_session_bench
// runs the same session on the in-process processor.
//
// The simulator is found through QV_SIM, else in the build tree.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "../tests/e2e/window_rig.h"
#include "../tests/stack/session_scenario.h"

namespace {

void BM_WholeSessionOnSockets(benchmark::State& state) {
  for (auto _ : state) {
    qv::e2e::SimProcess sim(qv::e2e::SimProgram(), {"--tcp", "127.0.0.1:0"});
    if (!sim.Started()) {
      state.SkipWithError("quelvox-sim did not start (set QV_SIM)");
      return;
    }
    qv::e2e::WindowRig w(sim.TcpPort(), &sim);
    const qv::test::SessionResult r = qv::test::RunSession(w);
    if (!r.online || !r.drained || !r.saved || !r.dropped) {
      state.SkipWithError("the session did not run through");
      return;
    }
  }
}
BENCHMARK(BM_WholeSessionOnSockets)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
