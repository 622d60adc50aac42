#pragma once
// The command line of quelvox-sim.
#include <optional>
#include <string>
#include <vector>

namespace qv::sim {

constexpr int DefaultTcpPort = 5000;

struct ProcessorOptions {
  std::optional<int> tcpPort;  // listen on 127.0.0.1:port (0 = a free port)
  bool pty = false;            // open a pseudo-terminal for the serial line
  std::optional<int> id;       // the identifier's low word; unset: DefaultIdentifier
  std::string usbSocket;       // the USB side on this local socket path (empty: none)
};

// The identifier's low word of processor index (from 0) unless --id names one: its TCP port, so
// that processors on different ports, in one simulator or in many, report different
// identifiers; a processor on a pseudo-terminal only is numbered 1, 2, ... in order.
int DefaultIdentifier(const ProcessorOptions& p, std::size_t index, int boundTcpPort);

struct SimOptions {
  std::vector<ProcessorOptions> processors;
  int model = 1;
  int busyMs = 1500;
  int password = 0;
  // The USB side's report shape and product identifier (every processor's).
  bool usbReportIds = true;
  int usbReportBytes = 64;
  int usbProductId = 0x6914;
  std::string logPath;
  bool help = false;
};

struct ParsedOptions {
  SimOptions options;
  std::string error;  // empty when the command line was understood
};

// args excludes the program name. Without --tcp, --pty or --usb-socket there is one processor on
// 127.0.0.1:5000. Only the loopback address 127.0.0.1 is accepted.
ParsedOptions ParseOptions(const std::vector<std::string>& args);

std::string UsageText();

}  // namespace qv::sim
