// quelvox-sim: simulated processors for the control program, on 127.0.0.1 and pseudo-terminals.
#include <sys/signalfd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "processor_host.h"
#include "qv_version.h"
#include "sim/core/control_shell.h"
#include "sim/core/options.h"

namespace {

// Flushed line by line, because stdout into a pipe is normally block buffered and a reader waiting
// for an address would not see it yet.
void PrintLine(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// Lines arriving on a descriptor, handed on one by one; end of input stops the watch.
class LineReader {
 public:
  LineReader(int fd, std::function<void(const std::string&)> onLine)
      : fd_(fd), onLine_(std::move(onLine)), notifier_(fd, QSocketNotifier::Read) {
    QObject::connect(&notifier_, &QSocketNotifier::activated, [this] { ReadSome(); });
  }

 private:
  // One read may bring several lines or part of one; the part after the last newline stays in
  // pending_ until the rest of its line comes.
  void ReadSome() {
    char buf[4096];
    const ssize_t n = ::read(fd_, buf, sizeof buf);
    // End of input leaves the descriptor readable, so the notifier would fire without pause if it
    // stayed on; after EINTR it fires again by itself.
    if (n <= 0) {
      if (n < 0 && errno == EINTR) return;
      notifier_.setEnabled(false);
      return;
    }
    pending_.append(buf, static_cast<std::size_t>(n));
    for (std::size_t nl; (nl = pending_.find('\n')) != std::string::npos;) {
      std::string line = pending_.substr(0, nl);
      pending_.erase(0, nl + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      onLine_(line);
    }
    // Bounds the memory an input without newlines can take: past 65536 bytes the unfinished line
    // is thrown away.
    if (pending_.size() > 65536) pending_.clear();
  }

  int fd_;
  std::function<void(const std::string&)> onLine_;
  QSocketNotifier notifier_;
  std::string pending_;
};

}  // namespace

// Sets up the processors, prints where they can be reached, and runs the event loop until a quit
// command, SIGINT or SIGTERM. Returns 2 for bad options and 1 when setup fails.
int main(int argc, char** argv) {
  using namespace qv::sim;
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    std::printf("quelvox-sim %s\n", QV_VERSION);
    return 0;
  }
  const ParsedOptions parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "quelvox-sim: %s (see --help)\n", parsed.error.c_str());
    return 2;
  }
  const SimOptions& opt = parsed.options;
  if (opt.help) {
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }

  // SIGINT and SIGTERM arrive through a descriptor in the event loop; block them first so every
  // thread Qt starts inherits the mask.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // signalfd reports blocked signals; left unblocked, they would take their default action and end
  // the process without the cleanup below.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  // Started in the background of a terminal, reading the control lines fails instead of stopping.
  std::signal(SIGTTIN, SIG_IGN);
  const int sigFd = signalfd(-1, &stopSignals, SFD_CLOEXEC | SFD_NONBLOCK);
  if (sigFd < 0) {
    std::perror("quelvox-sim: signalfd");
    return 1;
  }

  QCoreApplication app(argc, argv);

  std::ofstream logFile;
  if (!opt.logPath.empty()) {
    logFile.open(opt.logPath, std::ios::out | std::ios::trunc);
    if (!logFile) {
      std::fprintf(stderr, "quelvox-sim: cannot write %s\n", opt.logPath.c_str());
      return 1;
    }
  }
  const auto start = std::chrono::steady_clock::now();
  auto now = [start] {
    return static_cast<std::int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now() - start)
                                         .count());
  };

  // Declared after logFile, which the log callbacks hold by reference, so the hosts go first on
  // the early returns too.
  std::vector<std::unique_ptr<ProcessorHost>> hosts;
  std::vector<Device*> devices;
  for (std::size_t i = 0; i < opt.processors.size(); ++i) {
    const ProcessorOptions& p = opt.processors[i];
    DeviceConfig config;
    config.model = opt.model;
    config.busyMs = opt.busyMs;
    config.identity.password = opt.password;
    const std::string tag = "P" + std::to_string(i) + " ";
    // tag is copied because it ends with this pass of the loop. With a log file every line goes
    // there; without one only problems are shown, on stderr.
    auto log = [&logFile, now, tag](bool problem, const std::string& line) {
      if (logFile.is_open()) {
        logFile << now() << ' ' << tag << line << '\n';
        logFile.flush();
      } else if (problem) {
        std::fprintf(stderr, "quelvox-sim: %s%s\n", tag.c_str(), line.c_str());
      }
    };
    auto host = std::make_unique<ProcessorHost>(config, now, log);
    std::string error;
    if (p.tcpPort) {
      if (!host->ListenTcp(*p.tcpPort, error)) {
        std::fprintf(stderr, "quelvox-sim: %s\n", error.c_str());
        return 1;
      }
      PrintLine("tcp: 127.0.0.1:" + std::to_string(host->TcpPort()));
    }
    if (p.pty) {
      if (!host->OpenPty(error)) {
        std::fprintf(stderr, "quelvox-sim: %s\n", error.c_str());
        return 1;
      }
      PrintLine("serial: " + host->PtyPath());
    }
    // Comes after ListenTcp, since the port passed on is the one the host reports once it listens.
    host->device().SetIdentifier(
        static_cast<std::uint16_t>(DefaultIdentifier(p, i, p.tcpPort ? host->TcpPort() : 0)));
    if (!p.usbSocket.empty()) {
      usbbus::Identity identity;
      identity.vendorId = 0x0483;
      identity.productId = static_cast<std::uint16_t>(opt.usbProductId);
      identity.product = "Quelvox DSP";
      identity.serial = "SIM" + std::to_string(i + 1);
      identity.reportIds = opt.usbReportIds;
      identity.outputBytes = opt.usbReportBytes;
      identity.inputBytes = opt.usbReportBytes;
      identity.descriptor =
          usbbus::MakeDescriptor(identity.reportIds, identity.outputBytes, identity.inputBytes);
      if (!host->OpenUsb(p.usbSocket, identity, error)) {
        std::fprintf(stderr, "quelvox-sim: %s\n", error.c_str());
        return 1;
      }
      PrintLine("usb: " + p.usbSocket);
    }
    // Moving the unique_ptr does not move the host, so this pointer stays good until hosts is
    // cleared.
    devices.push_back(&host->device());
    hosts.push_back(std::move(host));
  }

  ControlShell shell(devices);
  // Returns false when the first word is not usb. A missing USB side returns true with error set,
  // because the command itself was recognised.
  shell.SetHostCommands([&hosts](int p, const std::vector<std::string>& words,
                                 std::vector<std::string>& out, std::string& error) {
    if (words.empty() || words[0] != "usb") return false;
    UsbSocket* usb = hosts[static_cast<std::size_t>(p)]->usb();
    if (!usb) {
      error = "processor " + std::to_string(p) + " has no USB side";
      return true;
    }
    return usb->Command(std::vector<std::string>(words.begin() + 1, words.end()), out, error);
  });
  LineReader control(STDIN_FILENO, [&shell, &app](const std::string& line) {
    for (const std::string& out : shell.Execute(line)) PrintLine(out);
    if (shell.QuitRequested()) app.quit();
  });

  QSocketNotifier stopNotifier(sigFd, QSocketNotifier::Read);
  QObject::connect(&stopNotifier, &QSocketNotifier::activated, [sigFd, &app] {
    signalfd_siginfo info;
    // Reads until the non-blocking descriptor is empty; signals left in it would fire the notifier
    // again.
    while (::read(sigFd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
    }
    app.quit();
  });

  const int rc = app.exec();
  // shell and devices keep pointers into the hosts, so the hosts may go only now that the event
  // loop has ended and no more commands run.
  hosts.clear();
  ::close(sigFd);
  return rc;
}
