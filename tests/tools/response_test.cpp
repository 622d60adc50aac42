// quelvox-cli response, run as a program: the 513 lines of a curve, and bad arguments.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "cli_harness.h"
#include "eq/band_response.h"
#include "model/model.h"

namespace qv {
namespace {

using clitest::CliResult;

// Runs quelvox-cli as a child program and checks its response command from outside, by exit
// status, standard output and standard error. Each run gets a temporary folder of its own, which
// lasts until the result has been built. Good output is split into rows of tab-separated fields
// and compared as text with what BandResponse and GraphIndexToFreq give in this process, so values
// and print format are tested together. Bad arguments must leave standard output empty.
CliResult Cli(const std::vector<std::string>& args) {
  const clitest::TempDir dir;
  return clitest::RunCli(args, dir);
}

// The newline that ends the last line adds no row, so the row count equals the number of lines
// printed. An empty line would give a row without fields, which is why callers check sizes before
// indexing.
std::vector<std::vector<std::string>> Table(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    std::istringstream l(line);
    for (std::string f; std::getline(l, f, '\t');) fields.push_back(f);
    rows.push_back(fields);
  }
  return rows;
}

std::string Fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

TEST(ResponseCommand, PrintsTheCurveOfEachKindOnTheGrid) {
  struct Case {
    int type, freq;
    float q, gain;
  } cases[] = {{0, 1000, 4.0f, 12.0f},  {1, 200, 1.0f, -6.0f}, {2, 8000, 0.5f, 9.0f},
               {10, 1000, 4.0f, 12.0f}, {102, 80, 1.0f, 0.0f}, {208, 5000, 2.5f, 0.0f},
               {209, 12000, 1.0f, 0.0f}};
  for (const Case& c : cases) {
    // Two decimals for q and one for gain hold every case exactly (0.50, 2.50, -6.0), so the
    // program parses the same numbers that BandResponse gets below. A case with finer values would
    // compare two different curves.
    const CliResult r =
        Cli({"response", "--type", std::to_string(c.type), "--freq", std::to_string(c.freq), "--q",
             Fixed(c.q, 2), "--gain", Fixed(c.gain, 1)});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const auto rows = Table(r.out);
    ASSERT_EQ(rows.size(), 513u);
    Curve expected;
    // Frequency comes before type here, the reverse of the order in Case.
    BandResponse(expected, c.freq, c.type, c.q, c.gain);
    for (int k = 0; k < GraphPoints; ++k) {
      const auto& row = rows[static_cast<std::size_t>(k)];
      ASSERT_EQ(row.size(), 3u) << k;
      EXPECT_EQ(row[0], std::to_string(k));
      EXPECT_EQ(row[1], Fixed(GraphIndexToFreq(k), 2));
      EXPECT_EQ(row[2], Fixed(expected[static_cast<std::size_t>(k)], 4))
          << "type " << c.type << " k " << k;
    }
  }
}

TEST(ResponseCommand, GridEndsAndThePeakOfABand) {
  // Uses the --name=value form; the other tests pass name and value as separate arguments.
  const auto rows = Table(Cli({"response", "--type=0", "--freq=1000", "--q=4", "--gain=12"}).out);
  ASSERT_EQ(rows.size(), 513u);
  EXPECT_EQ(rows[0][1], "10.00");
  EXPECT_EQ(rows[256][1], "489.90");
  EXPECT_EQ(rows[303][1], "1000.92");
  EXPECT_EQ(rows[512][1], "24000.00");
  // Row 303, at 1000.92 Hz, is the grid point nearest the 1000 Hz centre, so it shows nearly the
  // full 12 dB; the tolerance covers the small offset and the four-decimal rounding.
  EXPECT_NEAR(std::stod(rows[303][2]), 12.0, 1e-3);
}

TEST(ResponseCommand, BadArgumentsPrintTheUsageAndExitWithTwo) {
  // The value cases spoil one argument and keep the others valid, so a refusal points at that
  // argument.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"nonsense"},
      {"response"},
      {"response", "--type", "0", "--freq", "1000", "--q", "4"},            // no gain
      {"response", "--type", "0", "--freq", "1000", "--q", "4", "--gain"},  // no value
      {"response", "--type", "x", "--freq", "1000", "--q", "4", "--gain", "0"},
      {"response", "--type", "256", "--freq", "1000", "--q", "4", "--gain", "0"},
      {"response", "--type", "-1", "--freq", "1000", "--q", "4", "--gain", "0"},
      {"response", "--type", "0", "--freq", "0", "--q", "4", "--gain", "0"},
      {"response", "--type", "0", "--freq", "1000.5", "--q", "4", "--gain", "0"},
      {"response", "--type", "0", "--freq", "99999", "--q", "4", "--gain", "0"},
      {"response", "--type", "0", "--freq", "1000", "--q", "nan", "--gain", "0"},
      {"response", "--type", "0", "--freq", "1000", "--q", "0", "--gain", "0"},
      {"response", "--type", "0", "--freq", "1000", "--q", "4", "--gain", "inf"},
      {"response", "--type", "0", "--freq", "1000", "--q", "4", "--gain", "1e9"},
      {"response", "--type", "0", "--freq", "1000", "--q", "4", "--gain", "0", "--extra", "1"},
      {"response", "stray", "--type", "0", "--freq", "1000", "--q", "4", "--gain", "0"},
  };
  for (const auto& args : cases) {
    const CliResult r = Cli(args);
    // Joined arguments label a failure, since the loop gives no other hint of the case.
    std::string shown;
    for (const auto& a : args) shown += a + ' ';
    EXPECT_EQ(r.status, 2) << shown;
    EXPECT_EQ(r.out, "") << shown;
    EXPECT_NE(r.err.find("usage: quelvox-cli"), std::string::npos) << shown;
  }
}

TEST(ResponseCommand, HelpGoesToStandardOutput) {
  const CliResult r = Cli({"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("response --type T --freq F --q Q --gain G"), std::string::npos);
}

}  // namespace
}  // namespace qv
