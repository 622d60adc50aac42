#pragma once
// The conversion of one position by one ValueKind, without any control: the text shown, the
// position held in the kind's range and the position stored; and back, a typed number to its
// position. The window's value display and entry, the tool and the room service share these.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

// Where a value comes from: the user's change is stored and sent, a refresh is stored only.
inline constexpr int UserOrigin = 0;
inline constexpr int RefreshOrigin = 1;

// Step codes of the keyboard and the wheel.
inline constexpr int StepNone = 0;
inline constexpr int StepUp = 1;
inline constexpr int StepDown = 11;

// What a conversion needs beyond the position.
struct KindInput {
  int step = StepNone;
  int origin = UserOrigin;
  int qLimit = 109;       // kind 4: 109 for a parametric or allpass band, 30 otherwise
  std::int32_t word = 0;  // kinds 4 and 5 refreshed: the device word of the code
};

struct KindResult {
  bool known = false;               // the kind is in the table
  std::optional<std::string> text;  // what the control shows; nothing: left as it is
  double held = 0;                  // the position after stepping and holding in range
  int stored = 0;                   // the position stored and sent
};

// The conversion of one position by one kind.
KindResult ConvertKind(int kind, double x, const KindInput& in = {});

// A Q position as text: its QTable entry, or the number itself outside the table (a device word
// above 109 must not index past it).
std::string QText(int index);

// The position of a typed number for a kind: gains in dB (3) and compressor levels (15) to their
// positions (nearest, ties to even), Q values (4, 5) to the smallest table index not below them;
// every other kind takes the number as it is (the frequency kinds take hertz).
double ParseEntry(int kind, double number);

// The characters "-", "." and "0".."9" of text, in order.
std::string DigitsOnly(std::string_view text);

}  // namespace qv
