// quelvox-cli get CODE: one parameter of each device after its download.
#include <string>
#include <vector>

#include "cli_args.h"
#include "code_arg.h"
#include "commands.h"
#include "device_report.h"
#include "device_runner.h"
#include "model/param_index_map.h"
#include "param_text.h"

namespace qv::cli {
namespace {

// Passed to each helper that may print a message, so the command is named the same way everywhere.
constexpr std::string_view GetName = "get";
constexpr std::string_view GetSynopsis =
    "usage: quelvox-cli get CODE --device D [--device D ...] [--json]\n"
    "  CODE  a parameter code: decimal (770), 0x hex (0x302) or channel/index (3/2)\n"
    "  prints CH/IDX, channel, parameter, word and display text (tab-separated)\n";

}  // namespace

// Arguments are settled first and the devices are contacted last: each mistake in them returns
// before Run is called.
int RunGet(Args args, std::ostream& out, std::ostream& err, DeviceRunner& devices) {
  const std::string usage = DeviceUsage(GetSynopsis);
  const CommandStart start = StartDeviceCommand(args, GetName, usage, {}, out, err);
  if (!start.args) return start.status;
  const CommonArgs& a = *start.args;
  if (a.positional.size() != 1) return BadUsage(err, GetName, usage, "one CODE is needed");
  std::string why;
  // The synopsis' three spellings name one parameter: 0x302 is 3 * 256 + 2 = 770, channel 3, index
  // 2.
  const std::optional<ParamCode> code = ParseCode(a.positional[0], why);
  if (!code) return BadUsage(err, GetName, usage, why);
  if (!CarriesParameter(*code))
    return BadUsage(err, GetName, usage, CodeText(*code) + " carries no parameter");
  if (a.devices.empty()) return BadUsage(err, GetName, usage, "no --device given");

  // Sized before the run so that callback i can write its own element. A device whose callback
  // does not run keeps 0, which only its row's outcome tells apart from a real 0.
  std::vector<int> words(a.devices.size());
  const std::vector<DeviceRow> rows =
      devices.Run(a.devices, a.timeoutMs, [&](std::size_t i, DeviceSession& s) {
        words[i] = s.model().Word(*code);
        // Only this text masks a password; words[i] keeps the number.
        s.Finish(Outcome::Ok,
                 (IsPasswordCode(*code) ? std::string("**") : std::to_string(words[i])) + " " +
                     WordText(*code, words[i], a.lang));
      });

  return ReportParam(out, err, GetName, a, *code, rows, words);
}

}  // namespace qv::cli
