// quelvox-cli backup against one quelvox-sim holding 1, 10 or 50 processors on 127.0.0.1: the
// wall time of a whole backup run (connect, download and save of every device) and the tool's
// peak resident memory. The work is waiting on the devices, so the devices must overlap: 50 should
// take hardly longer than one.
//
// The programs are taken from the build tree beside this one (tools/cli, tools/sim) unless
// QV_CLI and QV_SIM name them; build quelvox-cli and quelvox-sim first.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string Program(const char* env, const char* relative) {
  if (const char* v = std::getenv(env); v && *v) return v;
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (self.parent_path().parent_path() / relative).string();
}

std::vector<char*> Argv(std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return argv;
}

// quelvox-sim with n processors; their device URLs read from its announcements.
class SimProcesses {
 public:
  explicit SimProcesses(int n) {
    int toChild[2], fromChild[2];
    if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0) return;
    std::vector<std::string> args{Program("QV_SIM", "tools/sim/quelvox-sim")};
    for (int i = 0; i < n; ++i) {
      args.push_back("--tcp");
      args.push_back("127.0.0.1:0");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    std::vector<char*> argv = Argv(args);
    if (posix_spawn(&pid_, args[0].c_str(), &actions, nullptr, argv.data(), environ) != 0)
      pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    in_ = toChild[1];
    out_ = fromChild[0];
    std::string pending;
    while (pid_ > 0 && static_cast<int>(devices.size()) < n) {
      pollfd p{out_, POLLIN, 0};
      if (::poll(&p, 1, 10000) <= 0) break;
      char buf[4096];
      const ssize_t got = ::read(out_, buf, sizeof buf);
      if (got <= 0) break;
      pending.append(buf, static_cast<std::size_t>(got));
      for (std::size_t nl; (nl = pending.find('\n')) != std::string::npos;
           pending.erase(0, nl + 1)) {
        const std::string line = pending.substr(0, nl);
        if (line.rfind("tcp: 127.0.0.1:", 0) == 0)
          devices.push_back("tcp://127.0.0.1:" + line.substr(15));
      }
    }
  }
  ~SimProcesses() {
    if (in_ >= 0) ::close(in_);
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int raw = 0;
      waitpid(pid_, &raw, 0);
    }
    if (out_ >= 0) ::close(out_);
  }
  SimProcesses(const SimProcesses&) = delete;
  SimProcesses& operator=(const SimProcesses&) = delete;

  std::vector<std::string> devices;

 private:
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
};

struct CliRun {
  int status = -1;
  long maxRssKb = 0;
};

CliRun Backup(const std::vector<std::string>& devices, const std::string& dir) {
  std::vector<std::string> args{Program("QV_CLI", "tools/cli/quelvox-cli"), "backup", "--out", dir};
  for (const std::string& d : devices) {
    args.push_back("--device");
    args.push_back(d);
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv = Argv(args);
  CliRun r;
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int raw = 0;
    rusage usage{};
    if (wait4(pid, &raw, 0, &usage) == pid && WIFEXITED(raw)) r.status = WEXITSTATUS(raw);
    r.maxRssKb = usage.ru_maxrss;
  }
  posix_spawn_file_actions_destroy(&actions);
  return r;
}

void BM_CliBackup(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  SimProcesses sim(n);
  if (static_cast<int>(sim.devices.size()) != n) {
    state.SkipWithError("quelvox-sim did not start (set QV_SIM)");
    return;
  }
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("qv-cli-bench-" + std::to_string(::getpid()));
  long peak = 0;
  for (auto _ : state) {
    std::filesystem::remove_all(dir);
    const CliRun r = Backup(sim.devices, dir.string());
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
