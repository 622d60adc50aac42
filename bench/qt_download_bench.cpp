// The full download against quelvox-sim over TCP on 127.0.0.1, on the real clock and transport,
// timed from the connect download's start (link event 4) to the link coming online (event 1) and
// set against its floor: one frame per 20 ms Timer2 tick, 145 block and slot-name requests plus
// ReadDone. The ratio to the floor should stay within 1.1.
//
// The simulator is found through QV_SIM, else beside the build's tools folder.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <chrono>
#include <cstdlib>
#include <string>

#include "../tests/e2e/event_wait.h"
#include "../tests/e2e/sim_process.h"
#include "link/block_transfer.h"
#include "link/link_probe.h"
#include "link/link_ui.h"
#include "native/device_stack.h"
#include "platform/scripted_dialogs.h"
#include "platform/settings.h"

namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr int ConnectMs = 20000;

std::string SimProgram() {
  const char* env = std::getenv("QV_SIM");
  if (env && *env) return env;
  return QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../tools/sim/quelvox-sim")
      .toStdString();
}

// Notes when the status window opens for a connect download and when it closes at the end.
class TimingUi : public qv::NullLinkUi {
 public:
  void StatusWindowChanged(const qv::StatusWindowModel& status) override {
    if (status.visible && !started && status.label.ends_with("Connecting ...")) {
      started = true;
      start = SteadyClock::now();
    } else if (!status.visible && started && !finished) {
      finished = true;
      end = SteadyClock::now();
    }
  }
  void Reset() { started = finished = false; }

  bool started = false;
  bool finished = false;
  SteadyClock::time_point start, end;
};

int DownloadFrames() {
  int frames = 1;  // ReadDone
  for (int blocks : qv::MakeBlockCounts()) frames += blocks + 1;
  return frames;
}

void BM_FullDownloadOverTcp(benchmark::State& state) {
  qv::e2e::SimProcess sim(SimProgram(), {"--tcp", "127.0.0.1:0"});
  if (!sim.Started()) {
    state.SkipWithError("quelvox-sim did not start (set QV_SIM)");
    return;
  }
  TimingUi ui;
  qv::MemorySettings settings;
  settings.Set(qv::setting::LinkGroup, qv::setting::DevicePort, std::to_string(sim.TcpPort()));
  qv::ScriptedDialogs dialogs;
  qv::DeviceStackOptions options;
  options.usb = false;
  options.machineSerialPorts = false;
  qv::DeviceStack stack(ui, settings, &dialogs, options);
  stack.Start();

  const auto online = [&] {
    return Probe(stack.link()).LinkState == qv::LinkState::Online &&
           stack.window().HoldTimer->Enabled();
  };
  double totalSeconds = 0;
  for (auto _ : state) {
    // The first pass connects from off-line mode; each further one presses Connect while online,
    // which says hello and downloads everything again.
    if (online()) stack.controller().LinkBtnClick();
    ui.Reset();
    if (!qv::e2e::WaitUntil([&] { return ui.finished && online(); }, ConnectMs)) {
      state.SkipWithError("the link did not come online");
      return;
    }
    const double seconds = std::chrono::duration<double>(ui.end - ui.start).count();
    state.SetIterationTime(seconds);
    totalSeconds += seconds;
  }
  const int frames = DownloadFrames();
  const double floorMs = frames * qv::Timer2Interval;
  const double meanMs = totalSeconds * 1000.0 / static_cast<double>(state.iterations());
  state.counters["frames"] = frames;
  state.counters["floor_ms"] = floorMs;
  state.counters["download_ms"] = meanMs;
  state.counters["ratio"] = meanMs / floorMs;
}
BENCHMARK(BM_FullDownloadOverTcp)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
