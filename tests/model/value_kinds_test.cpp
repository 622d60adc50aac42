// The ValueKind table: for each kind its clamps at both ends, its texts and its stored position
// (truncated or nearest with ties to even), as the user changes it with no step.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "model/value_convert.h"

namespace qv {
namespace {

struct KindCase {
  int kind;
  double x;
  std::optional<std::string> text;  // nothing: the kind shows no text
  int stored;
};

const KindCase kKindCases[] = {
    // 0 and 7: no range, no text, truncated; 1 the band mode: the item index.
    {0, -5.7, std::nullopt, -5},
    {0, 123456.9, std::nullopt, 123456},
    {1, 2.9, std::nullopt, 2},
    {7, 8.6, std::nullopt, 8},
    // 2 band frequency, 6 filter frequency: 20..20000, the truncated hertz.
    {2, 19, "20Hz", 20},
    {2, 25000, "20000Hz", 20000},
    {2, 1000.9, "1000Hz", 1000},
    {6, 10, "20.0Hz", 20},
    {6, 30000, "20000.0Hz", 20000},
    {6, 1234.7, "1234.0Hz", 1234},
    // 3 band gain: 0..210, x / 5 - 30 dB, nearest.
    {3, 150, "0.0dB", 150},
    {3, -5, "-30.0dB", 0},
    {3, 211, "12.0dB", 210},
    {3, 132, "-3.6dB", 132},
    {3, 132.5, "-3.5dB", 132},
    {3, 133.5, "-3.3dB", 134},
    // 4 band Q (parametric): 0..109; 5 filter user Q: 0..30; QTable entries, truncated.
    {4, 61, "8.00", 61},
    {4, 61.9, "8.00", 61},
    {4, -1, "0.1", 0},
    {4, 200, "128.00", 109},
    {5, 25, "1.00", 25},
    {5, 31, "1.30", 30},
    {5, -2, "0.1", 0},
    // 8 levels: 0..100 %.
    {8, 50, "50%", 50},
    {8, -1, "0%", 0},
    {8, 101, "100%", 100},
    // 9 echo delay 0..500 ms, 10 pre-delay 0..200 ms, 11 treble decay 0..100.
    {9, 250, "250ms", 250},
    {9, -3, "0ms", 0},
    {9, 501, "500ms", 500},
    {10, -1, "0ms", 0},
    {10, 201, "200ms", 200},
    {11, 45, "45", 45},
    {11, -1, "0", 0},
    {11, 101, "100", 100},
    // 12 reverb time: 0..80, x * 62.5 ms.
    {12, 16, "1000.0ms", 16},
    {12, 5, "312.5ms", 5},
    {12, -1, "0.0ms", 0},
    {12, 81, "5000.0ms", 80},
    // 13 output gain: up to 275, below 1 is 0 ("Off"), x / 5 - 40 dB.
    {13, 0, "Off", 0},
    {13, 0.5, "Off", 0},
    {13, -10, "Off", 0},
    {13, 1, "-39.8dB", 1},
    {13, 200, "0.0dB", 200},
    {13, 275, "15.0dB", 275},
    {13, 276, "15.0dB", 275},
    // 14 input gain and mixer levels: up to 230.
    {14, 0.9, "Off", 0},
    {14, 230, "6.0dB", 230},
    {14, 231, "6.0dB", 230},
    // 15 compressor and limiter level: 0..45, x - 25 dB, nearest.
    {15, 25, "0.0dB", 25},
    {15, -1, "-25.0dB", 0},
    {15, 46, "20.0dB", 45},
    {15, 12.5, "-12.5dB", 12},
    {15, 13.5, "-11.5dB", 14},
    // 16 release: 0..7, ReleaseFactorTable of the truncated x, stored nearest.
    {16, 7, "Atk x 32", 7},
    {16, 8, "Atk x 32", 7},
    {16, -1, "Atk x 2", 0},
    {16, 2.5, "Atk x 6", 2},
    {16, 3.5, "Atk x 8", 4},
    // 17 attack: 0..200 ms, nearest.
    {17, 0.5, "0.5ms", 0},
    {17, 1.5, "1.5ms", 2},
    {17, -1, "0.0ms", 0},
    {17, 201, "200.0ms", 200},
    // 18 output delay: 0..1000, x / 10 ms, nearest.
    {18, 20, "2.0ms", 20},
    {18, 2.5, "0.3ms", 2},
    {18, 3.5, "0.4ms", 4},
    {18, -1, "0.0ms", 0},
    {18, 1001, "100.0ms", 1000},
    // 19 echo width: 0..100, x - 50 %.
    {19, 0, "-50%", 0},
    {19, 50, "0%", 50},
    {19, 101, "50%", 100},
    {19, -1, "-50%", 0},
    // 20 repeat high-pass: 0..205, 0 "Off", else FreqTable[x - 1] Hz.
    {20, 0, "Off", 0},
    {20, -1, "Off", 0},
    {20, 1, "19.7Hz", 1},
    {20, 205, "1000.0Hz", 205},
    {20, 241, "1000.0Hz", 205},
    // 21 repeat low-pass: 0..100, 100 "Off", else FreqTable[x + 261] Hz.
    {21, 0, "3000.0Hz", 0},
    {21, -1, "3000.0Hz", 0},
    {21, 99, "20200.0Hz", 99},
    {21, 100, "Off", 100},
    {21, 150, "Off", 100},
    // 23 factory PowerEX band gain: 0..20 dB.
    {23, -1, "0.0dB", 0},
    {23, 21, "20.0dB", 20},
    // 24 PowerEX frequency: truncated first, 0..180, x + 60 Hz.
    {24, 0, "60Hz", 0},
    {24, 10.6, "70Hz", 10},
    {24, -3, "60Hz", 0},
    {24, 181, "240Hz", 180},
    // 25 PowerEX degree: truncated first, 0..20, 0 "OFF".
    {25, 0, "OFF", 0},
    {25, 0.7, "OFF", 0},
    {25, 5.9, "5", 5},
    {25, 21, "20", 20},
    // 27 compressor ratio: 0..40, RatioTable of the truncated x, nearest.
    {27, -1, "1.0", 0},
    {27, 26, "11.4", 26},
    {27, 26.5, "11.4", 26},
    {27, 27.5, "12", 28},
    {27, 40, "100", 40},
    {27, 41, "100", 40},
    // 28 total volume: 0..100.
    {28, -1, "0", 0},
    {28, 101, "100", 100},
};

TEST(ValueKindTable, ClampsShowsAndStoresEveryKind) {
  for (const KindCase& c : kKindCases) {
    const KindResult r = ConvertKind(c.kind, c.x);
    EXPECT_TRUE(r.known) << "kind " << c.kind;
    EXPECT_EQ(r.text, c.text) << "kind " << c.kind << " at " << c.x;
    EXPECT_EQ(r.stored, c.stored) << "kind " << c.kind << " at " << c.x;
  }
}

TEST(ValueKindTable, KindsOutsideTheTableFormatNothing) {
  for (int kind : {22, 26, 29, 100, -1}) {
    const KindResult r = ConvertKind(kind, 12.7);
    EXPECT_FALSE(r.known) << kind;
    EXPECT_FALSE(r.text.has_value()) << kind;
    EXPECT_EQ(r.stored, 12) << kind;
  }
}

struct StepCase {
  int kind;
  double x;
  int step;
  int qLimit;
  std::string text;
  int stored;
};

// The user's steps: 1 Hz up to 105 Hz and one graph step above; 0.2 dB; one Q entry; each held
// at the ends of its range.
TEST(ValueKindSteps, StepsStayInsideTheRange) {
  const StepCase cases[] = {
      {2, 100, StepUp, 109, "101Hz", 101},       {2, 105, StepUp, 109, "106Hz", 106},
      {2, 1000, StepUp, 109, "1015Hz", 1015},    {2, 1000, StepDown, 109, "984Hz", 984},
      {2, 106, StepDown, 109, "104Hz", 104},     {2, 20, StepDown, 109, "20Hz", 20},
      {2, 20000, StepUp, 109, "20000Hz", 20000}, {6, 100, StepUp, 109, "101.0Hz", 101},
      {3, 150, StepUp, 109, "0.2dB", 151},       {3, 150, StepDown, 109, "-0.2dB", 149},
      {3, 0, StepDown, 109, "-30.0dB", 0},       {3, 210, StepUp, 109, "12.0dB", 210},
      {4, 109, StepUp, 109, "128.00", 109},      {4, 0, StepDown, 109, "0.1", 0},
      {4, 29, StepUp, 30, "1.30", 30},           {4, 30, StepUp, 30, "1.30", 30},
      {4, 61, StepNone, 30, "1.30", 30},         {5, 30, StepUp, 109, "1.30", 30},
      {5, 10, StepDown, 109, "0.40", 9},
  };
  for (const StepCase& c : cases) {
    const KindResult r = ConvertKind(c.kind, c.x, {.step = c.step, .qLimit = c.qLimit});
    EXPECT_EQ(r.text, c.text) << "kind " << c.kind << " at " << c.x << " step " << c.step;
    EXPECT_EQ(r.stored, c.stored) << "kind " << c.kind << " at " << c.x << " step " << c.step;
  }
}

struct RefreshCase {
  int kind;
  double x;
  int word;
  std::string text;
  int stored;
};

// A refresh shows the value in range but keeps what the stores hold, except the filter user Q,
// which is pulled back to 30; the Q edits show the device word, not the position handed in.
TEST(ValueKindSteps, RefreshKeepsTheStoredValue) {
  const RefreshCase cases[] = {
      {2, 25000, 0, "20000Hz", 25000},
      {2, 5, 0, "20Hz", 5},
      {6, 30000, 0, "20000.0Hz", 30000},
      {3, 250, 0, "12.0dB", 250},
      {3, -10, 0, "-32.0dB", -10},
      {4, 0, 61, "8.00", 61},
      {4, 0, 150, "150", 150},  // above the table: the word as a number
      {5, 0, 45, "1.30", 30},
      {5, 0, 13, "0.50", 13},
  };
  for (const RefreshCase& c : cases) {
    const KindResult r =
        ConvertKind(c.kind, c.x, {.step = StepUp, .origin = RefreshOrigin, .word = c.word});
    EXPECT_EQ(r.text, c.text) << "kind " << c.kind << " at " << c.x;
    EXPECT_EQ(r.stored, c.stored) << "kind " << c.kind << " at " << c.x;
  }
}

}  // namespace
}  // namespace qv
