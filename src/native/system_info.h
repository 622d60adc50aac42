#pragma once
// Lookups on the machine: its serial ports (plus the extra ones named in the settings, so that a
// pseudo-terminal can stand in for a port) and its network adapters' hardware addresses.
#include <string>
#include <vector>

#include "platform/settings.h"
#include "platform/transport.h"

namespace qv {

// The machine's ports followed by the SerialPorts setting's ";"-separated entries (blanks around
// an entry dropped, empty entries and names already listed skipped).
std::vector<std::string> CombineSerialPortNames(std::vector<std::string> machinePorts,
                                                const Settings& settings);

// One sysfs "address" text ("02:fc:00:00:00:01\n") as 12 upper-case hex digits; empty unless it
// is a six-byte address with at least one byte not zero.
std::string AdapterAddressText(const std::string& sysfsAddress);

// The hardware addresses of the interfaces under a sysfs class folder ("/sys/class/net"), in
// interface index order, loopback interfaces excluded, joined by ";".
std::string ReadAdapterAddresses(const std::string& netClassDir);

class QtSystemInfo : public SystemInfo {
 public:
  explicit QtSystemInfo(const Settings& settings, std::string netClassDir = "/sys/class/net");

  std::vector<std::string> SerialPortNames() override;
  std::string GetAdapterAddresses() override;

 private:
  const Settings& settings_;
  std::string netClassDir_;
};

}  // namespace qv
