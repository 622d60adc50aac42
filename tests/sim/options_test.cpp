// The command line of quelvox-sim.
#include "sim/core/options.h"

#include <gtest/gtest.h>

namespace qv::sim {
namespace {

// Checks how ParseOptions turns an argument list into processors and settings, and how
// DefaultIdentifier then numbers those processors. A refused line is told by a non-empty error, so
// the accepting tests assert an empty one before they look at the options. Everything runs on
// plain strings and made-up port numbers.
TEST(OptionsTest, ProcessorsFromTcpPtyAndUsbOptions) {
  // The order of options decides the grouping. A --pty joins the processor of the --tcp before it,
  // and --usb-socket joins the --tcp or --pty group before it. A second option of the same kind
  // starts a new processor, and so does a --pty after --usb-socket or --model. With no arguments
  // there is one processor on port 5000.
  struct Case {
    std::vector<std::string> args;
    std::vector<ProcessorOptions> expect;
  } cases[] = {
      {{}, {{5000, false}}},
      {{"--tcp", "127.0.0.1:0"}, {{0, false}}},
      {{"--tcp", "127.0.0.1:0", "--tcp", "127.0.0.1:6001"}, {{0, false}, {6001, false}}},
      {{"--tcp", "127.0.0.1:0", "--pty"}, {{0, true}}},
      {{"--pty"}, {{std::nullopt, true}}},
      {{"--tcp", "127.0.0.1:0", "--pty", "--pty"}, {{0, true}, {std::nullopt, true}}},
      {{"--pty", "--tcp", "127.0.0.1:7"}, {{std::nullopt, true}, {7, false}}},
      {{"--tcp", "127.0.0.1:0", "--model", "2", "--pty"}, {{0, false}, {std::nullopt, true}}},
      {{"--usb-socket", "/tmp/b/d0"}, {{std::nullopt, false, {}, "/tmp/b/d0"}}},
      {{"--usb-socket", "/tmp/b/d0", "--usb-socket", "/tmp/b/d1"},
       {{std::nullopt, false, {}, "/tmp/b/d0"}, {std::nullopt, false, {}, "/tmp/b/d1"}}},
      {{"--tcp", "127.0.0.1:0", "--pty", "--usb-socket", "/tmp/b/d0"},
       {{0, true, {}, "/tmp/b/d0"}}},
      {{"--pty", "--usb-socket", "/tmp/b/d0"}, {{std::nullopt, true, {}, "/tmp/b/d0"}}},
      {{"--tcp", "127.0.0.1:0", "--usb-socket", "/tmp/b/d0", "--pty"},
       {{0, false, {}, "/tmp/b/d0"}, {std::nullopt, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const ParsedOptions r = ParseOptions(c.args);
    ASSERT_EQ(r.error, "");
    // The loop below indexes both lists by the same i, so the sizes must agree first.
    ASSERT_EQ(r.options.processors.size(), c.expect.size());
    for (std::size_t i = 0; i < c.expect.size(); ++i) {
      EXPECT_EQ(r.options.processors[i].tcpPort, c.expect[i].tcpPort) << i;
      EXPECT_EQ(r.options.processors[i].pty, c.expect[i].pty) << i;
      EXPECT_EQ(r.options.processors[i].usbSocket, c.expect[i].usbSocket) << i;
    }
  }
}

// Each processor reports its own identifier: the one --id gives it, else its TCP port, so that
// many simulators on different ports can be told apart; processors on a pseudo-terminal only are
// numbered in order.
TEST(OptionsTest, IdentifiersNamedOrByPort) {
  // boundPorts holds the port each processor ended up with, 0 for one without TCP. Asking for port
  // 0 and getting 40001 thus gives identifier 40001. An --id between --tcp and --pty does not
  // split them: the last case has two processors, and the second takes 2 from its place in the
  // order. An explicit --id 0 counts as given.
  struct Case {
    std::vector<std::string> args;
    std::vector<int> boundPorts;
    std::vector<int> ids;
  } cases[] = {
      {{"--tcp", "127.0.0.1:0", "--tcp", "127.0.0.1:0"}, {40001, 40002}, {40001, 40002}},
      {{"--tcp", "127.0.0.1:6001", "--id", "7", "--pty"}, {6001}, {7}},
      {{"--pty", "--pty", "--id", "0"}, {0, 0}, {1, 0}},
      {{"--tcp", "127.0.0.1:0", "--id", "65535", "--pty", "--pty"}, {5555, 0}, {65535, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const ParsedOptions r = ParseOptions(c.args);
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.options.processors.size(), c.ids.size());
    for (std::size_t i = 0; i < c.ids.size(); ++i)
      EXPECT_EQ(DefaultIdentifier(r.options.processors[i], i, c.boundPorts[i]), c.ids[i]) << i;
  }
}

// The password needs six digits and is kept as a number, so "012345" becomes 12345. The USB
// product is read as hexadecimal in either letter case, without a prefix.
TEST(OptionsTest, ValuesAreTaken) {
  const ParsedOptions r = ParseOptions({"--model", "3", "--busy-ms", "20", "--password", "012345",
                                        "--log", "/tmp/x.log", "--usb-report", "32",
                                        "--usb-no-report-ids", "--usb-product", "1a2B", "--help"});
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.options.usbReportBytes, 32);
  EXPECT_FALSE(r.options.usbReportIds);
  EXPECT_EQ(r.options.usbProductId, 0x1A2B);
  EXPECT_EQ(r.options.model, 3);
  EXPECT_EQ(r.options.busyMs, 20);
  EXPECT_EQ(r.options.password, 12345);
  EXPECT_EQ(r.options.logPath, "/tmp/x.log");
  EXPECT_TRUE(r.options.help);
}

TEST(OptionsTest, RefusedCommandLines) {
  // Several entries sit just past a limit: identifier 65536 after the accepted 65535, report size
  // 31 below the accepted 32, and product 10000, which is hexadecimal and one more than FFFF.
  // Others leave out the value an option needs.
  const std::vector<std::vector<std::string>> cases = {
      {"--tcp", "0.0.0.0:5000"},
      {"--tcp", "198.51.100.10:5000"},  // any address but loopback is refused, never bound
      {"--tcp", "localhost:5000"},
      {"--tcp", "[::1]:5000"},
      {"--tcp", "127.0.0.1"},
      {"--tcp", "127.0.0.1:70000"},
      {"--tcp", "127.0.0.1:x"},
      {"--tcp"},
      {"--model", "-1"},
      {"--password", "12345"},
      {"--password", "12345a"},
      {"--busy-ms", "1e3"},
      {"--frobnicate"},
      {"--id", "3"},  // names no processor
      {"--tcp", "127.0.0.1:0", "--id", "65536"},
      {"--tcp", "127.0.0.1:0", "--id", "-1"},
      {"--tcp", "127.0.0.1:0", "--id"},
      {"--usb-socket"},
      {"--usb-socket", ""},
      {"--usb-report", "31"},  // a frame needs 30 bytes with its report ID
      {"--usb-report", "1025"},
      {"--usb-product", "10000"},
      {"--usb-product", "g"},
      {"--usb-product", ""},
  };
  for (const auto& args : cases) {
    // Only the presence of an error is checked, so its wording can change freely.
    EXPECT_NE(ParseOptions(args).error, "") << testing::PrintToString(args);
  }
}

}  // namespace
}  // namespace qv::sim
