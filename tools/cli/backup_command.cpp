// quelvox-cli backup --out DIR: each device downloaded and saved as a preset file named after its
// identifier ("<identifier>.Nddt"), by the same preset file code as the window's save.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cli_args.h"
#include "commands.h"
#include "device_facts.h"
#include "device_report.h"
#include "device_runner.h"
#include "json_text.h"
#include "storage/preset_file.h"

namespace qv::cli {
namespace {

constexpr std::string_view BackupName = "backup";
constexpr std::string_view BackupSynopsis =
    "usage: quelvox-cli backup --out DIR --device D [--device D ...] [--json]\n"
    "  DIR  folder for the files (created when missing); each device is saved as\n"
    "       DIR/<identifier>.Nddt (the identifier the window shows, split in two: 5156-0001),\n"
    "       replacing an older backup of the same device\n";

// Backups were once named by an identifier that two devices can share. A backup of this device
// under that name is replaced by the new one when the name can stand for this device only;
// otherwise it is left and named.
std::string OldBackupNote(const std::filesystem::path& dir, const Model& model) {
  const std::string old = OldDeviceIdentifier(model);
  const std::filesystem::path path = PresetPath(dir, old);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return {};
  if (IdentifiedDevices(old).size() == 1) {
    if (std::filesystem::remove(path, ec)) return " (replaces the older backup " + old + ".Nddt)";
    return " (the older backup " + old + ".Nddt could not be removed)";
  }
  return " (the older backup " + old + ".Nddt may be another device's: left as it is)";
}

// Why no file can be made in dir (a file made and removed again), or nothing.
std::string CannotWriteIn(const std::filesystem::path& dir) {
  const std::string probe = (dir / (".quelvox-cli-" + std::to_string(::getpid()))).string();
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return std::strerror(errno);
  ::close(fd);
  ::unlink(probe.c_str());
  return {};
}

}  // namespace

int RunBackup(Args args, std::ostream& out, std::ostream& err, DeviceRunner& devices) {
  const std::string usage = DeviceUsage(BackupSynopsis);
  const CommandStart start = StartDeviceCommand(args, BackupName, usage, {"--out"}, out, err);
  if (!start.args) return start.status;
  const CommonArgs& a = *start.args;
  if (!a.positional.empty())
    return BadUsage(err, BackupName, usage, "unexpected '" + a.positional[0] + "'");
  const auto outOption = a.values.find("--out");
  if (outOption == a.values.end()) return BadUsage(err, BackupName, usage, "no --out DIR given");
  if (a.devices.empty()) return BadUsage(err, BackupName, usage, "no --device given");
  const std::filesystem::path dir = outOption->second;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (!std::filesystem::is_directory(dir, ec))
    return BadUsage(err, BackupName, usage,
                    "'" + dir.string() + "' is not a folder that can be made");
  // Before any download: a folder the backups cannot be written to fails now, not afterwards.
  if (const std::string why = CannotWriteIn(dir); !why.empty())
    return FileRefused(out, err, BackupName, a, "cannot write in '" + dir.string() + "': " + why);

  std::vector<std::string> files(a.devices.size());
  std::map<std::string, std::size_t> saved;  // identifier -> device that saved it in this run
  const std::vector<DeviceRow> rows =
      devices.Run(a.devices, a.timeoutMs, [&](std::size_t i, DeviceSession& s) {
        const std::string id = DeviceIdentifier(s.model());
        // Two devices reporting one identifier must not overwrite each other's backup.
        if (const auto other = saved.find(id); other != saved.end()) {
          s.Fail("identifier " + id + " was already saved from " + a.devices[other->second].text);
          return;
        }
        const PresetStatus status = SavePresetFile(dir, id, s.model());
        if (status != PresetStatus::Ok) {
          s.Fail(std::string(MessageFor(status).english) + " (" + PresetPath(dir, id).string() +
                 ")");
          return;
        }
        saved[id] = i;
        files[i] = PresetPath(dir, id).string();
        s.Finish(Outcome::Ok, files[i] + OldBackupNote(dir, s.model()));
      });

  if (a.json) {
    out << "{\"command\":\"backup\",\"devices\":[";
    for (std::size_t i = 0; i < rows.size(); ++i) {
      JsonDeviceStart(out, i, rows[i]);
      if (rows[i].outcome == Outcome::Ok)
        out << ",\"file\":" << JsonString(files[i]) << '}';
      else
        JsonDeviceError(out, rows[i]);
    }
    out << "]}\n";
  } else {
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].outcome != Outcome::Ok) {
        PrintDeviceFailure(err, BackupName, rows[i]);
        continue;
      }
      if (rows.size() == 1) out << files[i] << '\n';
    }
  }
  return EndReport(out, a, rows);
}

}  // namespace qv::cli
