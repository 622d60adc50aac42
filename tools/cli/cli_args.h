#pragma once
// The options the device commands share: --device URL (repeatable), --json, --timeout SECONDS,
// --lang en|zh and --help; a command names the further options that take a value. Everything else
// is positional.
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "commands.h"
#include "device_name.h"
#include "model/param_value_text.h"

namespace qv::cli {

inline constexpr int DefaultTimeoutSeconds = 60;

struct CommonArgs {
  std::vector<DeviceName> devices;
  bool json = false;
  bool help = false;
  int timeoutMs = DefaultTimeoutSeconds * 1000;
  TextLanguage lang = TextLanguage::English;               // of the values shown
  std::map<std::string, std::string, std::less<>> values;  // the command's own options
  std::vector<std::string> positional;
};

// The language of the values shown when --lang is not given: Chinese when the locale's language
// (LC_ALL, else LC_MESSAGES, else LANG) is Chinese ("zh_CN.UTF-8", "zh_TW"), else English.
TextLanguage LocaleLanguage();

// Parses args; on an error prints "quelvox-cli NAME: why" and the usage on err and returns
// nothing. valueOptions: the command's options that take a value ("--out").
std::optional<CommonArgs> ParseCommonArgs(Args args, std::string_view name, std::string_view usage,
                                          const std::vector<std::string_view>& valueOptions,
                                          std::ostream& err);

// Prints "quelvox-cli NAME: why" and the usage on err; returns ExitBadArguments.
int BadUsage(std::ostream& err, std::string_view name, std::string_view usage,
             const std::string& why);

// A device command's usage: its synopsis followed by DeviceOptionsHelp.
std::string DeviceUsage(std::string_view synopsis);

// A device command's arguments once read. args is set when the command goes on; otherwise it ends
// with status: ExitBadArguments after a bad argument (reported on err), 0 after --help (the usage
// printed on out).
struct CommandStart {
  std::optional<CommonArgs> args;
  int status = 0;
};
CommandStart StartDeviceCommand(Args args, std::string_view name, std::string_view usage,
                                const std::vector<std::string_view>& valueOptions,
                                std::ostream& out, std::ostream& err);

// The options text every device command lists in its usage.
inline constexpr std::string_view DeviceOptionsHelp =
    "  --device D   a device: tcp://HOST[:PORT] (port 5000 by default),\n"
    "               serial:///dev/ttyUSB0[?baud=57600] or usb (the first matching USB device);\n"
    "               give it several times to handle several devices at once\n"
    "  --json       machine-readable output\n"
    "  --timeout S  seconds each device may take (default 60)\n"
    "  --lang L     values as the window shows them in English (en) or Chinese (zh); by default\n"
    "               the locale's language\n"
    "exit status: 0 every device succeeded; 1 a device failed, differed or was stopped (the cause\n"
    "             is named); 2 bad usage; 3 a file missing or refused (with the reason)\n";

}  // namespace qv::cli
