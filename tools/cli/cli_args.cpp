/*
 * Turns a device command's raw arguments into a CommonArgs, or into a message and an exit status.
 * StartDeviceCommand is the entry: it runs ParseCommonArgs, which walks the arguments once from
 * left to right, and maps the result to go on, stop after help, or stop on a bad argument. The
 * first bad argument ends the walk, with BadUsage writing the reason and the usage to err.
 */
#include "cli_args.h"

#include <algorithm>
#include <cstdlib>
#include <set>

namespace qv::cli {

// The first variable that is set and not empty decides alone: LC_ALL=C gives English even when
// LANG is zh_CN.UTF-8, while an empty LC_ALL is passed over.
TextLanguage LocaleLanguage() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(name);
    if (v == nullptr || *v == '\0') continue;
    return std::string_view(v).starts_with("zh") ? TextLanguage::Chinese : TextLanguage::English;
  }
  return TextLanguage::English;
}

int BadUsage(std::ostream& err, std::string_view name, std::string_view usage,
             const std::string& why) {
  err << "quelvox-cli " << name << ": " << why << '\n' << usage;
  return ExitBadArguments;
}

std::optional<CommonArgs> ParseCommonArgs(Args args, std::string_view name, std::string_view usage,
                                          const std::vector<std::string_view>& valueOptions,
                                          std::ostream& err) {
  CommonArgs out;
  out.lang = LocaleLanguage();
  bool langGiven = false;
  std::set<std::string> seen;
  // Returns nullopt so that each refusal below can be a single return that prints and ends the
  // parse.
  auto bad = [&](const std::string& why) {
    BadUsage(err, name, usage, why);
    return std::nullopt;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    // Help does not end the walk, so a bad argument after --help still makes the command fail.
    if (arg == "--help" || arg == "-h") {
      out.help = true;
      continue;
    }
    if (arg == "--json") {
      out.json = true;
      continue;
    }
    // A negative number ("-3", "-2.5dB") is a value, not an option.
    const bool negative =
        arg.size() > 1 && arg[0] == '-' && ((arg[1] >= '0' && arg[1] <= '9') || arg[1] == '.');
    if (!arg.starts_with("-") || arg == "-" || negative) {
      out.positional.emplace_back(arg);
      continue;
    }
    std::string_view option = arg;
    std::optional<std::string_view> value;
    // Only "--" options are split at the first '=': "--out=a=b" gives option "--out" and value
    // "a=b". The optional value keeps "--out=" (an empty value) apart from "--out" (take the next
    // argument).
    if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      option = arg.substr(0, eq);
      value = arg.substr(eq + 1);
    }
    const bool takesValue =
        option == "--device" || option == "--timeout" || option == "--lang" ||
        std::find(valueOptions.begin(), valueOptions.end(), option) != valueOptions.end();
    if (!takesValue) return bad("unknown option '" + std::string(option) + "'");
    if (!value) {
      if (i + 1 >= args.size()) return bad("missing value for '" + std::string(option) + "'");
      // The next argument is taken whatever it looks like, and ++i keeps the loop from reading it
      // again.
      value = args[++i];
    }
    if (option == "--device") {
      DeviceNameParse parsed = ParseDeviceName(*value);
      if (!parsed.dev) return bad("bad device '" + std::string(*value) + "': " + parsed.error);
      if (!seen.insert(parsed.dev->Key()).second)
        return bad("device '" + std::string(*value) + "' is given twice");
      out.devices.push_back(*parsed.dev);
    } else if (option == "--timeout") {
      const std::optional<long> s = ParseWholeNumber(*value, 1, 3600);
      if (!s || value->starts_with("0x"))
        return bad("bad timeout '" + std::string(*value) + "' (1..3600 seconds)");
      out.timeoutMs = static_cast<int>(*s) * 1000;
    } else if (option == "--lang") {
      if (langGiven) return bad("'--lang' is given twice");
      langGiven = true;
      if (*value == "en")
        out.lang = TextLanguage::English;
      else if (*value == "zh")
        out.lang = TextLanguage::Chinese;
      else
        return bad("bad language '" + std::string(*value) + "' (en or zh)");
    } else {
      // The key keeps its dashes ("--out"), and commands must look it up that way.
      const std::string key(option);
      if (out.values.count(key)) return bad("'" + key + "' is given twice");
      if (value->empty()) return bad("empty value for '" + key + "'");
      out.values[key] = std::string(*value);
    }
  }
  return out;
}

std::string DeviceUsage(std::string_view synopsis) {
  return std::string(synopsis) + std::string(DeviceOptionsHelp);
}

CommandStart StartDeviceCommand(Args args, std::string_view name, std::string_view usage,
                                const std::vector<std::string_view>& valueOptions,
                                std::ostream& out, std::ostream& err) {
  CommandStart start;
  start.args = ParseCommonArgs(args, name, usage, valueOptions, err);
  if (!start.args) {
    start.status = ExitBadArguments;
  } else if (start.args->help) {
    out << usage;
    // Clearing args tells the caller to stop, and status is still 0 from its default.
    start.args.reset();
  }
  return start;
}

}  // namespace qv::cli
