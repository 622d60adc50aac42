/*
 * Turns the argument list into either a set of options or one error text, and leaves printing and
 * acting to the caller. A single pass reads the options, wherever they stand, and sets the bare
 * words aside. Only after that do the words choose the command, because whether --role or --listen
 * is allowed depends on it.
 */
#include "daemon_options.h"

#include <QDir>
#include <QStandardPaths>

namespace qv::roomd {

std::string UsageText() {
  return R"(Usage: quelvoxd [--config DIR] [--listen HOST:PORT]
       quelvoxd token add NAME --role viewer|operator|admin [--config DIR]
       quelvoxd token list [--config DIR]
       quelvoxd token remove NAME [--config DIR]
       quelvoxd --help | --version
The room service: keeps a link to every room of DIR/rooms.ini and serves the HTTP and WebSocket
API and the web remote (default 127.0.0.1:8750). DIR defaults to ~/.config/Quelvox.
  token add     makes a token, prints it once; only its salted hash is kept (DIR/tokens.ini)
  token list    the tokens' names and roles
  token remove  withdraws a token
An [mqtt] section in rooms.ini joins an MQTT broker as well:
  url=mqtt://HOST[:PORT] | mqtts://HOST[:PORT]   client_id=ID   username=NAME
  password_file=FILE (never a password in rooms.ini)   ca_file= certificate= key= (TLS)
  prefix=TOPIC (quelvox/VENUE)   params=default|all   discovery=on|off   lang=en|zh
Each room's state and watched parameters are retained under PREFIX/ROOM/...; commands arrive on
PREFIX/ROOM/set/CH/INDEX, PREFIX/ROOM/recall and PREFIX/group/GROUP/..., answered on
PREFIX/ROOM/result; PREFIX/status is the service's own state (its last will says "offline").
SIGHUP reads rooms.ini and tokens.ini again; SIGTERM says goodbye to every room and ends.
)";
}

std::string DefaultConfigDir() {
  // The generic location follows XDG_CONFIG_HOME and carries no application name, so the folder is
  // the same whatever name the program has set.
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return QDir(base).filePath("Quelvox").toStdString();
}

// args must not contain the program's own name, since the first bare word has to be "token". An
// empty list is valid and means serving with the defaults.
OptionsParse ParseDaemonOptions(const std::vector<std::string>& args) {
  DaemonOptions o;
  std::vector<std::string> positional;
  // Kept apart from o.role, whose default of Viewer cannot tell a role that was given from one
  // that was not.
  bool roleGiven = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    // Ends the parse at once, so what follows is not checked: "--help --bogus" shows the help,
    // while "--bogus --help" is an error.
    if (a == "--help" || a == "-h") {
      o.command = Command::Help;
      return {o, {}};
    }
    if (a == "--version") {
      o.command = Command::Version;
      return {o, {}};
    }
    if (a == "--config" || a == "--listen" || a == "--role") {
      if (!hasValue) return {std::nullopt, a + " needs a value"};
      // The next argument is the value whatever it looks like, so "--config --help" names a folder
      // "--help". A repeated option keeps its last value.
      const std::string& v = args[++i];
      if (a == "--config") {
        o.configDir = v;
      } else if (a == "--listen") {
        o.listen = service::ParseListenAddress(v);
        if (!o.listen) return {std::nullopt, "--listen wants HOST:PORT, not " + v};
      } else {
        const auto role = service::ParseRole(v);
        if (!role) return {std::nullopt, "--role is viewer, operator or admin"};
        o.role = *role;
        roleGiven = true;
      }
      continue;
    }
    if (a.starts_with("-")) return {std::nullopt, "unknown option " + a};
    positional.push_back(a);
  }
  if (positional.empty()) {
    if (roleGiven) return {std::nullopt, "--role belongs to token add"};
    return {o, {}};
  }
  if (positional[0] != "token") return {std::nullopt, "unknown command " + positional[0]};
  if (o.listen) return {std::nullopt, "--listen is for the service, not for token"};
  // Stays empty for "token" alone, which then matches no branch and reaches the last error.
  const std::string sub = positional.size() > 1 ? positional[1] : "";
  if (sub == "add" || sub == "remove") {
    // Three words are "token", the subcommand and the name: "token add bench --role operator"
    // leaves exactly these, as the option and its value were taken out in the loop.
    if (positional.size() != 3) return {std::nullopt, "token " + sub + " needs one NAME"};
    if (!service::IsValidName(positional[2]))
      return {std::nullopt, "a token name is 1..64 of A-Z a-z 0-9 _ - ."};
    o.tokenName = positional[2];
    if (sub == "add" && !roleGiven) return {std::nullopt, "token add needs --role"};
    if (sub == "remove" && roleGiven) return {std::nullopt, "--role belongs to token add"};
    o.command = sub == "add" ? Command::TokenAdd : Command::TokenRemove;
    return {o, {}};
  }
  // An extra word or a --role is not reported by itself here but falls through to the general
  // message.
  if (sub == "list" && positional.size() == 2 && !roleGiven) {
    o.command = Command::TokenList;
    return {o, {}};
  }
  return {std::nullopt, "token wants add, list or remove"};
}

}  // namespace qv::roomd
