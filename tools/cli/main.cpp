// quelvox-cli COMMAND [ARGS]: a small dispatcher over the commands listed below.
#include <array>
#include <iostream>
#include <string_view>
#include <vector>

#include "commands.h"
#include "device_runner.h"
#include "qv_version.h"

namespace qv::cli {
namespace {

// Both the help text and the dispatch in Main read this table, so one new row makes a command
// runnable and listed. The size is written out and has to grow with the rows: too small does not
// compile, and too large adds a blank entry to the help. The rows are printed in this order.
constexpr std::array<Command, 11> Commands{{
    {"info", "--device D... [--json]",
     "identifier, version, current and power-up slot and slot names of each device", RunInfo},
    {"dump", "--device D... [--json]",
     "every parameter of every channel: names, word and the text the window shows", RunDump},
    {"get", "CODE --device D... [--json]", "one parameter (decimal, 0x hex or channel/index)",
     RunGet},
    {"set", "CODE VALUE --device D... [--json]",
     "send one parameter and wait until each device has acknowledged it", RunSet},
    {"backup", "--out DIR --device D... [--json]",
     "save each device as a preset file named after its identifier", RunBackup},
    {"restore", "FILE --device D... [--json]",
     "write a preset file to each device, read it back and report every differing word",
     RunRestore},
    {"diff", "FILE FILE | FILE --device D... [--json]",
     "the parameters that differ between two preset files or a file and devices", RunDiff},
    {"eq-import", "FILE --channel CH --device D... [--dry-run]",
     "a REW or equaliser filter file into a channel's EQ bands, snapped and previewed first",
     RunEqImport},
    {"eq-export", "--channel CH --device D [--format rew|config] [--out FILE]",
     "a channel's EQ bands as a REW or equaliser filter file", RunEqExport},
    {"response", "--type T --freq F --q Q --gain G",
     "print the 513-point response curve of one EQ band or filter", RunResponse},
    {"set-master-password", "[--settings FILE]",
     "store the master administrator password read from the standard input", RunSetMasterPassword},
}};

// Also the man page's text (help2man): each line ending in ":" starts a section.
constexpr std::string_view UsageTail =
    "\nOptions of the device commands:\n"
    "  --device D   a device: tcp://HOST[:PORT] (port 5000 by default),\n"
    "               serial:///dev/ttyUSB0[?baud=57600] or usb; repeat it for several devices\n"
    "  --json       machine-readable output; a failure is the device's \"error\"\n"
    "  --timeout S  seconds each device may take (default 60)\n"
    "  --lang L     values as the window shows them, in English (en) or Chinese (zh); by\n"
    "               default the locale's language (LC_ALL, LC_MESSAGES, LANG)\n"
    "  COMMAND --help prints the command's own options\n"
    "\nExit status:\n"
    "  0  every device (or file) succeeded\n"
    "  1  a device failed, differed from the file or was stopped by SIGINT/SIGTERM; the cause\n"
    "     is named: connection refused, no such host, no such serial port, permission denied\n"
    "     (for USB with the udev rule that fixes it), no USB processor present, a peer that\n"
    "     never answered the hello, another model, a transfer that stopped at a channel, the\n"
    "     time-out\n"
    "  2  bad usage: an unknown command or option, a bad device, code or value (a refused\n"
    "     value names the values the parameter takes)\n"
    "  3  a file missing or refused (unreadable, damaged, not a preset file), with the reason\n";

// The caller picks the stream: standard output when help was asked for, standard error when it
// follows a mistake, so a script reading the output never takes the help for a result.
void PrintUsage(std::ostream& os) {
  os << "usage: quelvox-cli COMMAND [ARGS]\n\nCommands:\n";
  for (const Command& c : Commands) {
    os << "  " << c.name << ' ' << c.usage << "\n      " << c.summary << '\n';
  }
  os << UsageTail;
}

// The first argument picks the path: the built-in words are tested before the table, so a row
// named "help" could never be reached. A matching row receives the remaining arguments and its
// return value becomes the exit status.
int Main(int argc, char** argv) {
  // argv[1] may be read only after this test. A call without a command counts as bad usage, unlike
  // "help", which prints the same text and returns 0.
  if (argc < 2) {
    PrintUsage(std::cerr);
    return ExitBadArguments;
  }
  const std::string_view name = argv[1];
  if (name == "--version") {
    std::cout << "quelvox-cli " << QV_VERSION << '\n';
    return 0;
  }
  if (name == "help" || name == "--help" || name == "-h") {
    PrintUsage(std::cout);
    return 0;
  }
  for (const Command& c : Commands) {
    // The whole name has to match; an abbreviation such as "inf" ends as an unknown command.
    if (c.name != name) continue;
    // Skips the program and command names: "get 770 --device usb" leaves "770", "--device" and
    // "usb". With argc 2 both ends meet and the list is empty. The views point into argv, which
    // lasts as long as the process, so nothing is copied.
    const std::vector<std::string_view> args(argv + 2, argv + argc);
    // Made only once a command has matched, so help, the version and an unknown name do without
    // it. Each command is handed the runner, even one such as response whose usage names no
    // device, because all rows share one function type. It lives until run has returned.
    EventLoopRunner devices;
    return c.run(args, std::cout, std::cerr, devices);
  }
  // The message names the word that was typed before the long usage text follows it.
  std::cerr << "quelvox-cli: unknown command '" << name << "'\n";
  PrintUsage(std::cerr);
  return ExitBadArguments;
}

}  // namespace
}  // namespace qv::cli

// The entry point has to be in the global namespace. Main is visible as qv::cli::Main although it
// sits in an unnamed namespace, whose names can be used from the one around it.
int main(int argc, char** argv) { return qv::cli::Main(argc, argv); }
