// quelvox-cli's file commands, run in-process: a changed word shows by name in diff, a damaged
// file is refused before anything is written, set changes a mixer word's own scene only, and an
// EQ export in either format imports back without a single change.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "../storage/temp_folder.h"
#include "inproc_cli.h"
#include "model/model.h"
#include "storage/preset_file.h"

namespace qv {
namespace {

using clitest::CommandResult;
using clitest::InProcessDevices;
using clitest::Lines;
using clitest::Port;

constexpr const char* Identifier = "5156-0001";  // of a processor with identity words 5156h 0001h

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class CliFileCommands : public ::testing::Test {
 protected:
  InProcessDevices devices_;
  sim::SimProcessor& processor_ = devices_.Add(Port);
  sim::Device& device_ = processor_.device();
  const std::string name_ = InProcessDevices::Name(Port);
  const testing::TempFolder dir_;
};

TEST_F(CliFileCommands, AChangedWordShowsInDiffAndADamagedFileIsRefusedUnwritten) {
  device_.SetWord(ChSystem, 2, 0x5156);
  device_.SetWord(ChSystem, 3, 0x0001);
  const CommandResult backup =
      devices_.Command(cli::RunBackup, {"--out", dir_.path().string(), "--device", name_});
  ASSERT_EQ(backup.status, 0) << backup.err;
  const std::string file = (dir_.path() / (std::string(Identifier) + ".Nddt")).string();
  Model m;
  ASSERT_EQ(LoadPresetFile(dir_.path(), Identifier, m).status, PresetStatus::Ok);
  ASSERT_EQ(m.DeviceImage[ChOut1][11], 200);  // output gain 0.0dB as delivered

  // Someone turned output CH1 down by 20 dB.
  device_.SetWord(ChOut1, 11, 100);
  const CommandResult diff = devices_.Command(cli::RunDiff, {file, "--device", name_});
  EXPECT_EQ(diff.status, 1) << diff.err;
  EXPECT_EQ(Lines(diff.out),
            (std::vector<std::string>{"CH/IDX\tchannel\tparameter\tfile\tdevice",
                                      "8/11\toutput CH1\toutput gain\t200 0.0dB\t100 -20.0dB"}));

  // A file word wider than the device's 16 bits is damage: the file is refused, nothing written.
  m.DeviceImage[ChMic1][6] = 0x10000 + 120;
  ASSERT_EQ(SavePresetFile(dir_.path(), "wide", m), PresetStatus::Ok);
  device_.SetWord(ChMic1, 6, 130);
  for (const bool json : {false, true}) {
    SCOPED_TRACE(json ? "--json" : "text");
    std::vector<std::string> args{(dir_.path() / "wide.Nddt").string(), "--device", name_};
    if (json) args.push_back("--json");
    const CommandResult restore = devices_.Command(cli::RunRestore, args);
    EXPECT_EQ(restore.status, 3) << restore.err;
    EXPECT_TRUE(Has(json ? restore.out : restore.err, "corrupted")) << restore.out << restore.err;
    EXPECT_EQ(device_.image()[ChMic1][6], 130);
    EXPECT_EQ(device_.image()[ChOut1][11], 100) << "nothing of the file was written";
  }
}

// A mixer word holds both scenes: the Sing level changes, the Disco level stays.
TEST_F(CliFileCommands, SetChangesTheSceneLevelOfAMixerWordOnly) {
  device_.SetWord(ChOut2, 1, 0x3C50);
  const CommandResult mixer =
      devices_.Command(cli::RunSet, {"0x901", "100", "--device", name_, "--json"});
  ASSERT_EQ(mixer.status, 0) << mixer.err;
  EXPECT_EQ(device_.image()[ChOut2][1], 0x3C00 | 100);
  EXPECT_TRUE(
      Has(mixer.out, "\"name\":\"direct (mic) level\",\"word\":" + std::to_string(0x3C00 | 100)))
      << mixer.out;
}

std::vector<int> MusicBandWords(const sim::Device& device) {
  std::vector<int> words;
  for (int i = EqStart[ChMusic]; i < EqStart[ChMusic] + 5 * BandCount[ChMusic]; ++i)
    words.push_back(device.image()[ChMusic][static_cast<std::size_t>(i)]);
  return words;
}

TEST_F(CliFileCommands, AnEqExportInEitherFormatImportsBackUnchanged) {
  const std::string room = (dir_.path() / "room.txt").string();
  std::ofstream(room, std::ios::binary) << "Filter Settings file\n\n"
                                           "Filter  1: ON  PK   Fc 63 Hz    Gain -5 dB    Q 4\n"
                                           "Filter  2: ON  LSC  Fc 120 Hz   Gain 3 dB\n"
                                           "Filter  3: ON  HSC  Fc 8000 Hz  Gain -2.5 dB\n";
  const CommandResult first =
      devices_.Command(cli::RunEqImport, {room, "--channel", "music", "--device", name_});
  ASSERT_EQ(first.status, 0) << first.out << first.err;
  const std::vector<int> words = MusicBandWords(device_);
  ASSERT_EQ(words.size(), 60u);

  for (const char* format : {"rew", "config"}) {
    SCOPED_TRACE(format);
    const std::string file = (dir_.path() / (std::string("music.") + format)).string();
    const CommandResult e = devices_.Command(
        cli::RunEqExport,
        {"--channel", "music", "--device", name_, "--format", format, "--out", file});
    ASSERT_EQ(e.status, 0) << e.err;
    const CommandResult back =
        devices_.Command(cli::RunEqImport, {file, "--channel", "music", "--device", name_});
    ASSERT_EQ(back.status, 0) << back.err;
    EXPECT_TRUE(Has(back.out, "snapped: nothing")) << back.out;
    EXPECT_TRUE(Has(back.out, "0 band fields sent")) << back.out;
    EXPECT_EQ(MusicBandWords(device_), words);
  }
}

}  // namespace
}  // namespace qv
