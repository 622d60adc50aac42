// quelvox-cli eq-import and eq-export against the simulated processor: a file with an error
// sends nothing, an import lands in the device's band words, and an export shows them. An export
// in either format importing back without a change is checked with the commands run in-process
// (tests/cli).
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "cli_harness.h"
#include "model/model.h"

namespace qv {
namespace {

using clitest::CliResult;
using clitest::RunCli;
using clitest::Sim;
using clitest::TempDir;

void Write(const std::string& path, const std::string& text) {
  // Binary mode keeps the line ends as the test wrote them, CRLF or LF. The temporary stream
  // closes at the end of the statement, so the text is on disk before the tool starts.
  std::ofstream(path, std::ios::binary) << text;
}

std::vector<int> MusicBandWords(Sim& sim) {
  const auto dump = sim.Dump();
  std::vector<int> words;
  // A failed dump gives an empty list, while a good one gives 60 words: 12 bands of 5 fields, in
  // the order type, frequency, gain, Q, shelf Q.
  if (!dump) return words;
  for (int i = EqStart[ChMusic]; i < EqStart[ChMusic] + 5 * BandCount[ChMusic]; ++i) {
    words.push_back(dump->at(ChMusic).at(static_cast<std::size_t>(i)));
  }
  return words;
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(EqFileCommands, AFileWithAnErrorSendsNothing) {
  Sim sim({"--tcp", "127.0.0.1:0"});
  ASSERT_TRUE(sim.Started()) << "quelvox-sim: " << clitest::SimProgram();
  const std::vector<int> before = MusicBandWords(sim);
  TempDir dir;
  Write(dir / "room.txt",
        "Filter Settings file\r\n\r\nFilter  1: ON  PK  Fc 63 Hz  Gain -5 dB  Q 4\r\n"
        "Filter  2: ON  BP  Fc 500 Hz  Gain 2 dB  Q 1\r\n");
  const CliResult r =
      RunCli({"eq-import", dir / "room.txt", "--channel", "music", "--device", sim.Device(0)}, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Has(r.err, "room.txt: line 4: unknown filter type 'BP'")) << r.err;
  EXPECT_TRUE(Has(r.err, "nothing sent")) << r.err;
  // A filter line without a number or a heading gets as far as the range check, and channel 3 is
  // another way to write music.
  Write(dir / "loud.txt", "Filter: ON PK Fc 100 Hz Gain 14 dB Q 2\n");
  const CliResult loud =
      RunCli({"eq-import", dir / "loud.txt", "--channel", "3", "--device", sim.Device(0)}, dir);
  EXPECT_EQ(loud.status, 1);
  EXPECT_TRUE(Has(loud.err, "line 1: gain 14 dB is outside -30..+12 dB")) << loud.err;
  EXPECT_EQ(MusicBandWords(sim), before);

  // Mistakes in the arguments end with status 2, mistakes in a file with 1. The rows that name
  // room.txt expect 2 although that file is itself faulty, so the arguments have to be judged
  // first.
  const struct {
    std::vector<std::string> args;
    std::string why;
  } usage[] = {
      {{"eq-import", dir / "room.txt", "--device", sim.Device(0)}, "no --channel given"},
      {{"eq-import", dir / "room.txt", "--channel", "system", "--dry-run"}, "bad --channel"},
      {{"eq-import", dir / "room.txt", "--channel", "music"}, "no --device given"},
      {{"eq-export", "--channel", "mic1"}, "give exactly one --device"},
      {{"eq-export", "--channel", "mic1", "--format", "xml", "--device", sim.Device(0)},
       "bad --format"},
  };
  for (const auto& u : usage) {
    const CliResult b = RunCli(u.args, dir);
    EXPECT_EQ(b.status, 2) << u.why;
    EXPECT_TRUE(Has(b.err, u.why)) << b.err;
  }
}

TEST(EqFileCommands, ImportLandsOnTheDevice) {
  Sim sim({"--tcp", "127.0.0.1:0"});
  ASSERT_TRUE(sim.Started()) << "quelvox-sim: " << clitest::SimProgram();
  const std::string device = sim.Device(0);
  TempDir dir;
  // Numbers may carry a decimal comma. Filter 3 has no type and takes up no band, so filter 4
  // lands in band 3 and bands 4 to 12 are the ones left over.
  Write(dir / "room.txt",
        "Filter Settings file\n\nNotes:Room 3\n\n"
        "Filter  1: ON  PK   Fc 63,4 Hz  Gain -5,13 dB  Q 4,1\n"
        "Filter  2: ON  LSC  Fc 120 Hz   Gain 3,0 dB    Q 0,7071\n"
        "Filter  3: OFF None\n"
        "Filter  4: OFF PK   Fc 2500 Hz  Gain -2,4 dB   Q 1,40\n");
  // A dry run needs no --device, unlike the real import below.
  const CliResult dry =
      RunCli({"eq-import", dir / "room.txt", "--channel", "music", "--dry-run"}, dir);
  ASSERT_EQ(dry.status, 0) << dry.err;
  EXPECT_TRUE(Has(dry.out, "line 5: frequency 63.4 Hz -> 63 Hz")) << dry.out;
  EXPECT_TRUE(Has(dry.out, "note: bands 4..12 are not in the file: bypassed")) << dry.out;
  EXPECT_TRUE(Has(dry.out, "largest difference between the file's curve and the imported one:"));
  EXPECT_TRUE(Has(dry.out, "dry run: nothing sent"));

  const CliResult r =
      RunCli({"eq-import", dir / "room.txt", "--channel", "music", "--device", device}, dir);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::vector<int> words = MusicBandWords(sim);
  // Checked before the slice below, which would run past the end of an empty list.
  ASSERT_EQ(words.size(), 60u);
  const std::vector<int> first3(words.begin(), words.begin() + 15);
  // Band 1 is parametric and leaves its shelf Q alone, while band 2 is a shelf and leaves its Q
  // alone. These words are compared with themselves, so whatever they hold is accepted.
  const int keptShelfQ = first3[4], keptQ = first3[8];  // the fields the bands do not use
  // Gain positions are 0.2 dB steps up from -30 dB: -5.13 dB is 124.35 steps and becomes 124, 3.0
  // dB becomes 165 and -2.4 dB becomes 138. A bypassed band has 10 added to its type, so the
  // switched-off parametric filter is stored as 10.
  EXPECT_EQ(first3, (std::vector<int>{0, 63, 124, 50, keptShelfQ,  //
                                      1, 120, 165, keptQ, 25,      //
                                      10, 2500, 138, 31, first3[14]}));
  // The type is the first of a band's five words, and 10 or more means bypassed.
  for (std::size_t b = 3; b < 12; ++b) EXPECT_GE(words[5 * b], 10) << "band " << b + 1;

  // The export on the program's output, named after the channel and the device.
  const CliResult e = RunCli({"eq-export", "--channel", "music", "--device", device}, dir);
  ASSERT_EQ(e.status, 0) << e.err;
  // The export is built from the device's words, so the rounded gain of -5.2 dB comes back and not
  // the -5.13 dB of the imported file.
  EXPECT_TRUE(Has(e.out, "Filter Settings file\n")) << e.out;
  EXPECT_TRUE(Has(e.out, " of " + device + "\n")) << e.out;
  // Band 1 as the import left it: 63 Hz, gain position 124, Q position 50.
  EXPECT_TRUE(Has(e.out, "Filter  1: ON  PK       Fc    63 Hz  Gain  -5.2 dB  Q   4.20\n"))
      << e.out;
}

}  // namespace
}  // namespace qv
