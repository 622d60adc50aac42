#pragma once
// Runs one session per device, all at once on one event loop, and collects how each one ended.
// While it runs, stderr shows one progress line per device when it is a terminal.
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
std::vector<DeviceRow> RunDevices(const std::vector<DeviceName>& devices, int timeoutMs,
                                  const std::function<void(std::size_t, DeviceSession&)>& online);

// The summary table: one row per device, its result and detail.
void PrintSummary(std::ostream& out, const std::vector<DeviceRow>& rows);
// 0 when every row is Ok, else 1.
int ExitStatus(const std::vector<DeviceRow>& rows);
const char* OutcomeName(Outcome outcome);

}  // namespace qv::cli
