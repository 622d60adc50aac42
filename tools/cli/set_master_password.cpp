// quelvox-cli set-master-password [--settings FILE]: stores the master administrator password,
// which the window's login accepts besides the device's own, as a salted slow hash in [Users]
// of the settings file. The password is read from the standard input, never from the command
// line (where other users of the machine could see it): from a terminal it is asked twice
// without echo, otherwise the first line is taken. An empty password removes the setting.
#include <termios.h>
#include <unistd.h>

#include <iostream>
#include <optional>
#include <string>

#include "cli_args.h"
#include "commands.h"
#include "native/ini_settings.h"
#include "storage/master_password.h"

namespace qv::cli {
namespace {

constexpr std::string_view SetMasterUsage =
    "usage: quelvox-cli set-master-password [--settings FILE]\n"
    "  reads six digits from the standard input (an empty line removes the master password)\n"
    "  FILE  the settings file (default: the program's own)\n";

int BadMasterPassword(std::ostream& err, const std::string& why) {
  return BadUsage(err, "set-master-password", SetMasterUsage, why);
}

// Turns the terminal's echo off for its lifetime.
class NoEcho {
 public:
  NoEcho() {
    if (tcgetattr(STDIN_FILENO, &saved_) != 0) return;
    termios quiet = saved_;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    active_ = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
  }
  ~NoEcho() {
    if (active_) tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
  }
  NoEcho(const NoEcho&) = delete;
  NoEcho& operator=(const NoEcho&) = delete;

 private:
  termios saved_{};
  bool active_ = false;
};

std::optional<std::string> ReadLine(std::istream& in) {
  std::string line;
  if (!std::getline(in, line)) {
    if (in.eof() && !line.empty()) return line;
    return std::nullopt;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

std::optional<std::string> AskTwice(std::ostream& err) {
  NoEcho quiet;
  err << "master password (six digits, empty to remove): " << std::flush;
  std::optional<std::string> first = ReadLine(std::cin);
  err << '\n';
  if (!first) return std::nullopt;
  err << "again: " << std::flush;
  std::optional<std::string> second = ReadLine(std::cin);
  err << '\n';
  if (!second) return std::nullopt;
  if (*first != *second) {
    err << "quelvox-cli set-master-password: the two entries differ\n";
    return std::nullopt;
  }
  return first;
}

}  // namespace

int RunSetMasterPassword(Args args, std::ostream& out, std::ostream& err, DeviceRunner&) {
  std::optional<std::string> file;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view option = args[i];
    if (option == "--help" || option == "-h") {
      out << SetMasterUsage;
      return 0;
    }
    if (option.starts_with("--settings=")) {
      file = std::string(option.substr(11));
    } else if (option == "--settings" && i + 1 < args.size()) {
      file = std::string(args[++i]);
    } else {
      return BadMasterPassword(err, "unknown argument '" + std::string(option) + "'");
    }
    if (file->empty()) return BadMasterPassword(err, "empty settings file name");
  }

  const std::optional<std::string> clear =
      isatty(STDIN_FILENO) ? AskTwice(err) : ReadLine(std::cin);
  if (!clear) {
    err << "quelvox-cli set-master-password: no password read; nothing changed\n";
    return 1;
  }

  IniSettings settings = file ? IniSettings(*file) : IniSettings();
  switch (SetMasterPassword(settings, *clear)) {
    case MasterPasswordStatus::Ok:
      out << (clear->empty() ? "master password removed from " : "master password stored in ")
          << settings.FilePath() << '\n';
      return 0;
    case MasterPasswordStatus::NotSixDigits:
      err << "quelvox-cli set-master-password: the password must be exactly six digits; "
             "nothing changed\n";
      return 1;
    case MasterPasswordStatus::HashFailed:
      err << "quelvox-cli set-master-password: no random salt could be drawn; nothing changed\n";
      return 1;
    case MasterPasswordStatus::StoreFailed:
      err << "quelvox-cli set-master-password: cannot write " << settings.FilePath() << '\n';
      return 1;
  }
  return 1;
}

}  // namespace qv::cli
