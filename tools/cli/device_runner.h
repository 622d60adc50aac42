#pragma once
// Runs one session per device, all at once, and collects how each one ended. The tool's runner
// (EventLoopRunner) reaches each device on its transport on one Qt event loop; while it runs,
// stderr shows one progress line per device when it is a terminal, and SIGINT or SIGTERM stop
// the sessions. A test may run the commands with a runner of its own.
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "device_name.h"
#include "device_session.h"

namespace qv::cli {

struct DeviceRow {
  std::string device;
  Outcome outcome = Outcome::Failed;
  std::string detail;
};

// online(i, session) runs when device i is online after its download; it ends the session with
// session.Finish or session.Fail, at once or after further steps.
using OnlineStep = std::function<void(std::size_t, DeviceSession&)>;

class DeviceRunner {
 public:
  virtual ~DeviceRunner() = default;
  // Returns once every session has ended, one row per device in the order given.
  virtual std::vector<DeviceRow> Run(const std::vector<DeviceName>& devices, int timeoutMs,
                                     const OnlineStep& online) = 0;
};

class EventLoopRunner : public DeviceRunner {
 public:
  std::vector<DeviceRow> Run(const std::vector<DeviceName>& devices, int timeoutMs,
                             const OnlineStep& online) override;
};

// The summary table: one row per device, its result and detail.
void PrintSummary(std::ostream& out, const std::vector<DeviceRow>& rows);
// 0 when every row is Ok, else 1.
int ExitStatus(const std::vector<DeviceRow>& rows);
const char* OutcomeName(Outcome outcome);

}  // namespace qv::cli
