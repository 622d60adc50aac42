#pragma once
// quelvoxd's command line:
//   quelvoxd [--config DIR] [--listen HOST:PORT]
//   quelvoxd token add NAME --role viewer|operator|admin [--config DIR]
//   quelvoxd token list [--config DIR]
//   quelvoxd token remove NAME [--config DIR]
#include <optional>
#include <string>
#include <vector>

#include "service/service_config.h"
#include "service/token_store.h"

namespace qv::roomd {

enum class Command { Serve, TokenAdd, TokenList, TokenRemove, Help, Version };

struct DaemonOptions {
  Command command = Command::Serve;
  std::string configDir;  // empty: the program's settings folder
  std::optional<service::ListenAddress> listen;
  std::string tokenName;
  service::Role role = service::Role::Viewer;
};

struct OptionsParse {
  std::optional<DaemonOptions> options;
  std::string error;
};

OptionsParse ParseDaemonOptions(const std::vector<std::string>& args);
std::string UsageText();

// The settings folder of the program: $XDG_CONFIG_HOME/Quelvox (~/.config/Quelvox).
std::string DefaultConfigDir();

}  // namespace qv::roomd
