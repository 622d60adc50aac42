// Reading filter lists as measurement programs and system-wide equalisers write them, and the
// errors that name the line.
#include "eq/filter_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv {
namespace {

// What one parsed filter must hold. A row may stop after q, because the last two members default
// to a plain shelf form and slope 0, which the peaking filters are expected to report too. A q of
// 0 stands for a line that gives none, as with the LS filter at 100 Hz.
struct Expected {
  int line;
  bool enabled;
  FilterKind kind;
  double frequency, gainDb, q;
  ShelfForm shelf = ShelfForm::Plain;
  double slopeDb = 0;
};

struct FileCase {
  const char* name;
  std::string text;
  FilterFormat format;
  std::vector<Expected> filters;
  std::vector<std::string> notes;
  // Compared through value_or(0), so 0 also covers a file without a preamp line.
  double preamp = 0;
};

// Puts a carriage return before each newline, so "a\nb" becomes "a\r\nb". The input must have bare
// newlines, or the carriage return would be doubled.
std::string Crlf(std::string s) {
  std::string out;
  for (char c : s) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

constexpr auto PK = FilterKind::Peaking;
// LS and LSC both expect this kind. How the steepness was given is told by the shelf form instead:
// plain, with a Q, or with a slope in dB.
constexpr auto LS = FilterKind::LowShelf;
constexpr auto HS = FilterKind::HighShelf;

TEST(FilterFile, ReadsTheFilesMeasurementProgramsWrite) {
  // An "OFF None" slot yields no filter, while an OFF filter with values is kept as disabled. With
  // comma decimals a dot groups thousands, so 1.234,5 Hz is 1234.5. A bandwidth of N octaves
  // becomes Q = sqrt(2^N) / (2^N - 1), which for one octave is sqrt(2). An empty Notes line still
  // gives one empty note.
  const FileCase cases[] = {
      {"REW with notes, an empty slot and a disabled filter, CRLF",
       Crlf("Filter Settings file\n"
            "\n"
            "Room EQ V5.20.13\n"
            "Dated: 21 Dec 2026 10:14:03\n"
            "\n"
            "Notes:Room 3, left main, 1/48 smoothing\n"
            "\n"
            "Equaliser: Generic\n"
            "21 Dec 2026 10:13:40\n"
            "Filter  1: ON  PK       Fc   63.0 Hz  Gain  -5.0 dB  Q  4.00\n"
            "Filter  2: ON  LS       Fc   100 Hz   Gain   3.0 dB\n"
            "Filter  3: OFF None\n"
            "Filter  4: OFF PK       Fc  1000 Hz   Gain  -2.5 dB  Q  1.41\n"
            "Filter 10: ON  HSC      Fc  8000 Hz   Gain  -4.0 dB  Q  0.71\n"),
       FilterFormat::Rew,
       {{10, true, PK, 63, -5, 4},
        {11, true, LS, 100, 3, 0},
        {13, false, PK, 1000, -2.5, 1.41},
        {14, true, HS, 8000, -4, 0.71, ShelfForm::Q}},
       {"Room 3, left main, 1/48 smoothing"}},
      {"REW written with comma decimals",
       "Filter Settings file\n\nNotes:\n\nFilter  1: ON  PK  Fc 63,5 Hz  Gain -5,2 dB  Q 4,20\n"
       "Filter  2: ON  PK  Fc 1.234,5 Hz  Gain +1,0 dB  Q 0,7\n",
       FilterFormat::Rew,
       {{5, true, PK, 63.5, -5.2, 4.2}, {6, true, PK, 1234.5, 1, 0.7}},
       {""}},
      {"equaliser configuration with preamp, comments, slopes and bandwidth",
       "\xEF\xBB\xBFPreamp: -6.5 dB\n"
       "# from the room measurement\n"
       "Filter: ON PK Fc 100 Hz Gain -3 dB Q 1.41\n"
       "Filter 2: ON LSC Fc 105 Hz Gain 5.5 dB Q 0.71\n"
       "Filter 3: ON HS 12dB Fc 8000 Hz Gain -2 dB\n"
       "Filter 4: ON LSC 6 dB Fc 80 Hz Gain 4 dB\n"
       "Filter 5: ON PK Fc 2000Hz Gain 2dB BW Oct 1\n"
       "\n",
       FilterFormat::EqualiserConfig,
       {{3, true, PK, 100, -3, 1.41},
        {4, true, LS, 105, 5.5, 0.71, ShelfForm::Q},
        {5, true, HS, 8000, -2, 0, ShelfForm::SlopeDb, 12},
        {6, true, LS, 80, 4, 0, ShelfForm::SlopeDb, 6},
        {7, true, PK, 2000, 2, 1.41421356}},
       {"from the room measurement"},
       -6.5},
  };
  for (const FileCase& c : cases) {
    const FilterParse p = ParseFilterFile(c.text);
    // Ends the test on a failed parse, because the checks below dereference the list.
    ASSERT_TRUE(p.list) << c.name << ": " << ErrorText(p.error);
    EXPECT_EQ(p.list->format, c.format) << c.name;
    EXPECT_EQ(p.list->notes, c.notes) << c.name;
    EXPECT_DOUBLE_EQ(p.list->preampDb.value_or(0), c.preamp) << c.name;
    // The sizes must agree before the loop, which indexes both vectors with i.
    ASSERT_EQ(p.list->filters.size(), c.filters.size()) << c.name;
    for (std::size_t i = 0; i < c.filters.size(); ++i) {
      const FilterLine& got = p.list->filters[i];
      const Expected& e = c.filters[i];
      SCOPED_TRACE(std::string(c.name) + ", filter " + std::to_string(i + 1));
      EXPECT_EQ(got.line, e.line);
      EXPECT_EQ(got.enabled, e.enabled);
      EXPECT_EQ(got.kind, e.kind);
      EXPECT_DOUBLE_EQ(got.frequency, e.frequency);
      EXPECT_DOUBLE_EQ(got.gainDb, e.gainDb);
      // The Q derived from a bandwidth is irrational and the table holds it to eight decimals, so
      // this one needs a tolerance.
      EXPECT_NEAR(got.q, e.q, 1e-6);
      EXPECT_EQ(got.shelf, e.shelf);
      EXPECT_DOUBLE_EQ(got.slopeDb, e.slopeDb);
    }
  }
}

TEST(FilterFile, ErrorsNameTheLine) {
  const struct {
    std::string text;
    int line;
    std::string message;
  } cases[] = {
      {"Filter Settings file\nFilter  1: ON  BP  Fc 100 Hz  Gain 1 dB  Q 2\n", 2,
       "unknown filter type 'BP'"},
      {"Filter: ON PK Fc 100 Hz Gain 1 dB\n", 1, "no Q for the peaking filter"},
      {"Filter: ON PK Fc 100 Hz Q 2\n", 1, "no gain"},
      {"# ok\nFilter: ON PK Gain 1 dB Q 2\n", 2, "no frequency"},
      {"Filter: maybe PK Fc 100 Hz Gain 1 dB Q 2\n", 1, "ON or OFF expected, not 'maybe'"},
      {"Filter: ON PK Fc abc Hz Gain 1 dB Q 2\n", 1, "bad frequency"},
      {"Filter: ON PK Fc 100 Hz Gain 1 dB Q 0\n", 1, "bad Q"},
      {"Filter: ON PK Fc 100 Hz Gain 1 dB Q 2 Slope 3\n", 1, "unexpected 'Slope'"},
      {"Filter: ON LS 12dB Fc 100 Hz Gain 1 dB Q 0.7\n", 1, "a slope or a Q, not both"},
      {"Filter: ON LS steep Fc 100 Hz Gain 1 dB\n", 1, "bad shelf slope 'steep'"},
      {"Preamp: loud\n", 1, "bad preamp gain"},
      {"Preamp: -3 dB\nGraphicEQ: 20 0; 40 -1\n", 2, "'GraphicEQ' is not read"},
      {"Filter: ON PK Fc 100 Hz Gain 1 dB Q 2\r\nhello there\r\n", 2, "not a filter line"},
  };
  for (const auto& c : cases) {
    const FilterParse p = ParseFilterFile(c.text);
    EXPECT_FALSE(p.list) << c.text;
    EXPECT_EQ(p.error.line, c.line) << c.text;
    EXPECT_NE(p.error.message.find(c.message), std::string::npos)
        << c.text << " gave: " << p.error.message;
    // rfind from position 0 can match at the very start alone, so this checks that the text begins
    // with "line N: ".
    EXPECT_EQ(ErrorText(p.error).rfind("line " + std::to_string(c.line) + ": ", 0), 0u);
  }
}

TEST(FilterFile, WritesFilesItReadsBackInBothFormats) {
  // The rows span 20 to 20000 Hz and -30 to +12 dB and include a disabled filter. Q is handed over
  // as text.
  const std::vector<FilterOut> filters = {
      {true, FilterKind::Peaking, 63, -5.2, "4.00"},
      {false, FilterKind::LowShelf, 20, -30.0, "0.1358"},
      {true, FilterKind::HighShelf, 20000, 12.0, "0.7071"},
  };
  for (FilterFormat format : {FilterFormat::Rew, FilterFormat::EqualiserConfig}) {
    const std::string text = FormatFilterFile(format, filters, "music channel");
    const FilterParse p = ParseFilterFile(text);
    ASSERT_TRUE(p.list) << text << ErrorText(p.error);
    EXPECT_EQ(p.list->format, format);
    // The note must come back as the sole one, so no other line the writer adds may be read as a
    // note.
    EXPECT_EQ(p.list->notes, std::vector<std::string>{"music channel"});
    ASSERT_EQ(p.list->filters.size(), filters.size()) << text;
    for (std::size_t i = 0; i < filters.size(); ++i) {
      const FilterLine& f = p.list->filters[i];
      EXPECT_EQ(f.enabled, filters[i].enabled) << text;
      EXPECT_EQ(f.kind, filters[i].kind) << text;
      EXPECT_EQ(f.frequency, filters[i].frequency) << text;
      EXPECT_EQ(f.gainDb, filters[i].gainDb) << text;
      // Exact equality holds because the same decimal text gives the same double on both sides.
      EXPECT_EQ(f.q, std::stod(filters[i].qText)) << text;
    }
  }
}

}  // namespace
}  // namespace qv
