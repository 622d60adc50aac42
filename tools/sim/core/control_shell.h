#pragma once
// The line protocol on the simulator's standard input, through which tests look into and steer
// the simulated processors (see UsageText for the commands).
#include <cstdint>
#include <functional>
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

  // Commands of the processor's host (its USB side, say): called with the processor's number and
  // the words of a line the shell does not know; returns false when the host does not know them
  // either, else fills out with the output and error with the reason of a refusal.
  using HostCommands = std::function<bool(int processor, const std::vector<std::string>& words,
                                          std::vector<std::string>& out, std::string& error)>;
  void SetHostCommands(HostCommands commands) { host_ = std::move(commands); }

 private:
  HostCommands host_;
  std::vector<Device*> devices_;
  std::uint32_t seed_ = 0x2545F491;
  bool quit_ = false;
};

}  // namespace qv::sim
