// quelvox-cli dump: every parameter of every channel of each device, with its channel and
// parameter name, its word and the text the window shows for it.
#include <string>
#include <vector>

#include "cli_args.h"
#include "commands.h"
#include "device_report.h"
#include "device_runner.h"
#include "json_text.h"
#include "model/param_index_map.h"
#include "param_rows.h"

namespace qv::cli {
namespace {

constexpr std::string_view DumpName = "dump";
constexpr std::string_view DumpSynopsis =
    "usage: quelvox-cli dump --device D [--device D ...] [--json]\n"
    "  downloads each device and prints every parameter, one line each:\n"
    "  CH/IDX, channel, parameter, word, display text (tab-separated); output mixer words hold\n"
    "  both scenes (\"Sing ..., Disco ...\"); the administrator password is never shown\n";

// Every code that carries a parameter, channel by channel.
std::vector<ParamCode> DumpedCodes() {
  // The order built here is the order of the output: channels ascending, and indexes ascending
  // within each. Indexes that are not listed leave no gap, so a position in this list is not a
  // parameter index.
  std::vector<ParamCode> codes;
  for (int ch = 0; ch <= MaxChannel; ++ch)
    for (int i = 0; i < ParamCount[static_cast<std::size_t>(ch)]; ++i)
      if (FindParam(ch, i).Listed()) codes.push_back(MakeCode(ch, i));
  return codes;
}

}  // namespace

int RunDump(Args args, std::ostream& out, std::ostream& err, DeviceRunner& devices) {
  const std::string usage = DeviceUsage(DumpSynopsis);
  const CommandStart start = StartDeviceCommand(args, DumpName, usage, {}, out, err);
  if (!start.args) return start.status;
  const CommonArgs& a = *start.args;
  if (!a.positional.empty())
    return BadUsage(err, DumpName, usage, "unexpected '" + a.positional[0] + "'");
  if (a.devices.empty()) return BadUsage(err, DumpName, usage, "no --device given");

  const std::vector<ParamCode> codes = DumpedCodes();
  // words[i][n] belongs to codes[n] on device i. The words are copied in the callback because the
  // sessions' models are not used once the run is over.
  std::vector<std::vector<int>> words(a.devices.size());
  const std::vector<DeviceRow> rows =
      devices.Run(a.devices, a.timeoutMs, [&](std::size_t i, DeviceSession& s) {
        for (ParamCode c : codes) words[i].push_back(s.model().Word(c));
        s.Finish(Outcome::Ok, std::to_string(codes.size()) + " parameters");
      });

  if (a.json) {
    out << "{\"command\":\"dump\",\"devices\":[";
    for (std::size_t i = 0; i < rows.size(); ++i) {
      JsonDeviceStart(out, i, rows[i]);
      // A failed device may have no words, so it has to be skipped before words[i][n] is read. In
      // JSON it keeps its place in the array with an error.
      if (rows[i].outcome != Outcome::Ok) {
        JsonDeviceError(out, rows[i]);
        continue;
      }
      out << ",\"parameters\":[";
      // The separator comes before each entry: a bare line break for n = 0, a comma and a line
      // break for the rest, so no comma trails the last one.
      for (std::size_t n = 0; n < codes.size(); ++n)
        out << (n ? ",\n" : "\n") << ParamJson(codes[n], words[i][n], a.lang);
      out << "]}";
    }
    out << "]}\n";
  } else {
    for (std::size_t i = 0; i < rows.size(); ++i) {
      // In text form a failure goes to the error stream, which keeps the standard output to
      // parameter lines.
      if (rows[i].outcome != Outcome::Ok) {
        PrintDeviceFailure(err, DumpName, rows[i]);
        continue;
      }
      // The heading appears only when there are several devices to tell apart; with one, every
      // line is a parameter row.
      if (rows.size() > 1) out << "# " << rows[i].device << '\n';
      for (std::size_t n = 0; n < codes.size(); ++n)
        out << ParamLine(codes[n], words[i][n], a.lang) << '\n';
    }
  }
  return EndReport(out, a, rows);
}

}  // namespace qv::cli
