// quelvox-cli set CODE VALUE: one parameter sent to each device through the link's send path
// and queue; a device succeeds once it has acknowledged the last frame.
#include <string>
#include <vector>

#include "cli_args.h"
#include "code_arg.h"
#include "commands.h"
#include "device_report.h"
#include "device_runner.h"
#include "param_text.h"

namespace qv::cli {
namespace {

constexpr std::string_view SetName = "set";
constexpr std::string_view SetSynopsis =
    "usage: quelvox-cli set CODE VALUE --device D [--device D ...] [--json]\n"
    "  CODE   a parameter code: decimal (770), 0x hex (0x302) or channel/index (3/2)\n"
    "  VALUE  the control position, decimal or 0x hex, within the parameter's range; an output\n"
    "         mixer level is set for the scene the device is in\n"
    "  ends when each device has acknowledged the change\n";

}  // namespace

int RunSet(Args args, std::ostream& out, std::ostream& err) {
  const std::string usage = DeviceUsage(SetSynopsis);
  const CommandStart start = StartDeviceCommand(args, SetName, usage, {}, out, err);
  if (!start.args) return start.status;
  const CommonArgs& a = *start.args;
  if (a.positional.size() != 2) return BadUsage(err, SetName, usage, "CODE and VALUE are needed");
  std::string why;
  const std::optional<ParamCode> code = ParseCode(a.positional[0], why);
  if (!code) return BadUsage(err, SetName, usage, why);
  const SetRange range = SettableRange(*code);
  if (!range.allowed) return BadUsage(err, SetName, usage, range.why);
  const std::optional<long> value = ParseWholeNumber(a.positional[1], range.min, range.max);
  if (!value)
    return BadUsage(err, SetName, usage,
                    "bad VALUE '" + a.positional[1] + "' (" + std::to_string(range.min) + ".." +
                        std::to_string(range.max) + ")");
  if (a.devices.empty()) return BadUsage(err, SetName, usage, "no --device given");

  const int position = static_cast<int>(*value);
  std::vector<int> words(a.devices.size());
  const std::vector<DeviceRow> rows =
      RunDevices(a.devices, a.timeoutMs, [&](std::size_t i, DeviceSession& s) {
        s.Set(*code, position, [&, i] {
          words[i] = s.model().Word(*code);
          s.Finish(Outcome::Ok,
                   "acknowledged: " + std::to_string(words[i]) + " " + WordText(*code, words[i]));
        });
      });

  return ReportParam(out, err, SetName, a, *code, rows, words);
}

}  // namespace qv::cli
