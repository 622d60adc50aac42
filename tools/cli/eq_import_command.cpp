// quelvox-cli eq-import FILE --channel CH --device D [--dry-run]: a REW filter settings file or
// an equaliser configuration into one channel's EQ bands. The file is read and snapped to the
// device's steps first; the snaps, the file's curve beside the imported one and their largest
// difference are shown, and only then (without --dry-run) the bands are sent. A file with an
// error sends nothing.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "cli_args.h"
#include "commands.h"
#include "device_runner.h"
#include "eq/filter_import.h"
#include "eq_file_args.h"
#include "param_text.h"

namespace qv::cli {
namespace {

constexpr std::string_view ImportName = "eq-import";
constexpr std::string_view ImportSynopsis =
    "usage: quelvox-cli eq-import FILE --channel CH --device D [--device D ...] [--dry-run]\n"
    "  FILE       a REW filter settings file or an equaliser configuration (Preamp:, Filter:\n"
    "             lines): peaking filters and low and high shelves, in band order\n"
    "  --channel  the channel whose bands take the filters: 2..17 or a name (music, mic1, out3)\n"
    "  --dry-run  show the snapped bands and the curves, send nothing (no --device needed)\n"
    "  every value is snapped to the device's steps and each snap is listed; the curve of the\n"
    "  file and the curve of the snapped bands are shown with their largest difference over\n"
    "  20 Hz to 20 kHz before anything is sent\n";

std::string Fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

std::string_view FormatName(FilterFormat f) {
  return f == FilterFormat::Rew ? "REW filter settings" : "equaliser configuration";
}

void PrintPlan(std::ostream& out, const std::string& file, const FilterList& list,
               const ImportPlan& plan) {
  // The head names the channel and band count of the plan, which are those of the channel on the
  // command line: this preview is made before a device is known.
  out << "eq-import: " << file << " (" << FormatName(list.format) << "): " << list.filters.size()
      << " filter" << (list.filters.size() == 1 ? "" : "s") << " into " << ChannelName(plan.channel)
      << " (" << plan.bands.size() << " bands)\n";
  if (plan.snaps.empty()) {
    out << "snapped: nothing, every value is one the device holds\n";
  } else {
    out << "snapped to the device's steps:\n";
    for (const std::string& s : plan.snaps) out << "  " << s << '\n';
  }
  for (const std::string& r : plan.remarks) out << "note: " << r << '\n';
  out << "largest difference between the file's curve and the imported one: "
      << Fixed(plan.largestDifferenceDb, 2) << " dB at " << Fixed(plan.differenceAtHz, 0)
      << " Hz (20 Hz to 20 kHz)\n";
  out << "      Hz    file dB  imported dB\n";
  // One row per third of an octave or so: every 26th grid point from 20 Hz.
  for (int k = 46; k < GraphPoints; k += 26) {
    const double f = GraphIndexToFreq(k);
    // The grid may run past the audible range, so the table stops at the same 20 kHz limit that
    // the difference line states.
    if (f > 20000) break;
    char row[96];
    // requested and imported are indexed by the same grid point k, so both columns of a row belong
    // to the frequency in its first column.
    std::snprintf(row, sizeof row, "%8.0f %10.2f %12.2f\n", f,
                  static_cast<double>(plan.requested[static_cast<std::size_t>(k)]),
                  static_cast<double>(plan.imported[static_cast<std::size_t>(k)]));
    out << row;
  }
}

using Changes = std::vector<std::pair<ParamCode, int>>;

// The band fields that differ from the device's, as (code, position).
Changes ChangesOf(const Model& model, int channel, const std::vector<BandPositions>& bands) {
  const std::vector<BandPositions> now = ReadBands(model, channel);
  Changes out;
  // Bounded by the shorter list, so a band that one side lacks is neither compared nor sent.
  for (std::size_t b = 0; b < bands.size() && b < now.size(); ++b) {
    // The position in these arrays is the field number given to BandFieldCode, so both must keep
    // the same order: 0 mode, 1 frequency, 2 gain, 3 q, 4 shelfQ. If only the gain of band 2
    // differs, the result is one entry, for band 2 and field 2.
    const int want[] = {bands[b].mode, bands[b].frequency, bands[b].gain, bands[b].q,
                        bands[b].shelfQ};
    const int have[] = {now[b].mode, now[b].frequency, now[b].gain, now[b].q, now[b].shelfQ};
    for (int f = 0; f < BandFields; ++f) {
      if (want[f] != have[f]) {
        out.emplace_back(BandFieldCode(channel, static_cast<int>(b), f), want[f]);
      }
    }
  }
  return out;
}

void SendChanges(DeviceSession& s, const std::shared_ptr<const Changes>& changes, std::size_t i,
                 const std::function<void()>& done) {
  // Each call sends one change and passes the next index on as the continuation, so a change
  // leaves only after the one before it was acknowledged. Two changes run as i = 0, 1, then 2,
  // where done is called; an empty list calls done at once. If a change fails the session ends
  // there: done is not called, and the changes already acknowledged stay on the device.
  if (i >= changes->size()) {
    done();
    return;
  }
  // The shared pointer is copied into every continuation, which keeps the list alive after the
  // callback that built it has returned.
  s.Set((*changes)[i].first, (*changes)[i].second,
        [&s, changes, i, done] { SendChanges(s, changes, i + 1, done); });
}

}  // namespace

int RunEqImport(Args args, std::ostream& out, std::ostream& err, DeviceRunner& devices) {
  const std::string usage = DeviceUsage(ImportSynopsis);
  std::vector<std::string_view> rest;
  bool dryRun = false;
  for (std::string_view a : args) {
    // Taken out before the common parsing, which is told of --channel as this command's only
    // option of its own.
    if (a == "--dry-run") {
      dryRun = true;
    } else {
      rest.push_back(a);
    }
  }
  const CommandStart start = StartDeviceCommand(rest, ImportName, usage, {"--channel"}, out, err);
  if (!start.args) return start.status;
  const CommonArgs& a = *start.args;
  if (a.positional.size() != 1) return BadUsage(err, ImportName, usage, "one FILE is needed");
  const auto channelArg = a.values.find("--channel");
  if (channelArg == a.values.end()) return BadUsage(err, ImportName, usage, "no --channel given");
  std::string why;
  const std::optional<int> channel = ParseEqChannel(channelArg->second, why);
  if (!channel) return BadUsage(err, ImportName, usage, why);
  // A dry run may go without a device, because the preview is worked out from the file and the
  // channel alone.
  if (a.devices.empty() && !dryRun) return BadUsage(err, ImportName, usage, "no --device given");

  const std::string& file = a.positional[0];
  const std::optional<std::string> text = ReadTextFile(file, why);
  if (!text) {
    err << "quelvox-cli eq-import: " << why << '\n';
    return 1;
  }
  // Parsing and the first plan both come before a session is opened, so an error in either ends
  // the command with no device touched.
  const FilterParse parsed = ParseFilterFile(*text);
  if (!parsed.list) {
    err << "quelvox-cli eq-import: " << file << ": " << ErrorText(parsed.error)
        << "\nnothing sent\n";
    return 1;
  }
  // The preview does not depend on the device: the bands the file leaves out are bypassed and
  // the Q field a band does not use draws nothing.
  const std::vector<BandPositions> defaults(
      static_cast<std::size_t>(BandCount[static_cast<std::size_t>(*channel)]));
  const ImportResult preview = PlanImport(*parsed.list, *channel, defaults);
  if (!preview.plan) {
    err << "quelvox-cli eq-import: " << file << ": " << ErrorText(preview.error)
        << "\nnothing sent\n";
    return 1;
  }
  // Printed before the dry-run test, so a dry run and a real import show the same preview.
  PrintPlan(out, file, *parsed.list, *preview.plan);
  if (dryRun) {
    out << "dry run: nothing sent\n";
    return 0;
  }

  const FilterList list = *parsed.list;
  const std::vector<DeviceRow> rows =
      devices.Run(a.devices, a.timeoutMs, [&](std::size_t, DeviceSession& s) {
        const int owner = EqOwner(s.model(), *channel);
        // Planned again for each device, this time for the channel that owns the EQ there and from
        // the bands the device holds, in place of the defaults used for the preview.
        const ImportResult r = PlanImport(list, owner, ReadBands(s.model(), owner));
        // A plan refused at this point fails this device's session alone; the other sessions carry
        // on.
        if (!r.plan) {
          s.Fail(ErrorText(r.error));
          return;
        }
        // Only fields that differ are sent. When the device already holds the planned bands the
        // list is empty, and the session ends Ok with "0 band fields sent and acknowledged".
        auto changes = std::make_shared<const Changes>(ChangesOf(s.model(), owner, r.plan->bands));
        // Says which channel was really changed when an output takes its EQ from its group leader,
        // since that is not the channel on the command line.
        const std::string where =
            owner == *channel ? std::string() : " (the EQ of " + ChannelName(owner) + ")";
        // The list and the text are captured by value because this usually runs after the online
        // callback, and its locals, are gone.
        SendChanges(s, changes, 0, [&s, changes, where] {
          s.Finish(Outcome::Ok, std::to_string(changes->size()) + " band field" +
                                    (changes->size() == 1 ? "" : "s") + " sent and acknowledged" +
                                    where);
        });
      });
  PrintSummary(out, rows);
  // The status is 0 only if every device acknowledged all its changes; one failed or stopped
  // session makes it 1, even though the others keep their new bands.
  return ExitStatus(rows);
}

}  // namespace qv::cli
