// quelvox-cli against quelvox-sim over TCP and the simulator's pseudo-terminal: backup, restore
// and diff agree with the device, set waits for every device, and a dead device fails only its
// own row. Changed words, damaged files, files that carry some channels only and mixer words are
// checked with the commands run in-process (tests/cli).
#include <gtest/gtest.h>

#include "../storage/preset_fixture.h"
#include "cli_harness.h"
#include "model/model.h"
#include "storage/preset_file.h"

namespace qv {
namespace {

using clitest::CliResult;
using clitest::Lines;
using clitest::RunCli;
using clitest::Sim;
using clitest::SimImage;
using clitest::TempDir;

constexpr const char* FirstId = "5156-0001";   // 5156h 0001h: the simulators below say --id 1
constexpr const char* SecondId = "5156-0002";  // and --id 2
constexpr int ReadBackWords = 84;              // a block read stores indexes 0..83

// The words of channels 1..17 a block read carries where the file and the device differ.
std::vector<std::string> Differences(const Model& file, const SimImage& sim) {
  // Entries read "channel/index", and an empty list means no difference. Channel 0 is left out,
  // and an index counts only if it is both below 84 and no greater than ParamCount[ch], which is
  // itself the last index compared, not a count.
  std::vector<std::string> out;
  for (int ch = 1; ch < clitest::SimChannels; ++ch)
    for (int i = 0; i < ReadBackWords && i <= ParamCount[ch]; ++i)
      if (file.DeviceImage[ch][i] != sim[ch][i])
        out.push_back(std::to_string(ch) + "/" + std::to_string(i));
  return out;
}

// The summary row of a device: its result column.
std::string SummaryResult(const std::string& out, const std::string& device) {
  for (const std::string& line : Lines(out)) {
    // The space after the address is part of the match: without it, a device on port 4000 would
    // also match the row of one on port 40001.
    if (line.rfind(device + " ", 0) != 0) continue;
    std::istringstream fields(line.substr(device.size()));
    std::string result;
    // Extraction skips the padding between the columns and stops at the next blank, so just the
    // word after the address is returned.
    fields >> result;
    return result;
  }
  // A text no real row holds makes a missing row fail the comparison and explain itself in the
  // failure message.
  return "(no row)";
}

enum class Line { Tcp, Serial };

class CliRoundTrip : public ::testing::TestWithParam<Line> {};

TEST_P(CliRoundTrip, BackupThenRestoreThenDiffShowsNothing) {
  // One simulated processor is reached over both lines: Device(0) is the TCP address and Device(1)
  // the pseudo-terminal, in the order of the options. Marking and dumping processor 0 therefore
  // works the same for either parameter.
  Sim sim({"--tcp", "127.0.0.1:0", "--pty", "--id", "1"});
  ASSERT_TRUE(sim.Started()) << "quelvox-sim: " << clitest::SimProgram();
  // A pseudo-terminal takes any rate; the option is passed on all the same.
  const std::string device =
      GetParam() == Line::Tcp ? sim.Device(0) : sim.Device(1) + "?baud=115200";
  ASSERT_TRUE(clitest::MarkImage(sim, 0, 1));
  TempDir dir;

  // The backups folder does not exist yet, because TempDir creates just its own root, so the
  // command has to create it. With a single device the output is the bare path of the file, not a
  // summary table.
  const CliResult backup = RunCli({"backup", "--out", dir / "backups", "--device", device}, dir);
  ASSERT_EQ(backup.status, 0) << backup.err;
  const std::string file = dir / ("backups/" + std::string(FirstId) + ".Nddt");
  EXPECT_EQ(backup.out, file + "\n");
  Model m;
  ASSERT_EQ(LoadPresetFile(dir.path() / "backups", FirstId, m).status, PresetStatus::Ok);
  std::optional<SimImage> image = sim.Dump();
  ASSERT_TRUE(image);
  // The file is compared with the simulator's own dump, so an error the tool made alike in reading
  // and in reporting would still show.
  EXPECT_EQ(Differences(m, *image), std::vector<std::string>{});

  // Seed 2 moves the marked words on by 7919, modulo 65536: word 1/0 goes from 1009 + 7919 = 8928
  // to 1009 + 15838 = 16847. Word 3/4 is set back to 0 both times.
  ASSERT_TRUE(clitest::MarkImage(sim, 0, 2));  // the room was changed since
  image = sim.Dump();
  ASSERT_TRUE(image);
  // Guards the restore check below: if the device still matched the file here, a restore that
  // wrote nothing would pass.
  ASSERT_FALSE(Differences(m, *image).empty());

  const CliResult restore = RunCli({"restore", file, "--device", device}, dir);
  EXPECT_EQ(restore.status, 0) << restore.err;
  EXPECT_EQ(restore.out, device + ": written and read back: the device holds the file's words\n");
  // The earlier dump is a snapshot from before the restore, so a new one is needed to see what was
  // written.
  image = sim.Dump();
  ASSERT_TRUE(image);
  EXPECT_EQ(Differences(m, *image), std::vector<std::string>{});

  const CliResult diff = RunCli({"diff", file, "--device", device}, dir);
  EXPECT_EQ(diff.status, 0) << diff.err;
  EXPECT_EQ(diff.out, device + ": the device holds the file's words\n");
}

INSTANTIATE_TEST_SUITE_P(Lines, CliRoundTrip, ::testing::Values(Line::Tcp, Line::Serial),
                         [](const auto& info) {
                           // The name becomes the last part of the test's name, after a slash. It
                           // must be unique and hold no punctuation; TempDir turns the slashes
                           // into underscores for its folder.
                           return info.param == Line::Tcp ? "Tcp" : "Serial";
                         });

TEST(CliChanges, SetEndsOnceEveryDeviceHasAcknowledged) {
  Sim sim({"--tcp", "127.0.0.1:0", "--id", "1", "--tcp", "127.0.0.1:0", "--id", "2"});
  ASSERT_TRUE(sim.Started()) << "quelvox-sim: " << clitest::SimProgram();
  TempDir dir;
  const CliResult gain =
      RunCli({"set", "8/11", "150", "--device", sim.Device(0), "--device", sim.Device(1)}, dir);
  ASSERT_EQ(gain.status, 0) << gain.err;
  // The command has returned: the device must hold the word already.
  for (int p : {0, 1}) EXPECT_EQ(sim.Dump(p)->at(ChOut1).at(11), 150) << p;
  EXPECT_EQ(SummaryResult(gain.out, sim.Device(0)), "ok") << gain.out;
  EXPECT_EQ(SummaryResult(gain.out, sim.Device(1)), "ok") << gain.out;

  // The parameter is given here as one number, channel * 256 + index: 8 * 256 + 11 = 2059, which
  // the output names as 8/11.
  const CliResult get = RunCli({"get", "2059", "--device", sim.Device(1)}, dir);
  EXPECT_EQ(get.status, 0) << get.err;
  // Position 0 of this gain is Off and the others are 0.2 dB apart, from -39.8 dB at 1 to 15.0 dB
  // at 275, so 150 reads as 150 * 0.2 - 40 = -10.0 dB.
  EXPECT_EQ(get.out, "8/11\toutput CH1\toutput gain\t150\t-10.0dB\n");
}

TEST(CliDevices, ADeadDeviceFailsOnlyItsOwnRow) {
  Sim sim({"--tcp", "127.0.0.1:0", "--id", "1", "--tcp", "127.0.0.1:0", "--id", "2"});
  ASSERT_TRUE(sim.Started()) << "quelvox-sim: " << clitest::SimProgram();
  const std::string dead = "tcp://127.0.0.1:" + std::to_string(clitest::DeadPort());
  TempDir dir;
  // The dead address stands between the two live ones, so a run that gave up at the first failure
  // would leave the last device without a row and without a file.
  const CliResult r = RunCli({"backup", "--out", dir.path().string(), "--device", sim.Device(0),
                              "--device", dead, "--device", sim.Device(1)},
                             dir);
  // One failed device is enough for exit status 1, even though the other two succeeded.
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(SummaryResult(r.out, sim.Device(0)), "ok") << r.out;
  EXPECT_EQ(SummaryResult(r.out, dead), "FAILED") << r.out;
  EXPECT_EQ(SummaryResult(r.out, sim.Device(1)), "ok") << r.out;
  EXPECT_NE(r.err.find("quelvox-cli backup: " + dead + ": "), std::string::npos) << r.err;
  Model m;
  EXPECT_EQ(LoadPresetFile(dir.path(), FirstId, m).status, PresetStatus::Ok);
  EXPECT_EQ(LoadPresetFile(dir.path(), SecondId, m).status, PresetStatus::Ok);

  // Here the dead device comes first, and the live one must still get its own JSON object with its
  // identifier.
  const CliResult info =
      RunCli({"info", "--json", "--device", dead, "--device", sim.Device(1)}, dir);
  EXPECT_EQ(info.status, 1);
  EXPECT_NE(info.out.find("{\"device\":\"" + dead + "\",\"result\":\"FAILED\",\"error\":"),
            std::string::npos)
      << info.out;
  EXPECT_NE(info.out.find("{\"device\":\"" + sim.Device(1) +
                          "\",\"result\":\"ok\",\"identifier\":\"" + SecondId + "\""),
            std::string::npos)
      << info.out;
}

// Two devices whose identity words printed one after the other in decimal read alike
// (20822/0001 and 2082/20001) keep their own backups. A backup under the old name is replaced
// only when that name cannot be another device's.
TEST(CliDevices, BackupNamesNeverCollideAndOldNamesAreKnown) {
  Sim sim({"--tcp", "127.0.0.1:0", "--tcp", "127.0.0.1:0", "--tcp", "127.0.0.1:0"});
  ASSERT_TRUE(sim.Started()) << "quelvox-sim: " << clitest::SimProgram();
  // Words 2 and 3 of channel 0 are the identity, and new file names print them as four hex digits
  // each: 20822 and 1 give 5156-0001, 2082 and 20001 give 0822-4E21, 1234 and 5678 give 04D2-162E.
  ASSERT_TRUE(sim.Control({"@0 set 0 2 20822", "@0 set 0 3 1", "@1 set 0 2 2082",
                           "@1 set 0 3 20001", "@2 set 0 2 1234", "@2 set 0 3 5678"}));
  // Different gains tell the two backups apart when they are loaded again. The third device needs
  // no mark, since only the existence of its file is checked.
  ASSERT_TRUE(sim.Set(0, ChOut1, 11, 101));
  ASSERT_TRUE(sim.Set(1, ChOut1, 11, 102));
  TempDir dir;
  // Both files hold plain text instead of a preset, so nothing but the name can say whose backup
  // each one is.
  for (const char* old : {"208220001", "12345678"})
    std::ofstream(dir / (std::string(old) + ".Nddt")) << "an older backup";
  const CliResult r = RunCli({"backup", "--out", dir.path().string(), "--device", sim.Device(0),
                              "--device", sim.Device(1), "--device", sim.Device(2)},
                             dir);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  struct Case {
    const char* id;
    int gain;
  };
  for (const Case& c : {Case{"5156-0001", 101}, Case{"0822-4E21", 102}}) {
    Model m;
    // Loading by the new name and then comparing the gain shows that neither device's backup
    // overwrote the other's.
    ASSERT_EQ(LoadPresetFile(dir.path(), c.id, m).status, PresetStatus::Ok) << c.id;
    EXPECT_EQ(m.DeviceImage[ChOut1][11], c.gain) << c.id;
  }
  EXPECT_TRUE(std::filesystem::exists(dir / "208220001.Nddt")) << "it may be either device's";
  EXPECT_NE(r.out.find("208220001.Nddt may be another device's"), std::string::npos) << r.out;
  EXPECT_FALSE(std::filesystem::exists(dir / "12345678.Nddt")) << "it is 04D2-162E's only";
  EXPECT_TRUE(std::filesystem::exists(dir / "04D2-162E.Nddt"));
  EXPECT_NE(r.out.find("replaces the older backup 12345678.Nddt"), std::string::npos) << r.out;
}

TEST(CliDevices, InfoAndDumpShowWhatTheDeviceHolds) {
  Sim sim({"--tcp", "127.0.0.1:0", "--id", "1"});
  ASSERT_TRUE(sim.Started()) << "quelvox-sim: " << clitest::SimProgram();
  std::vector<std::string> names;
  ASSERT_TRUE(sim.Control({"names"}, &names));
  ASSERT_EQ(names.size(), 10u);
  ASSERT_TRUE(sim.Set(0, 0, 14, 2));  // slot 3 in use
  ASSERT_TRUE(sim.Set(0, ChEcho, 6, 250));
  TempDir dir;

  const CliResult info = RunCli({"info", "--device", sim.Device(0)}, dir);
  ASSERT_EQ(info.status, 0) << info.err;
  const auto lines = Lines(info.out);
  EXPECT_NE(std::find(lines.begin(), lines.end(), std::string("identifier: ") + FirstId),
            lines.end())
      << info.out;
  for (std::size_t n = 0; n < names.size(); ++n) {
    // The name is what follows the first colon. With no colon, find returns npos, npos + 1 wraps
    // to 0 and the whole line is kept. Trailing blanks are then dropped, because the tool prints
    // the names without them.
    std::string name = names[n].substr(names[n].find(':') + 1);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "slot " + std::to_string(n + 1) + ": " + name),
              lines.end())
        << names[n];
    // Word 0/14 was set to 2 above and counts from 0, so the third name is the one shown as the
    // current slot.
    if (n == 2) {
      EXPECT_NE(std::find(lines.begin(), lines.end(), "current slot: 3-" + name), lines.end())
          << info.out;
    }
  }

