#pragma once
// Navigation of the main window: the fourteen page buttons choose the page and the channel being
// edited, the microphone and effect choice buttons remember the last microphone and effect on
// their page buttons, and the Copy sub-page of the EQ page is toggled and left again.
#include <array>

#include "platform/controls.h"
#include "platform/controls_button.h"

namespace qv {

class MainWindow;

// Back colour of the chosen microphone or effect button; the others take the button face.
inline constexpr Rgb ChosenButtonColour{0, 128, 255};
// The function sub-page of the output copy and group controls.
inline constexpr int CopySubPage = 10;
// The page control's page of the System page.
inline constexpr int SystemPage = 3;

// The microphone choice buttons and the channel each one selects (Tag + 4).
struct ChoiceButton {
  const char* name;
  int channel;
};
inline constexpr std::array<ChoiceButton, 4> MicChoiceButtons{
    {{"MicABtn", 4}, {"MicBBtn", 5}, {"MicCBtn", 16}, {"MicDBtn", 17}}};
inline constexpr std::array<ChoiceButton, 2> EffectChoiceButtons{
    {{"EchoEQBtn", 6}, {"RvbEQBtn", 7}}};

class Navigation {
 public:
  explicit Navigation(MainWindow& window) : w_(window) {}
  Navigation(const Navigation&) = delete;
  Navigation& operator=(const Navigation&) = delete;

  // Installs the click handlers of the page buttons, the choice buttons, CopyFormBtn and the two
  // return buttons.
  void Attach();

  // Shows the page of button and makes its channel (its Hint) the one edited: arranges the
  // function area, loads the channel into the controls, marks the button pressed, starts the
  // edit tick and selects the first band's frequency edit (or redraws the graph).
  void SelectPage(BitmapButton& button);
  // MicABtn..MicDBtn: the microphone page button remembers the microphone, then is selected.
  void MicChoice(Control& button);
  // EchoEQBtn / RvbEQBtn: the same for the effect page button.
  void EffectChoice(Control& button);
  // CopyFormBtn: to the Copy sub-page, or back to the sub-page of the channel.
  void CopyPageClick();
  // AdvGlassButton17 / AdvGlassButton19: back to the sub-page of the channel.
  void ReturnClick();

 private:
  void ArrangeFunctionArea(int channel);
  void ShowPageButtonFaces(int tag);
  void ReturnToChannelSubPage();

  MainWindow& w_;
};

}  // namespace qv
