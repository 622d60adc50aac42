// quelvox-cli restore FILE: a preset file written to each device (channels 1..17, by the write
// transfer), then read back and compared word by word.
#include <optional>
#include <string>
#include <vector>

#include "cli_args.h"
#include "commands.h"
#include "device_report.h"
#include "device_runner.h"
#include "preset_input.h"
#include "word_compare.h"

namespace qv::cli {
namespace {

constexpr std::string_view RestoreName = "restore";
constexpr std::string_view RestoreSynopsis =
    "usage: quelvox-cli restore FILE --device D [--device D ...] [--json]\n"
    "  FILE  a preset file (.Nddt); its channels 1..17 are written to each device, read back,\n"
    "        and every word that differs is listed: CH/IDX, channel, parameter, the file's word\n"
    "        and text, the device's word and text (exit status 1 if any)\n";

}  // namespace

int RunRestore(Args args, std::ostream& out, std::ostream& err, DeviceRunner& devices) {
  const std::string usage = DeviceUsage(RestoreSynopsis);
  const CommandStart start = StartDeviceCommand(args, RestoreName, usage, {}, out, err);
  if (!start.args) return start.status;
  const CommonArgs& a = *start.args;
  if (a.positional.size() != 1) return BadUsage(err, RestoreName, usage, "one FILE is needed");
  if (a.devices.empty()) return BadUsage(err, RestoreName, usage, "no --device given");
  std::string why;
  const std::optional<PresetInput> file = ReadPresetInput(a.positional[0], why);
  if (!file) return FileRefused(out, err, RestoreName, a, why);
  // Only the words the file carries are compared; the others keep what the device holds.
  const auto compared = [&file](ParamCode code) {
    return file->Carries(code) && RestoreCompared(code);
  };

  std::vector<std::vector<WordDifference>> diffs(a.devices.size());
  std::vector<Model> expected(a.devices.size());
  const std::vector<DeviceRow> rows =
      devices.Run(a.devices, a.timeoutMs, [&](std::size_t i, DeviceSession& s) {
        // As the window's file load: the file's words laid over the device's downloaded image.
        Model& m = s.model();
        for (int ch = ChFactory; ch <= MaxChannel; ++ch)
          for (int idx = 0; idx < ImageWidth; ++idx)
            if (const ParamCode code = MakeCode(ch, idx); file->Carries(code))
              m.SetWord(code, file->words.Word(code));
        expected[i].DeviceImage = m.DeviceImage;
        s.WriteAll([&, i] {
          // Whatever the read does not bring back stays marked and is reported.
          for (int ch = ChFactory; ch <= MaxChannel; ++ch)
            for (int idx = 0; idx < ImageWidth; ++idx)
              if (compared(MakeCode(ch, idx))) s.model().DeviceImage[ch][idx] = NotRead;
          s.ReadAll([&, i] {
            diffs[i] = CompareWords(expected[i], s.model(), compared);
            if (diffs[i].empty())
              s.Finish(Outcome::Ok, "written and read back: the device holds the file's words");
            else
              s.Finish(Outcome::Differs,
                       std::to_string(diffs[i].size()) + " words differ after the read-back");
          });
        });
      });

  return ReportDifferences(out, err, RestoreName, a, rows, diffs);
}

}  // namespace qv::cli
