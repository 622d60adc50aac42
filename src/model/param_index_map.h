#pragma once
// What every parameter index of every channel means: the controls that edit and show it, the
// ValueKind of the showing control and the position range. The EQ layout itself (header and
// band fields) follows model.h; here it is spelled out per channel with its controls.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "model/param_codes.h"

namespace qv {

// The number in a display control's Hint that selects how a position is shown and converted.
using ValueKind = int;
constexpr ValueKind NoKind = -1;  // the control shows the value itself (buttons, option boxes)

// ParamEntry::max of an option box whose list is not known in full here: the range is the
// box's item count in the window design.
constexpr int MaxByItems = -1;

// How a parameter reaches its controls.
enum class Binding : std::uint8_t {
  None,     // the index carries no parameter
  Map,      // bound to its own controls when the control map is built
  Shared,   // edited by the shared music or effect EQ controls (or the PowerEX pair of the other
            // scene) while its channel is current; bound by re-binding
  Choice,   // a set of buttons outside the map, one per value (`choices`)
  Action,   // written by a window action (save, recovery, password, administrator), no control
  Display,  // read only: reported by the device and shown
};

struct ParamEntry {
  std::string_view meaning;  // empty when the index carries no parameter
  std::string_view control;  // the control that edits it
  std::string_view display;  // the pane or edit that shows it, or a band's bypass box
  ValueKind kind = NoKind;   // the kind of the showing control (or of the editor)
  int min = 0;
  int max = 0;
  Binding binding = Binding::None;
  bool perScene = false;                      // one value per scene (Sing/Disco)
  std::span<const std::string_view> items;    // item texts, where the list is known in full
  std::span<const std::string_view> choices;  // Binding::Choice: the button of each value

  constexpr bool Listed() const { return binding != Binding::None; }
};

using ParamRow = std::array<ParamEntry, ValuesWidth>;
using ParamGrid = std::array<ParamRow, ChannelCount>;

// The whole map, row = channel, column = index.
const ParamGrid& ParamIndexMap();

// The entry of (channel, index); an unlisted entry for anything outside the channels or the row.
const ParamEntry& FindParam(int channel, int index);
inline const ParamEntry& FindParam(ParamCode code) {
  return code < 0 ? FindParam(-1, 0) : FindParam(ChannelOf(code), IndexOf(code));
}

// Every code whose entry names the control (as editor, display or choice button), ascending.
std::vector<ParamCode> CodesOfControl(std::string_view name);

}  // namespace qv
