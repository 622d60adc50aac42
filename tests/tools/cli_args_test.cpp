// quelvox-cli without devices: bad arguments of every device command, --help per command, and
// diff of two preset files.
#include <gtest/gtest.h>

#include "cli_harness.h"
#include "model/model.h"
#include "storage/preset_file.h"

namespace qv {
namespace {

using clitest::CliResult;
using clitest::Lines;
using clitest::RunCli;
using clitest::TempDir;

// Each test starts with two files in its own folder: good.Nddt, a valid preset of the initial
// image, and bad.Nddt, the same file with one character altered. GoogleTest builds a new fixture
// for every test, so files written by one are not seen by the next.
class CliArguments : public ::testing::Test {
 protected:
  void SetUp() override {
    Model m;
    InitDeviceImage(m);
    ASSERT_EQ(SavePresetFile(dir_.path(), "good", m), PresetStatus::Ok);
    std::string text = clitest::Slurp(dir_.path() / "good.Nddt");
    // Choosing between A and B guarantees a real change whatever the character was, and the length
    // stays the same, so the damage is in the content and not in the size.
    text[text.size() / 2] =
        text[text.size() / 2] == 'A' ? 'B' : 'A';  // one enciphered digit changed
    // The unnamed stream closes at the end of this statement, so the file is complete before any
    // test runs the tool on it.
    std::ofstream(dir_ / "bad.Nddt", std::ios::binary) << text;
  }
  std::string Good() const { return dir_ / "good.Nddt"; }
  std::string Bad() const { return dir_ / "bad.Nddt"; }
  TempDir dir_;
};

TEST_F(CliArguments, BadUsageExitsWithTwoBeforeReachingAnyDevice) {
  // The device is well formed but its port is dead, so no case can depend on a device answering.
  const std::string dev = "--device=tcp://127.0.0.1:" + std::to_string(clitest::DeadPort());
  // Several rows sit just past a limit. Port 65536 is one above the highest, and 18/0 and 3/113
  // are one past the last channel and index. A code is channel * 256 + index, so 0x1200 is 18 *
  // 256 + 0, the same refused place as 18/0.
  const std::vector<std::vector<std::string>> cases = {
      {"info"},              // no device
      {"info", "--device"},  // no value
      {"info", "--device", "ftp://127.0.0.1"},
      {"info", "--device", "tcp://"},
      {"info", "--device", "tcp://127.0.0.1:0"},
      {"info", "--device", "tcp://127.0.0.1:65536"},
      {"info", "--device", "tcp://127.0.0.1:50x0"},
      {"info", "--device", "tcp://127.0.0.1:"},
      {"info", "--device", "tcp://bad host"},
      {"info", "--device", "tcp://[::1"},
      {"info", "--device", "serial://dev/ttyUSB0"},  // not an absolute path
      {"info", "--device", "serial:///dev/ttyUSB0?baud=1234"},
      {"info", "--device", "serial:///dev/ttyUSB0?parity=even"},
      {"info", "--device", "usb2"},
      {"info", dev, dev},  // the same device twice
      {"info", "--device", "tcp://127.0.0.1", "--device", "tcp://127.0.0.1:5000"},
      {"info", dev, "--timeout", "0"},
      {"info", dev, "--verbose"},
      {"info", dev, "extra"},
      {"dump", dev, "3/1"},
      {"get", dev},  // no code
      {"get", "18/0", dev},
      {"get", "3/113", dev},
      {"get", "0x1200", dev},
      {"get", "three", dev},
      {"get", "3/0x1", dev},
      {"get", "3/1"},               // no device
      {"get", "0/1", dev},          // no parameter there
      {"set", "8/11", dev},         // no value
      {"set", "8/11", "276", dev},  // above the output gain's range
      {"set", "8/11", "-50dB", dev},
      {"set", "8/11", "1.5Hz", dev},
      {"set", "0/2", "1", dev},          // read-only identity
      {"set", "0/13", "1", dev},         // the save command
      {"set", "0/35", "1234", dev},      // the password
      {"set", "0/33", "1", dev},         // administrator sign-in
      {"set", "0/1", "1", dev},          // no parameter there
      {"set", "8/70", "1", dev},         // past the output's parameters
      {"backup", dev},                   // no --out
      {"backup", "--out", Good(), dev},  // a file, not a folder
      {"backup", "--out", "a", "--out", "b", dev},
      {"restore", dev},     // no file
      {"restore", Good()},  // no device
      {"diff", Good()},
      {"diff", Good(), Good(), dev},
      {"diff", Good(), Good(), Good()},
      {"nonsense"},
  };
  for (const auto& args : cases) {
    std::string shown;
    for (const auto& a : args) shown += a + ' ';
    const CliResult r = RunCli(args, dir_);
    EXPECT_EQ(r.status, 2) << shown << r.err;
    EXPECT_EQ(r.err.find("unknown option '-1'"), std::string::npos) << "a value, not an option";
    // Errors go to standard error only, so a script reading standard output gets nothing from a
    // refused call.
    EXPECT_EQ(r.out, "") << shown;
    // A refused value names the values the parameter takes instead of the usage.
    if (r.err.find("is not a value of it; it takes") == std::string::npos) {
      EXPECT_NE(r.err.find("usage: quelvox-cli"), std::string::npos) << shown << r.err;
    }
  }
}

// A file that is missing or refused is not a usage error: exit status 3, the reason, no usage;
// with --json the reason is in the output. Nothing reaches the (dead) device.
TEST_F(CliArguments, MissingOrRefusedFilesExitWithThreeAndTheReason) {
  const std::string dev = "--device=tcp://127.0.0.1:" + std::to_string(clitest::DeadPort());
  struct Case {
    std::vector<std::string> args;
    std::string reason;
  };
  // The reason is matched as a substring of the message. In the folder row it leaves out the name,
  // because the temporary path differs from run to run. /proc exists but takes no new files, even
  // from root, so a check that the folder merely exists would not be enough.
  const Case cases[] = {
      {{"restore", dir_ / "missing.Nddt", dev}, "missing.Nddt: File not found!"},
      {{"restore", Bad(), dev}, "bad.Nddt: Data file is corrupted!"},
      {{"restore", dir_.path().string(), dev}, "File not found!"},  // a folder
      {{"diff", Good(), Bad()}, "bad.Nddt: Data file is corrupted!"},
      {{"diff", dir_ / "missing.Nddt", dev}, "missing.Nddt: File not found!"},
      // Checked before any download: the dead device is never tried.
      {{"backup", "--out", "/proc", dev}, "cannot write in '/proc'"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += a + ' ';
    const CliResult r = RunCli(c.args, dir_);
    EXPECT_EQ(r.status, 3) << shown << r.err;
    // Without --json the reason is on standard error and standard output stays empty; the second
    // run below expects it on standard output instead.
    EXPECT_EQ(r.out, "") << shown;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << shown << r.err;
    EXPECT_EQ(r.err.find("usage:"), std::string::npos) << shown << r.err;

    std::vector<std::string> json = c.args;
    json.push_back("--json");
    const CliResult j = RunCli(json, dir_);
    EXPECT_EQ(j.status, 3) << shown;
    EXPECT_NE(j.out.find("\"error\":"), std::string::npos) << shown << j.out;
    EXPECT_NE(j.out.find(c.reason), std::string::npos) << shown << j.out;
  }
}

TEST_F(CliArguments, EachCommandPrintsItsHelp) {
  for (const std::string command : {"info", "dump", "get", "set", "backup", "restore", "diff"}) {
    const CliResult r = RunCli({command, "--help"}, dir_);
    EXPECT_EQ(r.status, 0) << command;
    // rfind with position 0 can match only at the start, so this tests that the help begins with
    // the usage line. Requested help goes to standard output with status 0, unlike the usage shown
    // after an error.
    EXPECT_EQ(r.out.rfind("usage: quelvox-cli " + command, 0), 0u) << r.out;
    EXPECT_NE(r.out.find("--device"), std::string::npos) << command;
    EXPECT_EQ(r.err, "") << command;
  }
  // For these two commands the test does not require --device in the help, nor an entry in the
  // general help below.
  for (const std::string command : {"response", "set-master-password"}) {
    const CliResult r = RunCli({command, "--help"}, dir_);
    EXPECT_EQ(r.status, 0) << command << r.err;
    EXPECT_EQ(r.out.rfind("usage: quelvox-cli " + command, 0), 0u) << r.out;
    EXPECT_EQ(r.err, "") << command;
  }
  const CliResult all = RunCli({"--help"}, dir_);
  // The space after the name matters: "  set " does not match "  set-master-password", so each
  // command needs an entry of its own.
  for (const std::string command : {"info", "dump", "get", "set", "backup", "restore", "diff"})
    EXPECT_NE(all.out.find("  " + command + " "), std::string::npos) << command;
}

// Both models start from the same initial image, so the three words changed in b are the only
// differences the tool may report.
TEST_F(CliArguments, DiffOfTwoFilesNamesEachDifferingParameterWithBothTexts) {
  Model a, b;
  InitDeviceImage(a);
  InitDeviceImage(b);
  b.DeviceImage[ChOut1][11] = 150;                            // output gain 0.0dB -> -10.0dB
  // Each band takes five words, so + 5 moves to band 2 and + 2 picks its gain. The expected line
  // is 3/31, which puts the start of the music bands at index 24.
  b.DeviceImage[ChMusic][EqStart[ChMusic] + 5 + 2] = 160;     // band 2 gain -> 2.0dB
  // Adding 256 changes the upper byte and leaves the lower one alone, so only one of the two
  // values packed in the word differs.
  b.DeviceImage[ChOut2][1] = a.DeviceImage[ChOut2][1] + 256;  // the Disco half of a mixer word
  ASSERT_EQ(SavePresetFile(dir_.path(), "a", a), PresetStatus::Ok);
  ASSERT_EQ(SavePresetFile(dir_.path(), "b", b), PresetStatus::Ok);

  // Exit status 0 means no difference and 1 means at least one, which keeps a difference apart
  // from the 2 of bad usage and the 3 of a refused file.
  const CliResult same = RunCli({"diff", dir_ / "a.Nddt", dir_ / "a.Nddt"}, dir_);
  EXPECT_EQ(same.status, 0) << same.err;
  EXPECT_EQ(same.out, "the two files carry the same words\n");

  const CliResult r = RunCli({"diff", dir_ / "a.Nddt", dir_ / "b.Nddt"}, dir_);
  EXPECT_EQ(r.status, 1) << r.err;
  const auto lines = Lines(r.out);
  // One heading and three differences. Equal parameters are not listed, so a fourth difference
  // would fail here.
  ASSERT_EQ(lines.size(), 4u) << r.out;
  EXPECT_EQ(lines[0], "CH/IDX\tchannel\tparameter\tfirst file\tsecond file");
  // Lines follow channel and index, not the order of the changes above: music is channel 3 and
  // comes before outputs 8 and 9, although output 8 was changed first.
  EXPECT_EQ(lines[1].rfind("3/31\tmusic\tEQ band 2 gain", 0), 0u) << lines[1];
  // A value is shown as the raw word, a space and its text; the leading tab ties the match to the
  // start of a column.
  EXPECT_NE(lines[1].find("\t160 2.0dB"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("8/11\toutput CH1\toutput gain\t"), std::string::npos) << lines[2];
  EXPECT_NE(lines[2].find("-10.0dB"), std::string::npos) << lines[2];
  EXPECT_NE(lines[3].find("9/1\toutput CH2\tdirect (mic) level"), std::string::npos) << lines[3];
  EXPECT_NE(lines[3].find("Disco"), std::string::npos) << lines[3];

  const CliResult json = RunCli({"diff", "--json", dir_ / "a.Nddt", dir_ / "b.Nddt"}, dir_);
  EXPECT_EQ(json.status, 1);
  // The code is the channel times 256 plus the index: 8 * 256 + 11 = 2059.
  EXPECT_NE(json.out.find("\"code\":2059,\"channel\":8,\"index\":11"), std::string::npos)
      << json.out;
  // "second" holds the value from b.Nddt, the file named last, with the raw word as a number and
  // its text as a string.
  EXPECT_NE(json.out.find("\"second\":{\"word\":150,\"text\":\"-10.0dB\"}"), std::string::npos)
      << json.out;
}

}  // namespace
}  // namespace qv
