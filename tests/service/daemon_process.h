#pragma once
// quelvoxd as a child process on a free 127.0.0.1 port, with its own configuration folder: its
// standard error (the log) is kept, the port is read from its first line of output.
#include <sys/prctl.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include "wait.h"

namespace qv::service::test {

inline constexpr int DaemonStartMs = 15000;

class DaemonProcess {
 public:
  explicit DaemonProcess(const std::string& configDir) : configDir_(configDir) {}
  ~DaemonProcess() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(5000);
    }
  }

  // Runs "quelvoxd ARGS --config DIR" to its end; its standard output.
  std::optional<std::string> RunCommand(const QStringList& args, int* status = nullptr) {
    QProcess p;
    p.start(QV_DAEMON_PROGRAM, args + QStringList{"--config", QString::fromStdString(configDir_)});
    if (!p.waitForFinished(DaemonStartMs)) return std::nullopt;
    if (status) *status = p.exitCode();
    return p.readAllStandardOutput().toStdString();
  }

  bool Start() {
    process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    QObject::connect(&process_, &QProcess::readyReadStandardError,
                     [this] { log_ += process_.readAllStandardError().toStdString(); });
    process_.start(QV_DAEMON_PROGRAM,
                   {"--config", QString::fromStdString(configDir_), "--listen", "127.0.0.1:0"});
    if (!process_.waitForStarted(DaemonStartMs)) return false;
    if (!WaitUntil([this] { return process_.canReadLine() || !Running(); }, DaemonStartMs))
      return false;
    const std::string line = process_.readLine().trimmed().toStdString();
    const std::string prefix = "listening on http://127.0.0.1:";
    if (line.rfind(prefix, 0) != 0) return false;
    port_ = std::stoi(line.substr(prefix.size()));
    return true;
  }

  qint64 pid() const { return process_.processId(); }
  bool Running() const { return process_.state() == QProcess::Running; }
  int port() const { return port_; }
  const std::string& log() const { return log_; }
  void Signal(int signal) { ::kill(static_cast<pid_t>(process_.processId()), signal); }
  // The exit status once it ended within ms, or nothing.
  std::optional<int> WaitForEnd(int ms) {
    if (!WaitUntil([this] { return !Running(); }, ms)) return std::nullopt;
    if (process_.exitStatus() != QProcess::NormalExit) return -1;
    return process_.exitCode();
  }

 private:
  std::string configDir_;
  QProcess process_;
  std::string log_;
  int port_ = 0;
};

}  // namespace qv::service::test
