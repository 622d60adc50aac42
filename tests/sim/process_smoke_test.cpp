// quelvox-sim as a process: it prints where it listens, answers a hello over a real loopback
// socket and over its pseudo-terminal, answers control lines, and ends cleanly on SIGTERM.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "sim/frames.h"

// Runs the built simulator as a child process and talks to it as a user would, through pipes on
// its standard input and output and through the socket and terminal it announces. The child
// inherits this environment. A test first reads the announcement lines, then exchanges frames,
// then may send control lines, and finally stops the child and judges its wait status.
// Announcements and control answers share one output stream, so the announcements must be read
// before Control is used.
extern char** environ;

namespace qv::sim::test {
namespace {

using Clock = std::chrono::steady_clock;
// Bounds one wait, not a whole test: Line, a hello exchange and Stop each start their own ten
// seconds.
constexpr auto Patience = std::chrono::seconds(10);

int MsLeft(Clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  // Clamped at 0 because poll takes a negative time-out as "wait for ever".
  return left > 0 ? static_cast<int>(left) : 0;
}

// Reads exactly n bytes from fd, or fewer when the deadline passes.
Bytes ReadBytes(int fd, std::size_t n, Clock::time_point deadline) {
  Bytes out;
  while (out.size() < n) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, MsLeft(deadline)) <= 0) break;
    std::uint8_t buf[256];
    // Asks for no more than is still missing, so later bytes stay in the descriptor for the next
    // call.
    const ssize_t got = ::read(fd, buf, std::min(sizeof buf, n - out.size()));
    // Zero means the other end has closed; what came before it is still returned.
    if (got <= 0) break;
    out.insert(out.end(), buf, buf + got);
  }
  return out;
}

