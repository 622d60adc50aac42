// quelvox-cli backup against one quelvox-sim holding 1, 10 or 50 processors on 127.0.0.1: the
// wall time of a whole backup run (connect, download and save of every device) and the tool's
// peak resident memory. The work is waiting on the devices, so the devices must overlap: 50 should
// take hardly longer than one.
//
// The programs are taken from the build tree beside this one (tools/cli, tools/sim) unless
// QV_CLI and QV_SIM name them; build quelvox-cli and quelvox-sim first.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../tests/tools/child_processes.h"

namespace {

using qv::clitest::ProgramRun;
using qv::clitest::RunProgram;
using qv::clitest::SimChild;

std::string Program(const char* env, const char* relative) {
  if (const char* v = std::getenv(env); v && *v) return v;
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (self.parent_path().parent_path() / relative).string();
}

// quelvox-sim with n processors on 127.0.0.1.
std::vector<std::string> SimOptions(int n) {
  std::vector<std::string> options;
  for (int i = 0; i < n; ++i) {
    options.push_back("--tcp");
    options.push_back("127.0.0.1:0");
  }
  return options;
}

ProgramRun Backup(const std::vector<std::string>& devices, const std::string& dir) {
  std::vector<std::string> args{Program("QV_CLI", "tools/cli/quelvox-cli"), "backup", "--out", dir};
  for (const std::string& d : devices) {
    args.push_back("--device");
    args.push_back(d);
  }
  return RunProgram(args, "/dev/null", "/dev/null", "/dev/null");
}

void BM_CliBackup(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  SimChild sim(Program("QV_SIM", "tools/sim/quelvox-sim"), SimOptions(n));
  if (!sim.Started()) {
    state.SkipWithError("quelvox-sim did not start (set QV_SIM)");
    return;
  }
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("qv-cli-bench-" + std::to_string(::getpid()));
  long peak = 0;
  for (auto _ : state) {
    std::filesystem::remove_all(dir);
    const ProgramRun r = Backup(sim.Devices(), dir.string());
    if (r.status != 0) {
      state.SkipWithError("a backup failed (set QV_CLI, or see quelvox-cli backup)");
      break;
    }
    peak = std::max(peak, r.maxRssKb);
  }
  std::filesystem::remove_all(dir);
  state.counters["devices"] = n;
  state.counters["peak_rss_kb"] = static_cast<double>(peak);
}

BENCHMARK(BM_CliBackup)
    ->Arg(1)
    ->Arg(10)
    ->Arg(50)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
