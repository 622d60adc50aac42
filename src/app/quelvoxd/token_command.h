#pragma once
#include <iosfwd>

#include "daemon_options.h"

namespace qv::roomd {

// token add, list and remove on DIR/tokens.ini; the exit status.
int RunTokenCommand(const DaemonOptions& options, std::ostream& out, std::ostream& err);

}  // namespace qv::roomd
