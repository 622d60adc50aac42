// quelvox-cli over USB, built on the hidapi stand-in: a processor this user may not open is named
// as such, with the udev rule that fixes it, instead of "no device"; once allowed, it connects.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "link/usb_access.h"
#include "tools/child_processes.h"
#include "usb_harness.h"

namespace qv::usb {
namespace {

// A file that cannot be opened reads as an empty string, just like an empty file, so a missing
// output shows up later as a failed text search and not as an error here.
std::string Slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

struct CliRun {
  int status = -1;
  std::string out, err;
};

CliRun RunCliStandin(const std::vector<std::string>& args) {
  QTemporaryDir dir;
  const std::string out = dir.filePath("out").toStdString();
  const std::string err = dir.filePath("err").toStdString();
  std::vector<std::string> all{QV_CLI_STANDIN};
  all.insert(all.end(), args.begin(), args.end());
  CliRun r;
  r.status = clitest::RunProgram(all, "/dev/null", out, err).status;
  r.out = Slurp(out);
  r.err = Slurp(err);
  return r;
}

TEST(UsbCli, APermissionDeniedNamesTheUdevRuleAndThenConnects) {
  SimProcess sim(e2e::SimProgram(), {"--usb-socket", BusPath("dev0")});
  ASSERT_TRUE(sim.Started());
  ASSERT_TRUE(sim.Command("usb deny on"));
  const CliRun denied = RunCliStandin({"info", "--device", "usb", "--timeout", "15"});
  EXPECT_EQ(denied.status, 1) << denied.err;
  EXPECT_NE(denied.err.find(std::string("usb: connecting failed: permission denied: ") +
                            UsbAccessDeniedEnglish),
            std::string::npos)
      << denied.err;
  EXPECT_NE(denied.err.find(UsbRuleFile), std::string::npos);
  // The refusal must not also be reported as an absent device, which would send the user looking
  // for a cable fault.
  EXPECT_EQ(denied.err.find("no USB processor"), std::string::npos) << denied.err;

  ASSERT_TRUE(sim.Command("usb deny off"));
  // The same simulator at the same path is used without a replug: each run is a new process that
  // enumerates and opens afresh, so lifting the refusal is enough.
  const CliRun allowed = RunCliStandin({"get", "8/11", "--device", "usb", "--timeout", "15"});
  EXPECT_EQ(allowed.status, 0) << allowed.err;
  EXPECT_NE(allowed.out.find("8/11\toutput CH1\toutput gain\t"), std::string::npos) << allowed.out;
}

// This test starts no simulator of its own, so nothing should answer in the bus folder.
TEST(UsbCli, NoProcessorOnTheBusIsSaidSo) {
  const CliRun none = RunCliStandin({"info", "--device", "usb", "--timeout", "15"});
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.err.find("usb: connecting failed: no USB processor present"), std::string::npos)
      << none.err;
}

}  // namespace
}  // namespace qv::usb
