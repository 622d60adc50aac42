#pragma once
// quelvox-cli and quelvox-sim as child processes for the tool's end-to-end tests. The simulator
// listens on 127.0.0.1 only and announces its ports and pseudo-terminals; its control lines go to
// its standard input. Every wait is bounded.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#ifndef QV_CLI_PATH
#error "QV_CLI_PATH names the quelvox-cli program (set by tools/cli/CMakeLists.txt)"
#endif

extern char** environ;

namespace qv::clitest {

inline constexpr int SimChannels = 18;
inline constexpr int SimWidth = 113;
using SimImage = std::array<std::array<int, SimWidth>, SimChannels>;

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

// Runs quelvox-cli with args (no shell), its output collected in files of dir.
inline CliResult RunCli(const std::vector<std::string>& args, const TempDir& dir) {
  const std::string out = dir / "cli.out";
  const std::string err = dir / "cli.err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<std::string> all{QV_CLI_PATH};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  CliResult r;
  if (posix_spawn(&pid, QV_CLI_PATH, &actions, nullptr, argv.data(), environ) == 0) {
    int raw = 0;
    if (waitpid(pid, &raw, 0) == pid && WIFEXITED(raw)) r.status = WEXITSTATUS(raw);
  }
  posix_spawn_file_actions_destroy(&actions);
  r.out = Slurp(out);
  r.err = Slurp(err);
  return r;
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// quelvox-sim with its control lines on a pipe.
class Sim {
 public:
  explicit Sim(const std::vector<std::string>& options) {
    std::signal(SIGPIPE, SIG_IGN);  // a simulator that died fails the write, not the test program
    int toChild[2], fromChild[2];
    if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    std::vector<std::string> all{SimProgram()};
    all.insert(all.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    const bool spawned =
        posix_spawn(&pid_, all[0].c_str(), &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    in_ = toChild[1];
    out_ = fromChild[0];
    if (!spawned) {
      pid_ = -1;
      return;
    }
    for (const std::string& o : options) {
      if (o != "--tcp" && o != "--pty") continue;
      const std::optional<std::string> line = ReadLine();
      if (!line) return;
      if (line->rfind("tcp: 127.0.0.1:", 0) == 0)
        devices_.push_back("tcp://127.0.0.1:" + line->substr(15));
      else if (line->rfind("serial: ", 0) == 0)
        devices_.push_back("serial://" + line->substr(8));
      else
        return;
    }
    started_ = true;
  }
  ~Sim() {
    if (in_ >= 0) ::close(in_);
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int raw = 0;
      waitpid(pid_, &raw, 0);
    }
    if (out_ >= 0) ::close(out_);
  }
  Sim(const Sim&) = delete;
  Sim& operator=(const Sim&) = delete;

  bool Started() const { return started_; }
  // The device URLs in the order announced.
  const std::string& Device(std::size_t i) const { return devices_.at(i); }

  // Sends the lines at once; true when every one was answered "ok". answers collects the lines.
  bool Control(const std::vector<std::string>& lines, std::vector<std::string>* answers = nullptr) {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    for (std::size_t done = 0; done < text.size();) {
      const ssize_t n = ::write(in_, text.data() + done, text.size() - done);
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    bool ok = true;
    for (std::size_t done = 0; done < lines.size();) {
      const std::optional<std::string> line = ReadLine();
      if (!line) return false;
      if (*line == "ok") {
        ++done;
      } else if (line->rfind("error: ", 0) == 0) {
        ok = false;
        ++done;
      } else if (answers) {
        answers->push_back(*line);
      }
    }
    return ok;
  }

  std::optional<SimImage> Dump(int processor = 0) {
    std::vector<std::string> rows;
    if (!Control({"@" + std::to_string(processor) + " dump"}, &rows) || rows.size() != SimChannels)
      return std::nullopt;
    SimImage image{};
    for (int ch = 0; ch < SimChannels; ++ch) {
      std::istringstream row(rows[static_cast<std::size_t>(ch)]);
      std::string label;
      row >> label;
      for (int& w : image[static_cast<std::size_t>(ch)])
        if (!(row >> w)) return std::nullopt;
    }
    return image;
  }

  bool Set(int processor, int ch, int idx, int word) {
    return Control({"@" + std::to_string(processor) + " set " + std::to_string(ch) + " " +
                    std::to_string(idx) + " " + std::to_string(word)});
  }

 private:
  std::optional<std::string> ReadLine() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (true) {
      if (const auto nl = buffer_.find('\n'); nl != std::string::npos) {
        std::string line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        return line;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          until - std::chrono::steady_clock::now());
      if (left.count() <= 0) return std::nullopt;
      pollfd p{out_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
      char buf[4096];
      const ssize_t n = ::read(out_, buf, sizeof buf);
      if (n <= 0) return std::nullopt;
      buffer_.append(buf, static_cast<std::size_t>(n));
    }
  }

  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  bool started_ = false;
  std::vector<std::string> devices_;
  std::string buffer_;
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
