#pragma once
// The value tables: parameters stored as an index into a fixed list of display texts.
#include <array>
#include <span>
#include <string_view>

#include "model/freq_table.h"

namespace qv {

// EQ Q values: semitone steps from index 10 (25 is 1.00, 37 is 2.00 ... 109 is 128.00), coarser
// below; hand-cut, so listed in full. Band Q uses 0..109, shelf Q and filter user Q 0..30.
inline constexpr std::array<std::string_view, 110> QTable{
    "0.1",   "0.12",  "0.15",  "0.18",  "0.22",  "0.25",   "0.29",   "0.32",   "0.36",   "0.40",
    "0.42",  "0.45",  "0.47",  "0.50",  "0.53",  "0.56",   "0.59",   "0.63",   "0.67",   "0.71",
    "0.75",  "0.79",  "0.84",  "0.89",  "0.94",  "1.00",   "1.06",   "1.12",   "1.19",   "1.26",
    "1.30",  "1.40",  "1.50",  "1.60",  "1.70",  "1.80",   "1.90",   "2.00",   "2.10",   "2.20",
    "2.40",  "2.50",  "2.70",  "2.80",  "3.00",  "3.20",   "3.40",   "3.60",   "3.80",   "4.00",
    "4.20",  "4.50",  "4.80",  "5.00",  "5.30",  "5.70",   "6.00",   "6.30",   "6.70",   "7.10",
    "7.60",  "8.00",  "8.50",  "9.00",  "9.50",  "10.10",  "10.70",  "11.30",  "12.00",  "12.70",
    "13.50", "14.00", "15.00", "16.00", "17.00", "18.00",  "19.00",  "20.00",  "21.00",  "23.00",
    "24.00", "25.00", "27.00", "29.00", "30.00", "32.00",  "34.00",  "36.00",  "38.00",  "40.00",
    "43.00", "45.00", "48.00", "51.00", "54.00", "57.00",  "60.00",  "64.00",  "68.00",  "72.00",
    "76.00", "81.00", "85.00", "91.00", "96.00", "102.00", "108.00", "114.00", "121.00", "128.00",
};

// Compressor ratios; 100 is the limiting end of the scale.
inline constexpr std::array<std::string_view, 41> RatioTable{
    "1.0", "1.2", "1.4",  "1.6",  "1.8",  "2.0", "2.4", "2.8", "3.2", "3.6", "4.0",
    "4.4", "4.8", "5.2",  "5.6",  "6.0",  "6.4", "6.8", "7.2", "7.6", "8.0", "8.4",
    "9.0", "9.6", "10.2", "10.8", "11.4", "12",  "13",  "14",  "15",  "16",  "17",
    "18",  "19",  "20",   "22",   "24",   "26",  "30",  "100",
};

// Compressor and limiter release, as a multiple of the attack time.
inline constexpr std::array<std::string_view, 8> ReleaseFactorTable{
    "Atk x 2", "Atk x 4", "Atk x 6", "Atk x 8", "Atk x 12", "Atk x 16", "Atk x 24", "Atk x 32",
};

constexpr int QIndexMax = static_cast<int>(QTable.size()) - 1;  // 109
constexpr int ShelfQIndexMax = 30;                              // "1.30"

// The entry at index, or an empty text when the index is outside the table.
constexpr std::string_view TableEntry(std::span<const std::string_view> table, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= table.size()) return {};
  return table[static_cast<std::size_t>(index)];
}

// A QTable entry as a number ("0.1" is 0.1, "128.00" is 128); indices outside the table take
// the nearest end, so a curve never sees a Q of zero.
double QValue(int index);

// The smallest index whose Q is not below q; 109 when there is none.
int QIndexFor(double q);

}  // namespace qv
