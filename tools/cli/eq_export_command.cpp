// quelvox-cli eq-export --channel CH --device D [--format rew|config] [--out FILE]: one channel's
// EQ bands as a REW filter settings file or an equaliser configuration, which eq-import and the
// window read back to the same bands.
#include <fstream>
#include <string>
#include <vector>

#include "cli_args.h"
#include "commands.h"
#include "device_runner.h"
#include "eq/filter_import.h"
#include "eq_file_args.h"
#include "param_text.h"

namespace qv::cli {
namespace {

constexpr std::string_view ExportName = "eq-export";
constexpr std::string_view ExportSynopsis =
    "usage: quelvox-cli eq-export --channel CH --device D [--format rew|config] [--out FILE]\n"
    "  --channel  the channel whose bands are written: 2..17 or a name (music, mic1, out3)\n"
    "  --format   rew: a REW filter settings file (the default); config: an equaliser\n"
    "             configuration (Preamp:, Filter: lines)\n"
    "  --out      the file to write; the standard output without it\n"
    "  bypassed bands are written as filters that are OFF; a shelf's slope as its Q\n";

}  // namespace

int RunEqExport(Args args, std::ostream& out, std::ostream& err, DeviceRunner& devices) {
  const std::string usage = DeviceUsage(ExportSynopsis);
  const CommandStart start =
      StartDeviceCommand(args, ExportName, usage, {"--channel", "--format", "--out"}, out, err);
  if (!start.args) return start.status;
  const CommonArgs& a = *start.args;
  if (!a.positional.empty()) return BadUsage(err, ExportName, usage, "no FILE argument is taken");
  const auto channelArg = a.values.find("--channel");
  if (channelArg == a.values.end()) return BadUsage(err, ExportName, usage, "no --channel given");
  std::string why;
  // The channel is checked from the argument alone, so a wrong name is refused before a device is
  // contacted.
  const std::optional<int> channel = ParseEqChannel(channelArg->second, why);
  if (!channel) return BadUsage(err, ExportName, usage, why);
  FilterFormat format = FilterFormat::Rew;
  // Without the option the REW format stands; "rew" is accepted and changes nothing, "config"
  // switches, and other values are refused.
  if (const auto f = a.values.find("--format"); f != a.values.end()) {
    if (f->second == "config") {
      format = FilterFormat::EqualiserConfig;
    } else if (f->second != "rew") {
      return BadUsage(err, ExportName, usage, "bad --format '" + f->second + "' (rew or config)");
    }
  }
  // One text is built and written to one place, so a second device would overwrite the first one's
  // bands.
  if (a.devices.size() != 1) return BadUsage(err, ExportName, usage, "give exactly one --device");

  std::string text;
  const std::vector<DeviceRow> rows =
      devices.Run(a.devices, a.timeoutMs, [&](std::size_t, DeviceSession& s) {
        // The bands come from the owner, but the title keeps the channel asked for: for an output
        // that follows a group leader, the file names the output and the summary names the leader.
        const int owner = EqOwner(s.model(), *channel);
        text = FormatFilterFile(format, ExportBands(ReadBands(s.model(), owner)),
                                ChannelName(*channel) + " of " + s.dev().text);
        s.Finish(Outcome::Ok, std::to_string(BandCount[static_cast<std::size_t>(owner)]) +
                                  " bands of " + ChannelName(owner));
      });
  // Tested before the output file is opened, because opening truncates it: a device that fails
  // leaves an earlier export as it was.
  if (ExitStatus(rows) != 0) {
    PrintSummary(err, rows);
    return 1;
  }
  if (const auto o = a.values.find("--out"); o != a.values.end()) {
    std::ofstream file(o->second, std::ios::binary | std::ios::trunc);
    file << text;
    // One test covers opening, writing and flushing, since a stream that failed at an earlier
    // stage stays failed.
    if (!file.flush()) {
      err << "quelvox-cli eq-export: cannot write '" << o->second << "'\n";
      return 1;
    }
    // The summary is printed only when the bands went to a file; on the standard output it would
    // mix with the filter text.
    PrintSummary(out, rows);
  } else {
    out << text;
  }
  return 0;
}

}  // namespace qv::cli
