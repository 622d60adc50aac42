// The value tables: telling entries, the frequency grid rule, Q as a number and its reverse.
#include "model/value_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace qv {
namespace {

// The span lets tables of different lengths share one case list; index counts from 0.
struct TableEntryCase {
  std::span<const std::string_view> table;
  int index;
  std::string_view text;
};

TEST(ValueTables, TellingEntries) {
  const TableEntryCase cases[] = {
      {FreqTable, 0, "19.7"},
      {FreqTable, 1, "20.1"},
      {FreqTable, 24, "31.3"},
      {FreqTable, 80, "91.9"},
      {FreqTable, 81, "94.0"},
      {FreqTable, 84, "99.0"},
      {FreqTable, 85, "101.0"},
      {FreqTable, 100, "135.0"},
      {FreqTable, 204, "1000.0"},
      {FreqTable, 205, "1020.0"},
      {FreqTable, 260, "2940.0"},
      {FreqTable, 261, "3000.0"},
      {FreqTable, 300, "6350.0"},
      {FreqTable, 360, "20200.0"},
      {FreqTable, 361, "20600.0"},
      {QTable, 0, "0.1"},
      {QTable, 9, "0.40"},
      {QTable, 25, "1.00"},
      {QTable, 30, "1.30"},
      {QTable, 61, "8.00"},
      {QTable, 65, "10.10"},
      {QTable, 109, "128.00"},
      {RatioTable, 0, "1.0"},
      {RatioTable, 26, "11.4"},
      {RatioTable, 27, "12"},
      {RatioTable, 40, "100"},
      {ReleaseFactorTable, 0, "Atk x 2"},
      {ReleaseFactorTable, 7, "Atk x 32"},
  };
  for (const auto& c : cases) EXPECT_EQ(TableEntry(c.table, c.index), c.text) << c.index;
  // The sizes fix the last valid index of each table, such as 109 for QTable.
  EXPECT_EQ(FreqTable.size(), 362u);
  EXPECT_EQ(QTable.size(), 110u);
  EXPECT_EQ(RatioTable.size(), 41u);
  EXPECT_EQ(ReleaseFactorTable.size(), 8u);
}

// Index 110 is the first one past the end of QTable; it gives an empty text, not the last entry.
TEST(ValueTables, OutOfRangeIndexGivesNoText) {
  for (int i : {-1, 110, 1000}) EXPECT_TRUE(TableEntry(QTable, i).empty()) << i;
  EXPECT_TRUE(TableEntry(FreqTable, 362).empty());
  EXPECT_TRUE(TableEntry(RatioTable, 41).empty());
  EXPECT_TRUE(TableEntry(ReleaseFactorTable, -1).empty());
}

// Each frequency entry, recomputed from the grid with its range's precision.
TEST(ValueTables, FreqTableFollowsTheGrid) {
  for (int i = 0; i < 362; ++i) {
    // The grid has 36 steps per octave with 1000 Hz at index 204, so index 240 is 2000 Hz.
    const double f = 1000.0 * std::pow(2.0, (i - 204) / 36.0);
    double rounded;
    if (i <= 80) {
      rounded = std::floor(f * 10.0 + 0.5) / 10.0;
    } else if (i <= 84) {
      // These four entries are whole hertz although they lie below 100: index 81 is about 93.6 on
      // the grid and stands as "94.0".
      rounded = std::floor(f + 0.5);
    } else {
      // The unit keeps three significant digits: at index 260, 2939.5 Hz has unit 10 and becomes
      // 2940.
      const double unit = std::pow(10.0, std::floor(std::log10(f)) - 2.0);
      rounded = std::floor(f / unit + 0.5) * unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", rounded);
    EXPECT_EQ(FreqTable[i], text) << i;
  }
}

TEST(ValueTables, QTableRisesAndEveryTextIsANumber) {
  EXPECT_DOUBLE_EQ(QValue(0), 0.1);
  EXPECT_DOUBLE_EQ(QValue(109), 128.0);
  for (int i = 1; i <= QIndexMax; ++i) EXPECT_GT(QValue(i), QValue(i - 1)) << i;
  // From index 10 the entries stay within a few percent of the semitone grid.
  for (int i = 10; i <= QIndexMax; ++i) {
    // Twelve steps double Q, with 1.00 at index 25, so index 61 gives 8.00. The lowest entries
    // leave this grid: index 0 would be about 0.24 but holds 0.1.
    EXPECT_NEAR(QValue(i) / std::pow(2.0, (i - 25) / 12.0), 1.0, 0.05) << i;
  }
  // QValue holds an index outside the table at the nearest end, where TableEntry gives an empty
  // text.
  EXPECT_DOUBLE_EQ(QValue(-3), QValue(0));
  EXPECT_DOUBLE_EQ(QValue(500), QValue(109));
}

// The lookup takes the first entry not below q rather than the nearest: 0.41 is just above the
// 0.40 at index 9, so it gives 10. Values past either end give the end index, and NaN gives the
// last.
TEST(ValueTables, QReverseLookup) {
  const struct {
    double q;
    int index;
  } cases[] = {{0.05, 0},    {0.1, 0},     {0.11, 1},
               {0.41, 10},   {1.0, 25},    {1.01, 26},
               {8.0, 61},    {127.5, 109}, {128.0, 109},
               {500.0, 109}, {-4.0, 0},    {std::numeric_limits<double>::quiet_NaN(), 109}};
  for (const auto& c : cases) EXPECT_EQ(QIndexFor(c.q), c.index) << c.q;
}

}  // namespace
}  // namespace qv
