#pragma once
// quelvox-cli's commands in the test's own process: each --device tcp://127.0.0.1:PORT is a
// simulated processor of the test's (sim/inproc) on that port, reached by a link stack wired as
// the tool's own for a named device, and everything runs on one manual clock. A connect and a full
// download then take no real time, so a table of cases can run each case through a whole command.
// What only the built program has (its arguments as the system passes them, its exit through
// main, the sockets, the signals, the progress lines) is tested by running it (tests/tools).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "commands.h"
#include "device_runner.h"
#include "device_session.h"
#include "link/link.h"
#include "link/link_controller.h"
#include "link/link_ui.h"
#include "link/link_window.h"
#include "model/model.h"
#include "named_device_stack.h"
#include "platform/manual_clock.h"
#include "platform/settings.h"
#include "session_stack.h"
#include "session_ui.h"
#include "sim/inproc/sim_processor.h"
#include "stack/named_tcp_link.h"

namespace qv::clitest {

// The port in the in-process processors' device names (they have no socket).
inline constexpr int Port = 5000;

// A command's output, line by line.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The link stack of a named TCP device, as the tool's, on the processor's socket and the clock.
class InProcessStack : public cli::SessionStack {
 public:
  InProcessStack(ManualClock& clock, sim::SimProcessor& processor, const cli::DeviceName& dev)
      : parts_(clock, processor, ui_), clock_(clock) {
    cli::NameDevice(dev, settings_);
  }

  Model& model() override { return parts_.model; }
  Link& link() override { return parts_.link; }
  LinkWindow& window() override { return parts_.window; }
  LinkController& controller() override { return *parts_.controller; }
  Clock& clock() override { return clock_; }
  void Start() override { parts_.controller->FormCreate(machine_, settings_); }
  std::string TransportCause() override { return "the in-process processor did not answer"; }

 private:
  NullLinkUi ui_;
  MemorySettings settings_;
  cli::SessionMachine machine_{{}};
  test::NamedTcpLink parts_;  // after what its controller was started with: it goes first
  ManualClock& clock_;
};

struct CommandResult {
  int status = -1;
  std::string out, err;
};

using CommandFn = int (*)(cli::Args, std::ostream&, std::ostream&, cli::DeviceRunner&);

// The test's processors and the runner the commands reach them through.
class InProcessDevices : public cli::DeviceRunner {
 public:
  // A processor answering on 127.0.0.1:port; its device name is Name(port).
  sim::SimProcessor& Add(int port, sim::DeviceConfig device = {}) {
    sim::InProcessConfig config;
    config.device = device;
    config.tcpPort = port;
    processors_.push_back({port, std::make_unique<sim::SimProcessor>(clock, config)});
    return *processors_.back().processor;
  }
  static std::string Name(int port) { return "tcp://127.0.0.1:" + std::to_string(port); }

  // Runs a command as the tool's main does, with args after its name.
  CommandResult Command(CommandFn command, const std::vector<std::string>& args) {
    const std::vector<std::string_view> views(args.begin(), args.end());
    std::ostringstream out, err;
    CommandResult r;
    r.status = command(views, out, err, *this);
    r.out = out.str();
    r.err = err.str();
    return r;
  }

  std::vector<cli::DeviceRow> Run(const std::vector<cli::DeviceName>& devices, int timeoutMs,
                                  const cli::OnlineStep& online) override {
    std::vector<std::unique_ptr<cli::DeviceSession>> sessions;
    for (const cli::DeviceName& d : devices) {
      sim::SimProcessor* processor = Find(d);
      if (!processor) {
        ADD_FAILURE() << d.text << " is none of the test's processors";
        return {};
      }
      sessions.push_back(std::make_unique<cli::DeviceSession>(
          d, timeoutMs, std::make_unique<InProcessStack>(clock, *processor, d)));
    }
    std::size_t left = sessions.size();
    for (std::size_t i = 0; i < sessions.size(); ++i) {
      cli::DeviceSession& s = *sessions[i];
      s.OnDone = [&left] { --left; };
      s.Start([&online, i, &s] { online(i, s); });
    }
    // Every session ends by its own deadline at the latest.
    const std::int64_t end = clock.NowMs() + timeoutMs + 1000;
    while (left > 0) {
      const auto next = clock.NextDueMs();
      if (!next || *next > end) break;
      clock.AdvanceTo(*next);
    }
    EXPECT_EQ(left, 0u) << "a session never ended";
    std::vector<cli::DeviceRow> rows;
    for (const auto& s : sessions) rows.push_back({s->dev().text, s->outcome(), s->detail()});
    return rows;
  }

  ManualClock clock;

 private:
  sim::SimProcessor* Find(const cli::DeviceName& d) {
    if (d.kind != cli::DeviceKind::Tcp || d.host != "127.0.0.1") return nullptr;
    for (const Entry& e : processors_)
      if (e.port == d.port) return e.processor.get();
    return nullptr;
  }
  struct Entry {
    int port;
    std::unique_ptr<sim::SimProcessor> processor;
  };
  std::vector<Entry> processors_;
};

}  // namespace qv::clitest
