// quelvox-cli names why a device could not be used: connection refused, no such serial port, no
// USB processor, a peer that never answers, another model, a transfer that stopped part way, its
// own time-out. Each is a device failure (exit status 1) with the cause and no usage text.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cli_harness.h"
#include "fault_line.h"

namespace qv {
namespace {

using clitest::CliResult;
using clitest::RunCli;
using clitest::Sim;
using clitest::TempDir;
using faulttest::Fault;
using faulttest::FaultLine;

void ExpectCause(const CliResult& r, const std::string& device, const std::string& cause) {
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find(device + ": connecting failed: " + cause), std::string::npos)
      << "wanted: " << cause << "\ngot: " << r.err;
  EXPECT_EQ(r.err.find("usage:"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("Link failure"), std::string::npos) << "no window message text";
}

TEST(CliCauses, EachTransportSaysWhyItFoundNoDevice) {
  TempDir dir;
  const std::string dead = "tcp://127.0.0.1:" + std::to_string(clitest::DeadPort());
  ExpectCause(RunCli({"info", "--device", dead}, dir), dead,
              "connection refused by 127.0.0.1:" + dead.substr(dead.rfind(':') + 1) +
                  " (nothing listens there)");

  const std::string missing = "serial://" + (dir / "ttyNone0");
  ExpectCause(RunCli({"info", "--device", missing}, dir), missing,
              "no such serial port " + (dir / "ttyNone0"));

  // This machine has no USB processor (the tests never have one).
  ExpectCause(RunCli({"info", "--device", "usb", "--timeout", "10"}, dir), "usb",
              "no USB processor present");

  // The JSON report carries the cause as its error.
  const CliResult json = RunCli({"info", "--device", dead, "--json"}, dir);
  EXPECT_EQ(json.status, 1);
  EXPECT_NE(json.out.find("connection refused by 127.0.0.1:"), std::string::npos) << json.out;
}

TEST(CliCauses, APeerThatNeverAnswersAndAnotherModelAreNamed) {
  TempDir dir;
  FaultLine silent(false, Fault::Silent);
  ASSERT_TRUE(silent.Ok());
  ExpectCause(RunCli({"info", "--device", silent.Address()}, dir), silent.Address(),
              "127.0.0.1:" + silent.Port() +
                  " took the connection but never answered the hello (is it a processor?)");

  Sim other({"--tcp", "127.0.0.1:0", "--model", "2"});
  ASSERT_TRUE(other.Started()) << "quelvox-sim: " << clitest::SimProgram();
  ExpectCause(RunCli({"info", "--device", other.Device(0)}, dir), other.Device(0),
              "another model: the device says it is not the model this program controls");
}

TEST(CliCauses, TheToolsOwnTimeOutSaysWhatItWaitedFor) {
  TempDir dir;
  FaultLine silent(false, Fault::Silent);
  ASSERT_TRUE(silent.Ok());
  // Before the link gives up on the peer (two connect ticks after its connection, which the
  // tool starts at once): the time-out and the peer are named.
  const CliResult r = RunCli({"info", "--device", silent.Address(), "--timeout", "1"}, dir);
  EXPECT_EQ(r.status, 1);
  const std::size_t at =
      r.err.find(silent.Address() + ": time-out: no result within 1 s (connecting): ");
  ASSERT_NE(at, std::string::npos) << r.err;
  EXPECT_NE(r.err.find("127.0.0.1:" + silent.Port(), at + silent.Address().size()),
            std::string::npos)
      << r.err;
}

TEST(CliCauses, ATransferThatStopsPartWaySaysWhere) {
  Sim sim({"--tcp", "127.0.0.1:0", "--id", "1"});
  ASSERT_TRUE(sim.Started()) << "quelvox-sim: " << clitest::SimProgram();
  FaultLine line(false, Fault::Kill, sim.Device(0).substr(6), sim.Pid());
  ASSERT_TRUE(line.Ok());
  TempDir dir;
  const CliResult r = RunCli({"info", "--device", line.Address(), "--timeout", "30"}, dir);
  EXPECT_EQ(r.status, 1);
  const std::size_t at = r.err.find(line.Address() + ": connecting failed: the read stopped at ");
  ASSERT_NE(at, std::string::npos) << r.err;
  EXPECT_NE(r.err.find("channel ", at), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("% done): the device stopped answering", at), std::string::npos) << r.err;
}

}  // namespace
}  // namespace qv
