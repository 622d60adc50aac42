#pragma once
// Child processes for the tool's tests and benchmarks: a program run to its end with its output in
// files, and quelvox-sim with its control lines on a pipe. The simulator listens on 127.0.0.1 only
// and announces its ports and pseudo-terminals. Every wait on the simulator is bounded.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace qv::clitest {

inline constexpr int SimChannels = 18;
inline constexpr int SimWidth = 113;
using SimImage = std::array<std::array<int, SimWidth>, SimChannels>;

// The argv of args, pointing into args.
inline std::vector<char*> Argv(std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return argv;
}

struct ProgramRun {
  int status = -1;  // the exit status; -1 when it did not start or did not exit
  long maxRssKb = 0;
};

// Runs args[0] with args (no shell): standard input from the file inPath, standard output and
// error into the files outPath and errPath (created or emptied). Waits for its end.
inline ProgramRun RunProgram(std::vector<std::string> args, const std::string& inPath,
                             const std::string& outPath, const std::string& errPath) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, inPath.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> argv = Argv(args);
  ProgramRun r;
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

// quelvox-sim (program) with its control lines on a pipe.
class SimChild {
 public:
  SimChild(const std::string& program, const std::vector<std::string>& options) {
    std::signal(SIGPIPE, SIG_IGN);  // a simulator that died fails the write, not the test program
    int toChild[2], fromChild[2];
    if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    std::vector<std::string> all{program};
    all.insert(all.end(), options.begin(), options.end());
    std::vector<char*> argv = Argv(all);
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
  ~SimChild() {
    if (in_ >= 0) ::close(in_);
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int raw = 0;
      waitpid(pid_, &raw, 0);
    }
    if (out_ >= 0) ::close(out_);
  }
  SimChild(const SimChild&) = delete;
  SimChild& operator=(const SimChild&) = delete;

  bool Started() const { return started_; }
  // The simulator's process, for the tests that stop or kill the device.
  pid_t Pid() const { return pid_; }
  // The device URLs in the order announced.
  const std::string& Device(std::size_t i) const { return devices_.at(i); }
  const std::vector<std::string>& Devices() const { return devices_; }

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

}  // namespace qv::clitest
