// quelvox-cli set CODE VALUE: one parameter sent to each device through the link's send path
// and queue; a device succeeds once it has acknowledged the last frame.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "cli_args.h"
#include "code_arg.h"
#include "commands.h"
#include "device_report.h"
#include "device_runner.h"
#include "model/param_value_text.h"
#include "param_text.h"

namespace qv::cli {
namespace {

constexpr std::string_view SetName = "set";
constexpr std::string_view SetSynopsis =
    "usage: quelvox-cli set CODE VALUE --device D [--device D ...] [--json]\n"
    "  CODE   a parameter code: decimal (770), 0x hex (0x302) or channel/index (3/2)\n"
    "  VALUE  the value as the window shows it, in English or Chinese, or the control position:\n"
    "           gains and levels in dB (+6dB, -3.5dB, Off), frequencies in Hz (1000Hz),\n"
    "           times in ms (250ms), levels and widths in % (80%), Q and ratios as numbers with\n"
    "           a point (8.00, 4.0), choices by name (High Shelf, 低棚架, MUTE, COAX, Manual);\n"
    "           a number between two shown values takes the nearest; blanks, case and \"+\" do\n"
    "           not count\n"
    "         a whole number without a unit (150, 0x96) is the control position itself\n"
    "         a refused value is named with the values and positions the parameter takes\n"
    "         an output mixer level is set for the scene the device is in\n"
    "  ends when each device has acknowledged the change\n";

// A whole number without sign, unit or point (decimal or 0x hex): a position.
bool PositionText(std::string_view text) {
  // "0x" alone is no position; what follows the prefix is left for ParseWholeNumber to check.
  if (text.starts_with("0x")) return text.size() > 2;
  // A sign, point or unit sends the text to the shown values instead: "150" is a position, while
  // "+6", "8.00" and "1000Hz" are not.
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The position VALUE names, or why it names none.
std::optional<int> ValueOf(ParamCode code, const SetRange& range, const std::string& text,
                           TextLanguage lang, std::string& why) {
  std::optional<int> position;
  // The two readings are never mixed: a plain "1000" that is no valid position is refused, not
  // tried again as 1000 Hz.
  if (PositionText(text)) {
    if (const std::optional<long> v = ParseWholeNumber(text, range.min, range.max))
      position = static_cast<int>(*v);
  } else {
    position = ShownValueEntry(code, text);
    // A shown value can name a position outside what may be set; it is then refused like an
    // unknown one.
    if (position && (*position < range.min || *position > range.max)) position.reset();
  }
  if (position) return position;
  why = CodeText(code) + " (" + ChannelName(ChannelOf(code)) + " " + ParamName(code) + "): '" +
        text + "' is not a value of it; it takes " + ShownRange(code, lang) + ", or positions " +
        std::to_string(range.min) + ".." + std::to_string(range.max) +
        " (see quelvox-cli set --help)";
  return std::nullopt;
}

}  // namespace

int RunSet(Args args, std::ostream& out, std::ostream& err, DeviceRunner& devices) {
  const std::string usage = DeviceUsage(SetSynopsis);
  const CommandStart start = StartDeviceCommand(args, SetName, usage, {}, out, err);
  if (!start.args) return start.status;
  const CommonArgs& a = *start.args;
  if (a.positional.size() != 2) return BadUsage(err, SetName, usage, "CODE and VALUE are needed");
  std::string why;
  const std::optional<ParamCode> code = ParseCode(a.positional[0], why);
  if (!code) return BadUsage(err, SetName, usage, why);
  // The range is needed before VALUE is read, since it limits both the positions and the shown
  // values.
  const SetRange range = SettableRange(*code);
  if (!range.allowed) return BadUsage(err, SetName, usage, range.why);
  const std::optional<int> value = ValueOf(*code, range, a.positional[1], a.lang, why);
  // A refused value prints just its reason, which already names the values and positions that are
  // taken.
  if (!value) {
    err << "quelvox-cli " << SetName << ": " << why << '\n';
    return ExitBadArguments;
  }
  // Checked last, so a wrong CODE or VALUE is reported even when no device was named.
  if (a.devices.empty()) return BadUsage(err, SetName, usage, "no --device given");

  const int position = *value;
  // One slot for each device, in the order given; a device that never acknowledges leaves its slot
  // at 0.
  std::vector<int> words(a.devices.size());
  const std::vector<DeviceRow> rows =
      devices.Run(a.devices, a.timeoutMs, [&](std::size_t i, DeviceSession& s) {
        // The callback takes i by value because the enclosing call may have returned before the
        // acknowledgement arrives; the other names live in RunSet until Run is done.
        s.Set(*code, position, [&, i] {
          // The word is read back from the session's model, so the report shows what the model
          // holds after the acknowledgement and not simply the position asked for.
          words[i] = s.model().Word(*code);
          s.Finish(Outcome::Ok, "acknowledged: " + std::to_string(words[i]) + " " +
                                    WordText(*code, words[i], a.lang));
        });
      });

  return ReportParam(out, err, SetName, a, *code, rows, words);
}

}  // namespace qv::cli
