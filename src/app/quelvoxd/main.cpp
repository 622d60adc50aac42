// quelvoxd: the room service. One event loop for every room of the venue, no display.
#include <unistd.h>

#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "daemon_options.h"
#include "link_room_device.h"
#include "native/quit_signals.h"
#include "qv_version.h"
#include "service/service_host.h"
#include "token_command.h"
#include "window_texts.h"

namespace {

// The newline is joined to the text first, so a line goes out in one write, and the flush hands it
// on at once.
void LogLine(qv::service::LogLevel level, const std::string& text) {
  const std::string line = qv::service::JournalLine(level, text) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace qv::roomd;
  // argv + 1 leaves out the program name. Status 2 marks a command line that could not be used,
  // status 1 a failure while running.
  const OptionsParse parsed = ParseDaemonOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.options) {
    std::cerr << "quelvoxd: " << parsed.error << " (see --help)\n";
    return 2;
  }
  const DaemonOptions& options = *parsed.options;
  if (options.command == Command::Help) {
    std::cout << UsageText();
    return 0;
  }
  if (options.command == Command::Version) {
    std::cout << "quelvoxd " << QV_VERSION << "\n";
    return 0;
  }
  // The token commands run with a Qt application object but without its event loop, and their
  // result becomes the exit status.
  if (options.command != Command::Serve) {
    QCoreApplication app(argc, argv);
    return RunTokenCommand(options, std::cout, std::cerr);
  }

  qv::QuitSignals stopSignals({SIGINT, SIGTERM, SIGHUP});  // before any thread starts
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName("quelvoxd");

  qv::service::HostOptions host;
  host.configDir = options.configDir.empty() ? DefaultConfigDir() : options.configDir;
  host.listen = options.listen;
  LinkRoomFactory factory;
  WindowTexts texts;
  // The factory and the texts are declared before the service, so they are destroyed after it.
  qv::service::ServiceHost service(host, factory, texts, LogLine);

  bool stopping = false;
  stopSignals.OnSignal = [&](int signal) {
    // SIGHUP reloads and keeps running; the other two signals stop the service.
    if (signal == SIGHUP) {
      service.Reload();
      return;
    }
    // A second stop signal is ignored while the first is being carried out, so Stop is called
    // once.
    if (stopping) return;
    stopping = true;
    LogLine(qv::service::LogLevel::Notice, "stopping: goodbye to every room");
    // The event loop ends from Stop's callback, not here, and the 0 becomes the result of exec and
    // of main.
    service.Stop([] { QCoreApplication::exit(0); });
  };
  // The handler is set before Start, so no signal can find it empty.
  stopSignals.Start();

  std::string why;
  if (!service.Start(why)) {
    LogLine(qv::service::LogLevel::Error, why);
    return 1;
  }
  // For scripts and tests that asked for a free port.
  std::printf("listening on %s://127.0.0.1:%d\n", service.tls() ? "https" : "http", service.port());
  // Output to a pipe is buffered in full, and exec does not return until the service stops, so
  // without the flush a waiting script would not see the port.
  std::fflush(stdout);
  return app.exec();
}
