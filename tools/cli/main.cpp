// quelvox-cli COMMAND [ARGS]: a small dispatcher over the commands listed below.
#include <array>
#include <iostream>
#include <string_view>
#include <vector>

#include "commands.h"
#include "qv_version.h"

namespace qv::cli {
namespace {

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

void PrintUsage(std::ostream& os) {
  os << "usage: quelvox-cli COMMAND [ARGS]\n\ncommands:\n";
  for (const Command& c : Commands) {
    os << "  " << c.name << ' ' << c.usage << "\n      " << c.summary << '\n';
  }
}

int Main(int argc, char** argv) {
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
    if (c.name != name) continue;
    const std::vector<std::string_view> args(argv + 2, argv + argc);
    return c.run(args, std::cout, std::cerr);
  }
  std::cerr << "quelvox-cli: unknown command '" << name << "'\n";
  PrintUsage(std::cerr);
  return ExitBadArguments;
}

}  // namespace
}  // namespace qv::cli

int main(int argc, char** argv) { return qv::cli::Main(argc, argv); }
