#pragma once
// The commands of quelvox-cli. Each command lives in its own file and is listed in main.cpp.
// A command gets the arguments after its name and the runner that reaches the devices (the
// tool's own, or a test's), and returns the exit status: 0 done, 1 a device failed or differs, 2
// bad arguments (after printing its usage on err), 3 a file missing or refused (with the reason,
// and no usage).
#include <ostream>
#include <span>
#include <string_view>

namespace qv::cli {

class DeviceRunner;
using Args = std::span<const std::string_view>;

struct Command {
  std::string_view name;
  std::string_view usage;  // the argument synopsis after the name
  std::string_view summary;
  int (*run)(Args args, std::ostream& out, std::ostream& err, DeviceRunner& devices);
};

constexpr int ExitDeviceFailed = 1;
constexpr int ExitBadArguments = 2;
constexpr int ExitFileRefused = 3;

int RunResponse(Args args, std::ostream& out, std::ostream& err, DeviceRunner& devices);
int RunSetMasterPassword(Args args, std::ostream& out, std::ostream& err, DeviceRunner& devices);
int RunInfo(Args args, std::ostream& out, std::ostream& err, DeviceRunner& devices);
int RunDump(Args args, std::ostream& out, std::ostream& err, DeviceRunner& devices);
int RunGet(Args args, std::ostream& out, std::ostream& err, DeviceRunner& devices);
int RunSet(Args args, std::ostream& out, std::ostream& err, DeviceRunner& devices);
int RunBackup(Args args, std::ostream& out, std::ostream& err, DeviceRunner& devices);
int RunRestore(Args args, std::ostream& out, std::ostream& err, DeviceRunner& devices);
int RunDiff(Args args, std::ostream& out, std::ostream& err, DeviceRunner& devices);
int RunEqImport(Args args, std::ostream& out, std::ostream& err, DeviceRunner& devices);
int RunEqExport(Args args, std::ostream& out, std::ostream& err, DeviceRunner& devices);

}  // namespace qv::cli