// Owns the child and the parent's two pipe ends. pid_ is positive only while there is a child left
// to reap, so the destructor can kill one that a failed assertion left running.
class SimProcess {
 public:
  explicit SimProcess(std::vector<std::string> args) {
    int in[2], out[2];
    // Close-on-exec keeps the original pipe ends out of the child; the copies made below at
    // descriptors 0 and 1 survive the exec. On failure pid_ stays -1, which Started reports.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    // The pointers refer to strings in args, which live until the constructor returns, and the
    // list must end with a null pointer.
    std::vector<char*> argv{const_cast<char*>(QV_SIM_PROGRAM)};
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // posix_spawn returns an error number and may leave the pid unspecified, so it is set back to
    // -1.
    if (posix_spawn(&pid_, QV_SIM_PROGRAM, &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
    ::close(in[0]);
    ::close(out[1]);
    // With the child's ends closed here, a read from stdout_ meets end of file once the child is
    // gone instead of waiting for the deadline.
    stdin_ = in[1];
    stdout_ = out[0];
  }
  ~SimProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (stdin_ >= 0) ::close(stdin_);
    if (stdout_ >= 0) ::close(stdout_);
  }
  bool Started() const { return pid_ > 0; }

  // The next line of its output, or "" when none arrives in time.
  std::string Line() {
    const auto deadline = Clock::now() + Patience;
    for (;;) {
      if (auto nl = buffered_.find('\n'); nl != std::string::npos) {
        std::string line = buffered_.substr(0, nl);
        buffered_.erase(0, nl + 1);
        return line;
      }
      // One byte at a time, because ReadBytes waits until it has the full count: asking for 256
      // would hold back a short line until the deadline.
      Bytes more = ReadBytes(stdout_, 1, deadline);
      if (more.empty()) return "";
      buffered_.push_back(static_cast<char>(more[0]));
    }
  }
  // Sends a control line and returns its answer up to the closing "ok" or "error: ...".
  std::vector<std::string> Control(const std::string& line) {
    const std::string text = line + "\n";
    EXPECT_EQ(::write(stdin_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    std::vector<std::string> out;
    for (std::string l = Line();; l = Line()) {
      out.push_back(l);
      // An empty line means a time-out or the end of output, and ends the loop too. The terminator
      // is kept as the last entry, so "stats" gives two entries.
      if (l.empty() || l == "ok" || l.rfind("error: ", 0) == 0) return out;
    }
  }
  // Sends sig (0: none) and waits, bounded, for the exit; the wait status, or -1 on a time-out.
  int Stop(int sig) {
    if (sig) ::kill(pid_, sig);
    const auto deadline = Clock::now() + Patience;
    while (Clock::now() < deadline) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        // Once reaped, the number may go to another process, so the destructor must not signal it.
        pid_ = -1;
        return status;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return -1;
  }

 private:
  pid_t pid_ = -1;
  int stdin_ = -1, stdout_ = -1;
  std::string buffered_;
};

// Returns a connected descriptor that the caller closes, or -1. A failed socket call is caught by
// the connect check as well.
int ConnectLoopback(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Works on a socket or a terminal alike. Its ASSERTs leave only this function, so the calling test
// goes on after a failure.
void ExpectHelloAnswered(int fd) {
  const Bytes hello = Hello();
  ASSERT_EQ(::write(fd, hello.data(), hello.size()), static_cast<ssize_t>(hello.size()));
  const Bytes r = ReadBytes(fd, 30, Clock::now() + Patience);
  ASSERT_EQ(r.size(), 30u);
  ExpectReplyLayout(r);
  EXPECT_EQ(ReplyKind(r), 255);
  EXPECT_EQ(ReplyValue(r), 2);
}

TEST(ProcessSmokeTest, HelloOverLoopbackAndPtyThenCleanExit) {
  SimProcess sim({"--tcp", "127.0.0.1:0", "--pty", "--tcp", "127.0.0.1:0"});
  ASSERT_TRUE(sim.Started());
  std::vector<int> ports;
  std::string ptyPath;
  for (int i = 0; i < 3; ++i) {
    const std::string line = sim.Line();
    if (line.rfind("tcp: 127.0.0.1:", 0) == 0) {
      ports.push_back(std::stoi(line.substr(15)));
    } else if (line.rfind("serial: ", 0) == 0) {
      ptyPath = line.substr(8);
    } else {
      FAIL() << "unexpected line: " << line;
    }
  }
  ASSERT_EQ(ports.size(), 2u);
  ASSERT_NE(ports[0], ports[1]);
  ASSERT_FALSE(ptyPath.empty());

  const int tcp = ConnectLoopback(ports[1]);
  ASSERT_GE(tcp, 0);
  ExpectHelloAnswered(tcp);
  ::close(tcp);

  const int serial = ::open(ptyPath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(serial, 0) << ptyPath;
  // In its default mode a terminal holds input back until a newline and alters some bytes, which
  // would break binary frames.
  termios raw{};
  ASSERT_EQ(::tcgetattr(serial, &raw), 0);
  ::cfmakeraw(&raw);
  ASSERT_EQ(::tcsetattr(serial, TCSANOW, &raw), 0);
  ExpectHelloAnswered(serial);
  ::close(serial);

  // The pty belongs to the first processor, the second port to the second.
  auto stats0 = sim.Control("stats");
  // One hello went to each processor, so each must count exactly one handled request; "@1" picks
  // the second.
  ASSERT_EQ(stats0.size(), 2u);
  EXPECT_EQ(stats0[0].rfind("handled 1 bad 0", 0), 0u) << stats0[0];
  auto stats1 = sim.Control("@1 stats");
  ASSERT_EQ(stats1.size(), 2u);
  EXPECT_EQ(stats1[0].rfind("handled 1 bad 0", 0), 0u) << stats1[0];

  const int status = sim.Stop(SIGTERM);
  ASSERT_NE(status, -1) << "no exit after SIGTERM";
  // Tells a normal exit from death by the signal itself, which is what SIGTERM does to a program
  // that does not handle it.
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

class StopSignalTest : public ::testing::TestWithParam<int> {};

TEST_P(StopSignalTest, EndsCleanlyWithAClientConnected) {
  SimProcess sim({"--tcp", "127.0.0.1:0", "--pty"});
  ASSERT_TRUE(sim.Started());
  const std::string line = sim.Line();
  ASSERT_EQ(line.rfind("tcp: 127.0.0.1:", 0), 0u) << line;
  ASSERT_EQ(sim.Line().rfind("serial: ", 0), 0u);
  const int tcp = ConnectLoopback(std::stoi(line.substr(15)));
  ASSERT_GE(tcp, 0);
  ExpectHelloAnswered(tcp);
  // The client socket is closed only after the exit, so the shutdown happens with a live
  // connection.
  const int status = sim.Stop(GetParam());
  ::close(tcp);
  ASSERT_NE(status, -1) << "no exit after the signal";
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignalTest, ::testing::Values(SIGINT, SIGTERM));

TEST(ProcessSmokeTest, RefusesAnAddressOtherThanLoopback) {
  SimProcess sim({"--tcp", "0.0.0.0:0"});
  ASSERT_TRUE(sim.Started());
  // Signal 0 sends nothing: the program must end by itself with a non-zero status.
  const int status = sim.Stop(0);
  ASSERT_NE(status, -1);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace qv::sim::test
