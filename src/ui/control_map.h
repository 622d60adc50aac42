#pragma once
// The control map: for every channel and parameter index, the control that edits the parameter
// (primary) and the one that shows or completes it (secondary: a value pane, a display edit, a
// band's bypass box). Building it writes every bound control's Tag, so that a handler goes from
// a control to its ParamCode. The shared EQ and PowerEX controls are re-bound when the channel
// or scene being edited changes.
//
// Tag rule: a primary control takes the slot's code when it is a combo box, track bar, push
// button, bitmap button, glass button or edit; a secondary one when it is a combo box, value
// pane, bitmap button, radio button, group box, check box or edit. A control bound to two slots
// keeps the code written last (channel ascending, index ascending): an EQ band's Q edit, bound to
// the Q and shelf-Q fields, carries the shelf-Q code, and ResolveCode picks the field that
// applies. Slots without a parameter control hold nothing or the invisible placeholder edit
// `Example`, whose Tag means nothing.
#include <array>

#include "model/model.h"
#include "model/param_codes.h"
#include "platform/controls.h"
#include "platform/controls_button.h"
#include "platform/controls_choice.h"
#include "platform/controls_container.h"
#include "platform/controls_text.h"
#include "platform/form.h"

namespace qv {

inline constexpr int BandPanelRows = 2;
inline constexpr int BandPanelSlots = 13;  // row 0: EQP1Grop..EQP12Grop and an empty slot

class ControlMap {
 public:
  // nullptr for an empty slot or a channel or index outside the tables.
  Control* Primary(int channel, int index) const;
  Control* Secondary(int channel, int index) const;
  Control* Primary(ParamCode code) const {
    return code < 0 ? nullptr : Primary(ChannelOf(code), IndexOf(code));
  }
  Control* Secondary(ParamCode code) const {
    return code < 0 ? nullptr : Secondary(ChannelOf(code), IndexOf(code));
  }
  // Ignored outside the tables.
  void SetPrimary(int channel, int index, Control* c);
  void SetSecondary(int channel, int index, Control* c);

  // The placeholder edit (nullptr before the build).
  Edit* Example = nullptr;
  // The fourteen page buttons by Tag.
  std::array<BitmapButton*, 14> PageButtons{};
  // Row 0 the EQ page's band panels, row 1 the effect page's.
  std::array<std::array<Panel*, BandPanelSlots>, BandPanelRows> BandPanels{};
  // The radio buttons of the music input choice (ChMusic index 0), by value.
  std::array<RadioButton*, 4> MusicInputButtons{};
  // The music PowerEX controls, bound to the music channel of the current scene.
  struct PowerExControls {
    Control* gainBar = nullptr;
    Control* gainPane = nullptr;
    Control* freBar = nullptr;
    Control* frePane = nullptr;
  } PowerEx;

 private:
  using Table = std::array<std::array<Control*, ValuesWidth>, ChannelCount>;
  Table primary_{};
  Table secondary_{};
};

// Whether a control of this class takes the code of the slot it is bound to.
bool TakesPrimaryTag(ControlClass cls);
bool TakesSecondaryTag(ControlClass cls);

// Fills both tables and the companion tables from the form (the bindings come from the parameter
// index map), writes the Tags channel by channel and index by index with the shared controls
// re-bound after every index, and sets the initial device image. refreshInProgress is set for
// the duration.
void BuildControlMap(ControlMap& map, Form& form, Model& model, bool& refreshInProgress);

// Re-binds the shared controls for channel: the music PowerEX pair to the scene's music channel;
// for the echo or reverb, when it is the current EQ channel, the effect page's filter and band
// controls; for the music, microphone and output channels the EQ page's. Channels 0 and 1 (and
// AllChannels) only re-bind PowerEX. Rows of other channels are left as they were.
void BindSharedControls(ControlMap& map, const Model& model, int channel);

}  // namespace qv
