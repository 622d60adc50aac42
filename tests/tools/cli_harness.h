#pragma once
// quelvox-cli and quelvox-sim as child processes for the tool's end-to-end tests, each test in a
// folder of its own.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "child_processes.h"

#ifndef QV_CLI_PATH
#error "QV_CLI_PATH names the quelvox-cli program (set by tools/cli/CMakeLists.txt)"
#endif

namespace qv::clitest {

// The simulator beside the tool in the build tree, unless QV_SIM names one.
inline std::string SimProgram() {
  if (const char* env = std::getenv("QV_SIM"); env && *env) return env;
  return (std::filesystem::path(QV_CLI_PATH).parent_path().parent_path() / "sim" / "quelvox-sim")
      .string();
}

struct CliResult {
  int status = -1;
  std::string out, err;
};

inline std::string Slurp(const std::filesystem::path& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// A fresh folder per test, removed afterwards.
class TempDir {
 public:
  TempDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    path_ = std::filesystem::path(::testing::TempDir()) /
            ("qv-cli-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }
  std::string operator/(const std::string& leaf) const { return (path_ / leaf).string(); }

 private:
  std::filesystem::path path_;
};

// Runs quelvox-cli with args (no shell), its output collected in files of dir. Its standard input
// is the file inPath.
inline CliResult RunCli(const std::vector<std::string>& args, const TempDir& dir,
                        const std::string& inPath = "/dev/null") {
  const std::string out = dir / "cli.out";
  const std::string err = dir / "cli.err";
  std::vector<std::string> all{QV_CLI_PATH};
  all.insert(all.end(), args.begin(), args.end());
  CliResult r;
  r.status = RunProgram(all, inPath, out, err).status;
  r.out = Slurp(out);
  r.err = Slurp(err);
  return r;
}

// quelvox-cli started with args and left running (no shell): its output in files of dir, its
// standard input empty. Signal sends it a signal; Wait collects its end.
class CliChild {
 public:
  CliChild(const std::vector<std::string>& args, const TempDir& dir)
      : out_(dir / "cli.out"), err_(dir / "cli.err") {
    std::vector<std::string> all{QV_CLI_PATH};
    all.insert(all.end(), args.begin(), args.end());
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv = Argv(all);
    if (posix_spawn(&pid_, all[0].c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~CliChild() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      int raw = 0;
      waitpid(pid_, &raw, 0);
    }
  }
  CliChild(const CliChild&) = delete;
  CliChild& operator=(const CliChild&) = delete;

  bool Started() const { return pid_ > 0; }
  void Signal(int signal) const {
    if (pid_ > 0) ::kill(pid_, signal);
  }
  // Its standard error so far.
  std::string Err() const { return Slurp(err_); }
  // Waits for the end (at most a minute, then it is killed and the status is -1).
  CliResult Wait() {
    CliResult r;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (pid_ > 0) {
      int raw = 0;
      const pid_t done = waitpid(pid_, &raw, WNOHANG);
      if (done == pid_) {
        if (WIFEXITED(raw)) r.status = WEXITSTATUS(raw);
        pid_ = -1;
        break;
      }
      if (std::chrono::steady_clock::now() > until) {
        ::kill(pid_, SIGKILL);
        waitpid(pid_, &raw, 0);
        pid_ = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    r.out = Slurp(out_);
    r.err = Slurp(err_);
    return r;
  }

 private:
  std::string out_, err_;
  pid_t pid_ = -1;
};

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// quelvox-sim from the build tree (see SimProgram).
class Sim : public SimChild {
 public:
  explicit Sim(const std::vector<std::string>& options) : SimChild(SimProgram(), options) {}
};

// A distinct word at every index of channels 1..17 a block read carries, so that a word moved to
// the wrong place shows. The scene word stays Sing.
inline bool MarkImage(Sim& sim, int processor, int seed) {
  std::vector<std::string> lines;
  for (int ch = 1; ch < SimChannels; ++ch)
    for (int i = 0; i < 84; ++i)
      lines.push_back("@" + std::to_string(processor) + " set " + std::to_string(ch) + " " +
                      std::to_string(i) + " " +
                      std::to_string((ch * 1009 + i * 37 + seed * 7919) % 65536));
  lines.push_back("@" + std::to_string(processor) + " set 3 4 0");
  return sim.Control(lines);
}

// A port on 127.0.0.1 where nothing listens (bound once by the system's choice, then freed).
inline int DeadPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  int port = 0;
  if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  if (fd >= 0) ::close(fd);
  return port;
}

}  // namespace qv::clitest
