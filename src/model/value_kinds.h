#pragma once
// The ValueKind table: for each kind, the range a position is held in, how it is shown and how
// the stored position is taken from it. A control's Hint holds its kind (edits, value panes and
// combo boxes only); kinds missing here format nothing.
#include <array>
#include <optional>
#include <string_view>

namespace qv {

using ValueKindNumber = int;

// How the stored position is taken from the held value.
enum class Stored { Truncated, Nearest };

// How the text is made.
enum class Shown {
  Nothing,       // no text (option boxes, filter types, band modes)
  Number,        // pattern of (x * mul / div + add) + unit
  OffOrNumber,   // offText when the held value is 0, else as Number
  QEntry,        // QTable entry of the truncated value
  FreqBelowOff,  // 0: offText; else FreqTable[t - 1] + unit (echo repeat high-pass)
  FreqAboveOff,  // the maximum: offText; else FreqTable[t + 261] + unit (echo repeat low-pass)
  ReleaseEntry,  // ReleaseFactorTable entry of the truncated value
  RatioEntry,    // RatioTable entry of the truncated value
};

struct KindSpec {
  ValueKindNumber kind = 0;
  bool clamped = false;  // held inside min..max
  double min = 0;
  double max = 0;
  double zeroBelow = 0;     // a value below this becomes min (1 for the gain panes)
  bool truncFirst = false;  // truncated before it is held in range
  Stored stored = Stored::Truncated;
  Shown shown = Shown::Nothing;
  double mul = 1;
  double div = 1;
  double add = 0;
  int decimals = 0;  // 0: "#0", 1: "#0.0"
  std::string_view unit;
  std::string_view offText;
};

inline constexpr int FreqLowPassOffset = 261;  // FreqTable entry of low-pass position 0

// Kinds 2..6 have further rules in FormatValue (steps, the band's Q range, the refresh).
// clang-format off
inline constexpr std::array<KindSpec, 27> ValueKinds{{
    {.kind = 0},
    {.kind = 1},
    {.kind = 2, .clamped = true, .min = 20, .max = 20000, .zeroBelow = 20,
     .shown = Shown::Number, .unit = "Hz"},
    {.kind = 3, .clamped = true, .min = 0, .max = 210, .stored = Stored::Nearest,
     .shown = Shown::Number, .div = 5, .add = -30, .decimals = 1, .unit = "dB"},
    {.kind = 4, .clamped = true, .min = 0, .max = 109, .shown = Shown::QEntry},
    {.kind = 5, .clamped = true, .min = 0, .max = 30, .shown = Shown::QEntry},
    {.kind = 6, .clamped = true, .min = 20, .max = 20000, .zeroBelow = 20,
     .shown = Shown::Number, .unit = ".0Hz"},
    {.kind = 7},
    {.kind = 8, .clamped = true, .min = 0, .max = 100, .shown = Shown::Number, .unit = "%"},
    {.kind = 9, .clamped = true, .min = 0, .max = 500, .shown = Shown::Number, .unit = "ms"},
    {.kind = 10, .clamped = true, .min = 0, .max = 200, .shown = Shown::Number, .unit = "ms"},
    {.kind = 11, .clamped = true, .min = 0, .max = 100, .shown = Shown::Number},
    {.kind = 12, .clamped = true, .min = 0, .max = 80, .shown = Shown::Number, .mul = 62.5,
     .decimals = 1, .unit = "ms"},
    {.kind = 13, .clamped = true, .min = 0, .max = 275, .zeroBelow = 1,
     .shown = Shown::OffOrNumber, .div = 5, .add = -40, .decimals = 1, .unit = "dB",
     .offText = "Off"},
    {.kind = 14, .clamped = true, .min = 0, .max = 230, .zeroBelow = 1,
     .shown = Shown::OffOrNumber, .div = 5, .add = -40, .decimals = 1, .unit = "dB",
     .offText = "Off"},
    {.kind = 15, .clamped = true, .min = 0, .max = 45, .stored = Stored::Nearest,
     .shown = Shown::Number, .add = -25, .decimals = 1, .unit = "dB"},
    {.kind = 16, .clamped = true, .min = 0, .max = 7, .stored = Stored::Nearest,
     .shown = Shown::ReleaseEntry},
    {.kind = 17, .clamped = true, .min = 0, .max = 200, .stored = Stored::Nearest,
     .shown = Shown::Number, .decimals = 1, .unit = "ms"},
    {.kind = 18, .clamped = true, .min = 0, .max = 1000, .stored = Stored::Nearest,
     .shown = Shown::Number, .div = 10, .decimals = 1, .unit = "ms"},
    {.kind = 19, .clamped = true, .min = 0, .max = 100, .shown = Shown::Number, .add = -50,
     .unit = "%"},
    {.kind = 20, .clamped = true, .min = 0, .max = 205, .shown = Shown::FreqBelowOff,
     .unit = "Hz", .offText = "Off"},
    {.kind = 21, .clamped = true, .min = 0, .max = 100, .shown = Shown::FreqAboveOff,
     .unit = "Hz", .offText = "Off"},
    {.kind = 23, .clamped = true, .min = 0, .max = 20, .shown = Shown::Number, .decimals = 1,
     .unit = "dB"},
    {.kind = 24, .clamped = true, .min = 0, .max = 180, .truncFirst = true,
     .shown = Shown::Number, .add = 60, .unit = "Hz"},
    {.kind = 25, .clamped = true, .min = 0, .max = 20, .truncFirst = true,
     .shown = Shown::OffOrNumber, .offText = "OFF"},
    {.kind = 27, .clamped = true, .min = 0, .max = 40, .stored = Stored::Nearest,
     .shown = Shown::RatioEntry},
    {.kind = 28, .clamped = true, .min = 0, .max = 100, .shown = Shown::Number},
}};
// clang-format on

// The row of a kind; nothing for a kind that formats nothing (22, 26, above 28, negative).
constexpr std::optional<KindSpec> FindKind(ValueKindNumber kind) {
  for (const KindSpec& k : ValueKinds)
    if (k.kind == kind) return k;
  return std::nullopt;
}

}  // namespace qv
