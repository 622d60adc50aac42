// quelvox-cli info: each device's identifier, software version, current and power-up preset
// slot and the names of its ten slots.
#include <array>
#include <string>
#include <vector>

#include "cli_args.h"
#include "commands.h"
#include "device_facts.h"
#include "device_report.h"
#include "device_runner.h"
#include "json_text.h"
#include "model/param_codes.h"

namespace qv::cli {
namespace {

constexpr std::string_view InfoName = "info";
constexpr std::string_view InfoSynopsis =
    "usage: quelvox-cli info --device D [--device D ...] [--json]\n"
    "  connects to each device (hello and full download) and prints its identifier, software\n"
    "  version, current and power-up preset slot and the ten slot names\n";

// Slots are held counted from 0, as the index into slotNames, and gain 1 only when they are
// printed.
struct Facts {
  std::string identifier, version;
  int current = 0, powerUp = 0;
  std::array<std::string, PresetSlotCount> slotNames;
};

// Slot 2 named "Club" gives "3-Club". A slot outside the array gives its number alone: 12 becomes
// "13", and no name is looked up.
std::string SlotText(const Facts& f, int slot) {
  if (slot < 0 || slot >= static_cast<int>(f.slotNames.size())) return std::to_string(slot + 1);
  return std::to_string(slot + 1) + "-" + f.slotNames[static_cast<std::size_t>(slot)];
}

}  // namespace

// The run only collects; nothing is printed until it has returned, so the report keeps the order
// of the rows whichever device finishes first.
int RunInfo(Args args, std::ostream& out, std::ostream& err, DeviceRunner& devices) {
  const std::string usage = DeviceUsage(InfoSynopsis);
  const CommandStart start = StartDeviceCommand(args, InfoName, usage, {}, out, err);
  if (!start.args) return start.status;
  const CommonArgs& a = *start.args;
  if (!a.positional.empty())
    return BadUsage(err, InfoName, usage, "unexpected '" + a.positional[0] + "'");
  if (a.devices.empty()) return BadUsage(err, InfoName, usage, "no --device given");

  // One element per named device, in the same order as the rows, so index i joins a device's facts
  // to its outcome.
  std::vector<Facts> facts(a.devices.size());
  const std::vector<DeviceRow> rows =
      devices.Run(a.devices, a.timeoutMs, [&](std::size_t i, DeviceSession& s) {
        Facts& f = facts[i];
        f.identifier = DeviceIdentifier(s.model());
        f.version = DeviceVersion(s.model());
        f.current = CurrentSlot(s.model());
        f.powerUp = PowerUpSlot(s.model());
        // The names are asked of the link, unlike the facts above, which come from the model. They
        // are stored here because the report below has no session to ask.
        for (std::size_t n = 0; n < f.slotNames.size(); ++n)
          f.slotNames[n] = SlotName(s.link(), static_cast<int>(n));
        s.Finish(Outcome::Ok, f.identifier + " " + f.version);
      });

  if (a.json) {
    out << "{\"command\":\"info\",\"devices\":[";
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const Facts& f = facts[i];
      JsonDeviceStart(out, i, rows[i]);
      // The facts of a failed device may still be the defaults, which would read as current slot 1
      // and power-up slot 1, so only the error is written for it.
      if (rows[i].outcome != Outcome::Ok) {
        JsonDeviceError(out, rows[i]);
        continue;
      }
      // JSON numbers the slots from 1 as the text report does, while the slots array itself starts
      // with slot 1 at position 0.
      out << ",\"identifier\":" << JsonString(f.identifier)
          << ",\"version\":" << JsonString(f.version) << ",\"currentSlot\":" << f.current + 1
          << ",\"powerUpSlot\":" << f.powerUp + 1 << ",\"slots\":[";
      for (std::size_t n = 0; n < f.slotNames.size(); ++n)
        out << (n ? "," : "") << JsonString(f.slotNames[n]);
      out << "]}";
    }
    out << "]}\n";
  } else {
    // Tracks the first device printed, not device 0: if device 0 failed, device 1 must still start
    // without a blank line.
    bool first = true;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].outcome != Outcome::Ok) {
        // Failures go to err, so out holds nothing but the facts of the devices that answered.
        PrintDeviceFailure(err, InfoName, rows[i]);
        continue;
      }
      const Facts& f = facts[i];
      if (!first) out << '\n';
      first = false;
      out << "device: " << rows[i].device << "\nidentifier: " << f.identifier
          << "\nversion: " << f.version << "\ncurrent slot: " << SlotText(f, f.current)
          << "\npower-up slot: " << SlotText(f, f.powerUp) << '\n';
      for (std::size_t n = 0; n < f.slotNames.size(); ++n)
        out << "slot " << n + 1 << ": " << f.slotNames[n] << '\n';
    }
  }
  return EndReport(out, a, rows);
}

}  // namespace qv::cli
