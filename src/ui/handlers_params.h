#pragma once
// The shared handlers of the main window's parameter controls: the track bars, the EQ band type
// boxes and bypass boxes, the phase and mute switches, the plain option boxes (the serial rate
// box also retunes the PC's serial port), the filter type boxes, the start, maximum and normal
// volume bars with their ordering, the music input choice, the output group boxes and the two
// copy buttons. Each turns a user action into a code and a value for SendParam, directly or
// through FormatValue. The methods keep the handler names of the window design.
//
// The handlers also run while a channel refresh loads the controls: the link's NoSend flag is
// set then, so values are stored by nobody and sent to nobody, the volume rules are not applied
// and the serial rate box only retunes the port.
#include <array>
#include <optional>
#include <string_view>

#include "platform/controls.h"
#include "platform/controls_button.h"
#include "platform/controls_choice.h"

namespace qv {

class MainWindow;
class LinkController;
class LinkWindow;

// The PC port rate for each item of BaudBateBox.
inline constexpr std::array<int, 8> BaudRates{4800,  9600,  14400, 19200,
                                              38400, 56000, 57600, 115200};
inline constexpr std::string_view BaudBoxName = "BaudBateBox";

// A start, maximum and normal volume bar; within a group start and normal stay at or below max.
struct VolumeGroup {
  std::string_view start, max, normal;
};
inline constexpr std::array<VolumeGroup, 3> VolumeGroups{{
    {"SysMusStartVolBar", "SysMusMaxVolBar", "SysMusNormalVolBar"},
    {"SysMicStartVolBar", "SysMicMaxVolBar", "SysMicNormalVolBar"},
    {"SysEffStartVolBar", "SysEffMaxVolBar", "SysEffNormalVolBar"},
}};
// The role of a volume bar, held in its Hint.
inline constexpr std::string_view VolumeRoleNormal = "0";
inline constexpr std::string_view VolumeRoleStart = "1";
inline constexpr std::string_view VolumeRoleMax = "2";

// The plain option boxes: each sends its item index.
inline constexpr std::array<std::string_view, 26> OptionBoxNames{
    "MusRmsSwBox",        "MicRmsSwBox",        "Chn1EchoLRMixerBox", "CHN2EchoLRMixerBox",
    "CHN3EchoLRMixerBox", "CHN4EchoLRMixerBox", "CHN5EchoLRMixerBox", "CHN6EchoLRMixerBox",
    "CHN7EchoLRMixerBox", "CHN8EchoLRMixerBox", "Chn1PhaseBox",       "CHN2PhaseBox",
    "CHN3PhaseBox",       "CHN4PhaseBox",       "CHN5PhaseBox",       "CHN6PhaseBox",
    "CHN7PhaseBox",       "CHN8PhaseBox",       "EchoATypeBox",       "MicFBETypeBox",
    "BaudBateBox",        "NoiseGateBox",       "NoiseSwBox",         "SysNoiseAttackBox",
    "SysNoiseReleaseBox", "SysInOutBox",
};
// Option boxes of bound parameters that the design left without a handler (a change there would
// be shown but never stored or sent); they take the plain option box handler.
inline constexpr std::array<std::string_view, 3> UnhandledOptionBoxNames{
    "BassBootGainBox", "SysEchoIOBox", "SysRvbIOBox"};

inline constexpr std::array<std::string_view, 4> FilterTypeBoxNames{
    "MusHPTypeBox", "MusLPTypeBox", "EchoHPTypeBox", "EchoLPTypeBox"};

inline constexpr std::array<std::string_view, 17> SwitchButtonNames{
    "MusPhaseBtn",        "MIC1PhaseBtn",   "MIC2PhaseBtn", "MIC3PhaseBtn", "MIC4PhaseBtn",
    "Chn1MuteBtn",        "Chn2MuteBtn",    "Chn3MuteBtn",  "Chn4MuteBtn",  "Chn5MuteBtn",
    "Chn6MuteBtn",        "Chn7MuteBtn",    "Chn8MuteBtn",  "RvbPhaseBtn",  "RvbDirectPhaseBtn",
    "EchoDirectPhaseBtn", "EchoEffPhaseBtn"};

// The seven parts of a copy question, in order: label, "from" box, label, type box, label,
// "to" box, label.
struct CopyQuestion {
  std::string_view button;
  std::array<std::string_view, 7> parts;
};
inline constexpr std::array<CopyQuestion, 2> CopyQuestions{{
    {"OutCopyBtn",
     {"RzLabel1", "CopyChnInBox", "RzLabel107", "CopyChnTypeBox", "RzLabel108", "CopyChnOutBox",
      "RzLabel109"}},
    {"MicCopyBtn",
     {"RzLabel110", "CopyMicInBox", "RzLabel111", "CopyMicTypeBox", "RzLabel112", "CopyMicOutBox",
      "RzLabel113"}},
}};

inline constexpr std::string_view QuestionCaption = "prompt";

class ParamHandlers {
 public:
  explicit ParamHandlers(MainWindow& window) : w_(window) {}
  ParamHandlers(const ParamHandlers&) = delete;
  ParamHandlers& operator=(const ParamHandlers&) = delete;

  // Installs the handlers on their controls (controls the form lacks are skipped).
  void Attach();
  // The link window and its controller come after the main window; until they are attached the
  // serial rate box changes nothing on the link.
  void AttachLink(LinkController* controller, LinkWindow* linkWindow) {
    controller_ = controller;
    linkWindow_ = linkWindow;
  }

  // Track bars: the value display of the bar shows, stores and sends its position.
  void EchoDirectGainBarChange(TrackBar& bar);
  // EQ band type (mode): the type, plus 10 when the band's bypass box is ticked; then the Q that
  // the type uses is shown.
  void MusModeBox1Change(ComboBox& box);
  // EQ band bypass box: the band's mode with or without the bypass.
  void MusBypassCheck1Click(CheckBox& check);
  // Phase and mute switches: 1 while down.
  void EchoDirectPhaseBtnClick(GlassButton& button);
  // Plain option boxes; the serial rate box also drops a serial link and retunes the PC port.
  void MusRmsSwBoxChange(ComboBox& box);
  // High-pass and low-pass types; the user Q edits follow the USER types.
  void MusHPTypeBoxChange(ComboBox& box);
  // Start, maximum and normal volumes: one step up at a time, start and normal held at or below
  // the maximum.
  void SysMusStartVolBarChange(TrackBar& bar);
  // Music input choice.
  void RzRadioButton1Click(RadioButton& radio);
  // Output group, after the question on a non-Chinese locale.
  void Chn1LinkBoxChange(ComboBox& box);
  // Output or microphone copy, after the question on a non-Chinese locale.
  void MicCopyBtnClick(GlassButton& button);

 private:
  bool Bound(const Control& c) const;
  void RetuneSerialPort(const ComboBox& box);
  void UpdateUserQEdits();
  void SelectFirstBand();

  MainWindow& w_;
  LinkController* controller_ = nullptr;
  LinkWindow* linkWindow_ = nullptr;
};

// The numeric value of a box's selected item (its value list), nothing when there is none.
std::optional<int> SelectedNumber(const ComboBox& box);

}  // namespace qv
