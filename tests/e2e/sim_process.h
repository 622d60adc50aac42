#pragma once
// quelvox-sim as a child process: started with its command line, it announces where it listens
// ("tcp: 127.0.0.1:<port>", "serial: /dev/pts/N"), answers control lines on its standard input,
// and can be killed outright (SIGKILL, as when the device loses power). Every wait is bounded and
// runs the event loop, so the link under test keeps working meanwhile.
#include <sys/prctl.h>

#include <QProcess>
#include <QString>
#include <QStringList>
#include <array>
#include <csignal>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "event_wait.h"

namespace qv::e2e {

inline constexpr int SimChannels = 18;
inline constexpr int SimImageWidth = 113;
using SimImage = std::array<std::array<std::int32_t, SimImageWidth>, SimChannels>;

inline constexpr int SimStartMs = 10000;
inline constexpr int SimAnswerMs = 10000;

class SimProcess {
 public:
  // program: the quelvox-sim executable; args: its options. Waits for one announcement line per
  // --tcp, --pty and --usb-socket given.
  SimProcess(const std::string& program, const std::vector<std::string>& args) {
    QStringList list;
    int expected = 0;
    for (const std::string& a : args) {
      list << QString::fromStdString(a);
      if (a == "--tcp" || a == "--pty" || a == "--usb-socket") ++expected;
    }
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Should this program die without killing it, the simulator goes too (it would otherwise keep
    // its port and pseudo-terminal open).
    process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process_.start(QString::fromStdString(program), list);
    if (!process_.waitForStarted(SimStartMs)) return;
    for (int i = 0; i < expected; ++i) {
      const std::optional<std::string> line = ReadLine(SimStartMs);
      if (!line) return;
      if (line->rfind("tcp: 127.0.0.1:", 0) == 0) {
        tcpPorts_.push_back(std::stoi(line->substr(15)));
      } else if (line->rfind("serial: ", 0) == 0) {
        ptyPaths_.push_back(line->substr(8));
      } else if (line->rfind("usb: ", 0) == 0) {
        usbPaths_.push_back(line->substr(5));
      } else {
        return;
      }
    }
    started_ = true;
  }

  ~SimProcess() { Kill(); }
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  // Running, and every announcement arrived.
  bool Started() const { return started_ && process_.state() == QProcess::Running; }
  int TcpPort(std::size_t i = 0) const { return i < tcpPorts_.size() ? tcpPorts_[i] : 0; }
  std::string PtyPath(std::size_t i = 0) const {
    return i < ptyPaths_.size() ? ptyPaths_[i] : std::string();
  }
  std::string UsbPath(std::size_t i = 0) const {
    return i < usbPaths_.size() ? usbPaths_[i] : std::string();
  }

  // Sends control lines in one write and collects each one's answer up to its closing "ok" or
  // "error: ...". Returns the answers' lines in order, or nothing when the answers did not all
  // arrive in time.
  std::optional<std::vector<std::string>> Control(const std::vector<std::string>& lines) {
    if (!Started()) return std::nullopt;
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    process_.write(text.data(), static_cast<qint64>(text.size()));
    std::vector<std::string> out;
    for (std::size_t done = 0; done < lines.size();) {
      const std::optional<std::string> line = ReadLine(SimAnswerMs);
      if (!line) return std::nullopt;
      out.push_back(*line);
      if (*line == "ok" || line->rfind("error: ", 0) == 0) ++done;
    }
    return out;
  }
  // One line; true when it was answered "ok".
  bool Command(const std::string& line) {
    const auto answer = Control({line});
    return answer && !answer->empty() && answer->back() == "ok";
  }

  // The processor's whole image (processor p of the simulator).
  std::optional<SimImage> Dump(int p = 0) {
    const auto answer = Control({"@" + std::to_string(p) + " dump"});
    if (!answer || answer->size() != SimChannels + 1 || answer->back() != "ok") return std::nullopt;
    SimImage image{};
    for (int ch = 0; ch < SimChannels; ++ch) {
      std::istringstream row((*answer)[static_cast<std::size_t>(ch)]);
      std::string label;
      row >> label;
      if (label != std::to_string(ch) + ":") return std::nullopt;
      for (auto& word : image[static_cast<std::size_t>(ch)]) {
        if (!(row >> word)) return std::nullopt;
      }
    }
    return image;
  }

  // SIGSTOP: the simulator hangs with its sockets and pseudo-terminals open; SIGCONT resumes it.
  void Stop() {
    if (process_.state() == QProcess::Running)
      ::kill(static_cast<pid_t>(process_.processId()), SIGSTOP);
  }
  void Continue() {
    if (process_.state() == QProcess::Running)
      ::kill(static_cast<pid_t>(process_.processId()), SIGCONT);
  }

  // SIGKILL and a bounded wait for the end.
  void Kill() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(SimStartMs);
  }

 private:
  std::optional<std::string> ReadLine(int ms) {
    const bool got = WaitUntil(
        [this] { return process_.canReadLine() || process_.state() == QProcess::NotRunning; }, ms);
    if (!got || !process_.canReadLine()) return std::nullopt;
    std::string line = process_.readLine().toStdString();
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
  }

  QProcess process_;
  bool started_ = false;
  std::vector<int> tcpPorts_;
  std::vector<std::string> ptyPaths_;
  std::vector<std::string> usbPaths_;
};

}  // namespace qv::e2e
