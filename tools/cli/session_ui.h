#pragma once
// What a device session's link is given to show and ask: nothing is shown (the session learns
// what happened from the link's events), and the machine lookups name exactly the port the
// session was told to use.
#include <string>
#include <vector>

#include "link/link_ui.h"
#include "platform/transport.h"

namespace qv::cli {

class SessionMachine : public SystemInfo {
 public:
  explicit SessionMachine(std::vector<std::string> ports) : ports_(std::move(ports)) {}
  std::vector<std::string> SerialPortNames() override { return ports_; }
  // No adapter list: the tool is never taken for a developer machine and always connects.
  std::string GetAdapterAddresses() override { return {}; }

 private:
  std::vector<std::string> ports_;
};

}  // namespace qv::cli
