#pragma once
// What the window shows for a parameter at a position, in either language, and the reading of
// such a text back into a position: the value display's conversion by the parameter's kind, the
// item of an option box, the caption of the chosen button, the state of a switch. The window,
// the tool and the room service share this one definition.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/param_codes.h"

namespace qv {

enum class TextLanguage : std::uint8_t { English, Chinese };

// The positions the parameter's control takes (items and choices by their count); {0, 0} for an
// index that carries no parameter.
struct PositionRange {
  int min = 0;
  int max = 0;
};
PositionRange PositionsOf(ParamCode code);

// What the window shows for the parameter at this control position. word: the device word,
// which a refreshed Q edit shows instead of the position. An output mixer level is one scene's
// level (the position); ShownWord gives both scenes of a device word.
std::string ShownValue(ParamCode code, int position, std::int32_t word, TextLanguage lang);

// What the window shows for a device word: both scenes of an output mixer word ("Sing -4.0dB,
// Disco Off"), the preset slots from 1 ("slot 3"), "**" for the password words, otherwise
// ShownValue of the word.
std::string ShownWord(ParamCode code, std::int32_t word, TextLanguage lang);

// The position whose shown text is `text` in either language (blanks, "+" and letter case do not
// count: "+6dB", "high shelf"), or, for a number with the parameter's unit or none ("6dB",
// "1000 Hz", "8.0"), the position whose shown number is nearest. Nothing when the text names no
// value of the parameter, or a number more than one step beyond either end of its range.
std::optional<int> ShownValueEntry(ParamCode code, std::string_view text);

// The values the parameter takes, as they are shown: "Off, -39.8dB..15.0dB" for a range,
// "Parametric, Low Shelf, High Shelf (each also + bypass)" for a list.
std::string ShownRange(ParamCode code, TextLanguage lang);

}  // namespace qv
