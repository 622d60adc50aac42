#pragma once
// The band highlight of the EQ band panels and the common EQ panel that mirrors the last edited
// band on three track bars.
#include <array>
#include <string_view>

#include "model/param_codes.h"
#include "platform/controls.h"
#include "ui/value_context.h"

namespace qv {

// The band group panels of the EQ page (bands 1..12) and of the effect page (bands 1..5).
inline constexpr std::array<std::string_view, 12> EqBandPanels{
    "EQP1Grop", "EQP2Grop", "EQP3Grop", "EQP4Grop",  "EQP5Grop",  "EQP6Grop",
    "EQP7Grop", "EQP8Grop", "EQP9Grop", "EQP10Grop", "EQP11Grop", "EQP12Grop",
};
inline constexpr std::array<std::string_view, 5> EffBandPanels{
    "EffEQGrop1", "EffEQGrop2", "EffEQGrop3", "EffEQGrop4", "EffEQGrop5",
};

// The common EQ panel of one page.
struct CommonPanelNames {
  std::string_view freqBar, gainBar, qBar, bandLabel, freqPane, gainPane, qPane;
};
inline constexpr std::array<CommonPanelNames, 2> CommonPanels{{
    {"ComEQFreBar", "ComEQGainBar", "ComEQQValueBar", "COMEQlabel", "ComEQFreEdit", "ComEQGainEdit",
     "ComEQQvalueEdit"},
    {"EFFComEQFreBar", "EFFComEQGainBar", "EFFComEQQValueBar", "EFFCOMEQlabel", "EFFComEQFreEdit",
     "EFFComEQGainEdit", "EFFComEQQvalueEdit"},
}};

inline constexpr int BandMarkWidth = 2;  // border of the marked band's panel

// Marks the band panel of the edit's band on the EQ page (CurrentPage 0) or the effect page (1):
// the marked panel has border width 2 and Tag 1, the others 0 and 0. Nothing during a refresh,
// for a control that is not an edit, for a code that is no EQ field, or for a band the page has
// no panel for (the filters' pseudo-bands, the factory page's bands 13..16).
void HighlightBand(ValueContext& ctx, Control& edit);

// Loads the band of an EQ code (fields 1..4) into the common panel of the page shown: the three
// bars take the band's frequency, gain and Q codes as Tags and their positions, the panes and the
// label show them. The bars move with SuppressEvents set, so their handlers send nothing.
void ShowBandInCommonPanel(ValueContext& ctx, ParamCode code);

}  // namespace qv
