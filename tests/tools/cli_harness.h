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
