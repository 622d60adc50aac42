/*
 * Runs one token command on the token store of the configuration directory and returns the exit
 * status: 0 when done, 1 with a message on failure, 2 for a command that is not handled here. The
 * store is loaded first, changed in memory and saved before success is reported.
 */
#include "token_command.h"

#include <QDir>
#include <ostream>

#include "service/service_host.h"

namespace qv::roomd {

int RunTokenCommand(const DaemonOptions& options, std::ostream& out, std::ostream& err) {
  const std::string dir = options.configDir.empty() ? DefaultConfigDir() : options.configDir;
  service::TokenStore store(service::TokensFilePath(dir));
  std::vector<std::string> errors;
  const bool read = store.Load(errors);
  // Load's messages are printed even when it succeeds; a false result is what ends the command.
  for (const std::string& e : errors) err << "quelvoxd: " << e << "\n";
  if (!read) return 1;
  std::string why;
  switch (options.command) {
    case Command::TokenList:
      for (const service::TokenEntry& t : store.entries())
        out << t.name << "\t" << service::RoleName(t.role) << "\n";
      return 0;
    case Command::TokenRemove:
      if (!store.Remove(options.tokenName)) {
        err << "quelvoxd: no token named " << options.tokenName << "\n";
        return 1;
      }
      // A removal is still only in memory here; the shared Save below the switch writes it. An
      // unknown name has returned before that.
      break;
    case Command::TokenAdd: {
      // mkpath also makes missing parents and succeeds when the directory exists.
      if (!QDir().mkpath(QString::fromStdString(dir))) {
        err << "quelvoxd: cannot make " << dir << "\n";
        return 1;
      }
      const std::string token = store.Add(options.tokenName, options.role);
      // Saving comes before printing, so a token that could not be stored is not shown.
      if (!store.Save(why)) {
        err << "quelvoxd: " << why << "\n";
        return 1;
      }
      // The only time the token is shown.
      out << token << "\n";
      return 0;
    }
    default:
      return 2;
  }
  if (!store.Save(why)) {
    err << "quelvoxd: " << why << "\n";
    return 1;
  }
  return 0;
}

}  // namespace qv::roomd
