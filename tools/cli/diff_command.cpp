// quelvox-cli diff FILE FILE, or diff FILE --device D: the parameters that differ, by name, with
// both words and display texts.
#include <string>
#include <vector>

#include "cli_args.h"
#include "commands.h"
#include "device_report.h"
#include "device_runner.h"
#include "json_text.h"
#include "param_rows.h"
#include "preset_input.h"
#include "word_compare.h"

namespace qv::cli {
namespace {

constexpr std::string_view DiffName = "diff";
constexpr std::string_view DiffSynopsis =
    "usage: quelvox-cli diff FILE FILE [--json]\n"
    "       quelvox-cli diff FILE --device D [--device D ...] [--json]\n"
    "  lists each parameter the file carries (channels 1..17) that differs, under a line of\n"
    "  column heads: CH/IDX, channel, parameter, then word and display text of the first and\n"
    "  of the second side (tab-separated); against a device, the words a block read brings\n"
    "  back (indexes 0..83) are compared; one line says so when nothing differs\n"
    "  exit status 1 when anything differs\n";

// Two files: every word either carries (a word only one carries shows "-" on the other side).
int DiffFiles(const CommonArgs& a, const PresetInput& first, const PresetInput& second,
              std::ostream& out) {
  const std::vector<WordDifference> diffs =
      CompareWords(first.words, second.words,
                   [&](ParamCode code) { return first.Carries(code) || second.Carries(code); });
  if (a.json) {
    out << "{\"command\":\"diff\",\"first\":" << JsonString(a.positional[0])
        << ",\"second\":" << JsonString(a.positional[1]) << ',';
    // The comma ending the line above belongs to the member that JsonDifferences writes next; the
    // closing brace follows it.
    JsonDifferences(out, diffs, "first", "second", a.lang);
    out << "}\n";
  } else {
    if (diffs.empty())
      out << "the two files carry the same words\n";
    else
      out << DifferenceHead("first file", "second file") << '\n';
    for (const WordDifference& d : diffs) out << DifferenceLine(d.code, d.a, d.b, a.lang) << '\n';
  }
  out.flush();
  return diffs.empty() ? 0 : 1;
}

// A file and devices: the words the file carries that a block read brings back.
int DiffDevices(const CommonArgs& a, const PresetInput& file, std::ostream& out, std::ostream& err,
                DeviceRunner& devices) {
  // One slot per device, sized before the run, so each callback fills its own index whatever order
  // the devices come online in. A device that fails leaves its slot empty, just as a matching one
  // does; only the row's outcome tells them apart.
  std::vector<std::vector<WordDifference>> diffs(a.devices.size());
  // Both conditions matter: a word the file lacks has no value to compare, and one that a block
  // read does not bring back would be compared with something the device never supplied.
  const auto compared = [&file](ParamCode code) {
    return file.Carries(code) && RestoreCompared(code);
  };
  const std::vector<DeviceRow> rows =
      devices.Run(a.devices, a.timeoutMs, [&](std::size_t i, DeviceSession& s) {
        // The comparison is made inside the callback, while the session and its model exist; the
        // list of differences is what outlives the run.
        diffs[i] = CompareWords(file.words, s.model(), compared);
        // A difference is a result and not a failure, so it has its own outcome and the session
        // ends normally with the count as its detail.
        if (diffs[i].empty())
          s.Finish(Outcome::Ok, "the device holds the file's words");
        else
          s.Finish(Outcome::Differs, std::to_string(diffs[i].size()) + " parameters differ");
      });

  return ReportDifferences(out, err, DiffName, a, rows, diffs);
}

}  // namespace

int RunDiff(Args args, std::ostream& out, std::ostream& err, DeviceRunner& devices) {
  const std::string usage = DeviceUsage(DiffSynopsis);
  const CommandStart start = StartDeviceCommand(args, DiffName, usage, {}, out, err);
  if (!start.args) return start.status;
  // A reference into start, which therefore has to stay alive until the command returns.
  const CommonArgs& a = *start.args;
  const std::size_t files = a.positional.size();
  // These three checks leave two shapes: two files and no device, or one file and at least one
  // device. DiffFiles relies on that when it reads positional[1].
  if (files == 0 || files > 2) return BadUsage(err, DiffName, usage, "one or two FILEs are needed");
  if (files == 2 && !a.devices.empty())
    return BadUsage(err, DiffName, usage, "two FILEs or a FILE and --device, not both");
  if (files == 1 && a.devices.empty())
    return BadUsage(err, DiffName, usage, "a second FILE or a --device is needed");

  // Files are read before a device is contacted, so an unreadable one ends the command without
  // opening a session. The order of the arguments is kept: the first file is the first side.
  std::vector<PresetInput> models;
  for (std::size_t n = 0; n < files; ++n) {
    std::string why;
    std::optional<PresetInput> file = ReadPresetInput(a.positional[n], why);
    if (!file) return FileRefused(out, err, DiffName, a, why);
    models.push_back(std::move(*file));
  }
  if (files == 2) return DiffFiles(a, models[0], models[1], out);
  return DiffDevices(a, models[0], out, err, devices);
}

}  // namespace qv::cli
