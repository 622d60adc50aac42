/*
 * Runs one DeviceSession per device side by side on a Qt event loop and gathers their results in
 * the order the devices were given. Each session reports its end through OnDone, and the last one
 * ends the loop. Meanwhile a timer redraws the progress lines and QuitSignals passes SIGINT or
 * SIGTERM on to the sessions. The functions after the runner turn outcomes into words, a table and
 * an exit status.
 */
#include "device_runner.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <iostream>

#include "named_device_stack.h"
#include "native/quit_signals.h"

namespace qv::cli {
namespace {

constexpr int ProgressIntervalMs = 200;

// Progress lines on a terminal, rewritten in place.
class ProgressLines {
 public:
  ProgressLines(const std::vector<std::unique_ptr<DeviceSession>>& sessions)
      : sessions_(sessions), terminal_(isatty(STDERR_FILENO) == 1) {}

  void Draw() {
    // When stderr is a file or a pipe nothing is drawn, which keeps the escape codes out of it.
    if (!terminal_) return;
    std::string text;
    // Moves the cursor up one line per session, "\033[3A" for three, so the new lines replace the
    // last drawing.
    if (drawn_) text += "\033[" + std::to_string(sessions_.size()) + "A";
    for (const auto& s : sessions_)
      text += "\r\033[K" + s->dev().text + "  " + s->Progress() + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
    drawn_ = true;
  }
  // Lines written meanwhile stay: the next drawing starts below them.
  void Break() { drawn_ = false; }

 private:
  const std::vector<std::unique_ptr<DeviceSession>>& sessions_;
  bool terminal_;
  bool drawn_ = false;
};

}  // namespace

std::vector<DeviceRow> EventLoopRunner::Run(const std::vector<DeviceName>& devices, int timeoutMs,
                                            const OnlineStep& online) {
  // QCoreApplication keeps references to argc and argv, so they are declared first and outlive it.
  int argc = 1;
  char name[] = "quelvox-cli";
  char* argv[] = {name, nullptr};
  QuitSignals stopSignals;  // before the application object, so that every thread blocks them
  QCoreApplication app(argc, argv);

  std::vector<std::unique_ptr<DeviceSession>> sessions;
  for (const DeviceName& d : devices)
    sessions.push_back(
        std::make_unique<DeviceSession>(d, timeoutMs, std::make_unique<NamedDeviceStack>(d)));

  // Set to the full count before any session starts, so one that ends early can't bring it to 0
  // while others are still to start. Each session must call OnDone once.
  std::size_t left = sessions.size();
  for (std::size_t i = 0; i < sessions.size(); ++i) {
    DeviceSession& s = *sessions[i];
    s.OnDone = [&left] {
      if (--left == 0) QCoreApplication::exit(0);
    };
    s.Start([&online, i, &s] { online(i, s); });
  }

  ProgressLines progress(sessions);
  // SIGINT or SIGTERM: the write under way ends first, then every device stops; a second signal
  // stops at once.
  int signalsSeen = 0;
  stopSignals.OnSignal = [&](int signal) {
    const std::string sigName = signal == SIGINT ? "SIGINT" : "SIGTERM";
    const bool atOnce = ++signalsSeen > 1;
    // Only chooses the message; Interrupt is called on every session either way.
    const bool writing = std::any_of(sessions.begin(), sessions.end(),
                                     [](const auto& s) { return !s->Done() && s->Writing(); });
    // Without this the next drawing would move up and overwrite the message.
    progress.Break();
    if (atOnce)
      std::cerr << "\nquelvox-cli: " << sigName << " again: stopping at once\n";
    else if (writing)
      std::cerr << "\nquelvox-cli: " << sigName
                << ": the write under way ends first (a few seconds), then the tool stops; a "
                   "second signal stops at once\n";
    else
      std::cerr << "\nquelvox-cli: " << sigName << ": stopping\n";
    for (const auto& s : sessions) s->Interrupt(sigName, atOnce);
  };
  stopSignals.Start();
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout, [&progress] { progress.Draw(); });
  tick.start(ProgressIntervalMs);
  progress.Draw();
  // An exit() before the loop runs has no effect, so if every session had already ended, exec()
  // would wait for ever. The test also covers an empty device list.
  if (left > 0) QCoreApplication::exec();
  tick.stop();
  progress.Draw();

  std::vector<DeviceRow> rows;
  for (const auto& s : sessions) rows.push_back({s->dev().text, s->outcome(), s->detail()});
  // The results are copied by now. Sessions go while left, which their OnDone refers to, still
  // exists; at the end of the scope left would be destroyed first.
  sessions.clear();
  return rows;
}

const char* OutcomeName(Outcome outcome) {
  switch (outcome) {
    case Outcome::Ok:
      return "ok";
    case Outcome::Differs:
      return "DIFFERS";
    case Outcome::Stopped:
      return "STOPPED";
    case Outcome::Failed:
    // A session that never reached an end is not a success, so it is shown as failed.
    case Outcome::Pending:
      break;
  }
  return "FAILED";
}

void PrintSummary(std::ostream& out, const std::vector<DeviceRow>& rows) {
  // Starts at the length of "DEVICE"; the result column's 7 fits "DIFFERS" and "STOPPED".
  std::size_t width = 6;
  for (const DeviceRow& r : rows) width = std::max(width, r.device.size());
  auto pad = [](std::string s, std::size_t w) {
    if (s.size() < w) s.append(w - s.size(), ' ');
    return s;
  };
  out << '\n' << pad("DEVICE", width) << "  " << pad("RESULT", 7) << "  DETAIL\n";
  for (const DeviceRow& r : rows)
    out << pad(r.device, width) << "  " << pad(OutcomeName(r.outcome), 7) << "  " << r.detail
        << '\n';
}

// A difference counts like a failure here, and no rows at all give 0.
int ExitStatus(const std::vector<DeviceRow>& rows) {
  for (const DeviceRow& r : rows)
    if (r.outcome != Outcome::Ok) return 1;
  return 0;
}

}  // namespace qv::cli
