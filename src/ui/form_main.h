#pragma once
// TForm3, the main window as a form of headless controls: every control under its design name,
// class, parent, design caption (Chinese) and Hint (English caption, ValueKind or role), with its
// items, ranges and bounds. The Qt view renders it; the logic and the tests find controls by name.
//
// Structure (window client area 1280 x 704, so that it fits a 1280 x 800 screen with its title
// bar and task bar):
//   CurvyPanel35      the top strip: normal and total volume, feedback eliminator, link status,
//                     language and link buttons
//   MainPageControl   pages 0..4 (AdvTabSheet1..5): EQ page, effect, mixer, system, factory;
//                     page 0 holds EQGropPanel, LHPGropPanel, EQControlPanel and the function
//                     sub-pages InOutFunChnPageControl (MusicPage, MicApage, Chn1..Chn4,
//                     chn5..chn8, Copy) with MicGroupBox and CopyFormBtn in a column to its
//                     right
//   EQAdvPanel        laid over the top of pages 0 and 1: DisEQPanel with Image1, the markers
//                     EP1..EP15, HPF, LPF and the labels EQlabel, EQPassLabel; the EQ buttons,
//                     SingDiscoGropPane and the invisible Example and ExampleBtn
//   EQFormLabel, CurChnLabel and CurvyPanel1 (the page buttons) in the column on the right
//   Timer1            the 20 ms edit tick, stopped at creation
#include <array>
#include <string_view>

#include "platform/controls.h"
#include "platform/controls_button.h"
#include "platform/controls_choice.h"
#include "platform/controls_container.h"
#include "platform/controls_data.h"
#include "platform/controls_text.h"
#include "platform/controls_timer.h"
#include "platform/form.h"
#include "platform/timer.h"

namespace qv {

inline constexpr int FormClientWidth = 1280;
inline constexpr int FormClientHeight = 704;
inline constexpr int EditTickMs = 20;

// The font colour of the section headings (the titles of groups and panels); the view also sets
// them in bold.
inline constexpr Rgb HeadingColour{140, 190, 240};

// The graph markers in MarkerTable order; each marker's Tag is its index.
inline constexpr std::array<std::string_view, 17> MarkerNames{
    "EP1",  "EP2",  "EP3",  "EP4",  "EP5",  "EP6",  "EP7", "EP8", "EP9",
    "EP10", "EP11", "EP12", "EP13", "EP14", "EP15", "HPF", "LPF",
};

// Fixed Tags of the mode buttons, which the control map leaves alone.
inline constexpr int SceneButtonTag = 3 * 256 + 4;  // SingModeBtn, DiscoModeBtn
inline constexpr int ModeButtonTag = 3 * 256 + 3;   // ManulModeBtn, AutoModeBtn

class TForm3 : public Form {
 public:
  // clock drives Timer1.
  explicit TForm3(Clock& clock);

 private:
  void BuildTopStrip();
  void BuildSideColumn();
  void BuildEqArea();
  void BuildEqPage(TabSheet& sheet);
  void BuildBandGroups(Control& box);
  void BuildFilterAndCommonPanels(TabSheet& sheet);
  void BuildFunctionPages(TabSheet& sheet);
  void BuildMusicSubPage(TabSheet& sheet);
  void BuildMicSubPage(TabSheet& sheet);
  void BuildOutputSubPage(TabSheet& sheet, int output);
  void BuildCopySubPage(TabSheet& sheet);
  void BuildEffectPage(TabSheet& sheet);
  void BuildEchoAndReverb(TabSheet& sheet);
  void BuildMixerPage(TabSheet& sheet);
  void BuildSystemPage(TabSheet& sheet);
  void BuildSystemPresets(TabSheet& sheet);
  void BuildSystemUsers(TabSheet& sheet);
  void BuildFactoryPage(TabSheet& sheet);
  // Ranges, ValueKind Hints and item lists of the parameter controls, from the index map.
  void ApplyIndexMap();
};

}  // namespace qv