  const CliResult dump = RunCli({"dump", "--device", sim.Device(0)}, dir);
  ASSERT_EQ(dump.status, 0) << dump.err;
  const auto rows = Lines(dump.out);
  EXPECT_NE(std::find(rows.begin(), rows.end(), "6/6\techo\tdelay time\t250\t250ms"), rows.end());
  // Slots read from 1, as in the window: word 2 is slot 3.
  EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                          [](const std::string& r) {
                            // The tab after 0/14 keeps out longer indexes that begin with the same
                            // digits. Counting to exactly 1 also catches a row printed twice.
                            return r.rfind("0/14\t", 0) == 0 && r.ends_with("\t2\tslot 3");
                          }),
            1)
      << dump.out;
  for (const std::string& row : rows) {
    if (row.rfind("0/35\t", 0) == 0 || row.rfind("0/36\t", 0) == 0) {
      // The last five characters are the word column, a tab and the text column: both must show
      // asterisks in place of the value.
      EXPECT_EQ(row.substr(row.size() - 5), "**\t**");
    }
  }
  // The loop above passes when no row matches, so this count proves that row 0/35 was there to be
  // checked.
  EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                          [](const std::string& r) { return r.rfind("0/35\t", 0) == 0; }),
            1);
}

}  // namespace
}  // namespace qv
