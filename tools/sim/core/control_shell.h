#pragma once
// The line protocol on the simulator's standard input, through which tests look into and steer
// the simulated processors (see UsageText for the commands).
#include <cstdint>
#include <string>
#include <vector>

#include "sim/core/device.h"

namespace qv::sim {

class ControlShell {
 public:
  explicit ControlShell(std::vector<Device*> devices) : devices_(std::move(devices)) {}

  // The answer to one line: its output lines, then "ok" or "error: <why>".
  std::vector<std::string> Execute(const std::string& line);
  bool QuitRequested() const { return quit_; }

 private:
  std::vector<Device*> devices_;
  std::uint32_t seed_ = 0x2545F491;
  bool quit_ = false;
};

}  // namespace qv::sim
