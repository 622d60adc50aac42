/*
 * Tables that turn a zero-based position in a set, such as a band, a microphone or an output, into
 * the name of its control. The tables of one set run in parallel, so one index picks the controls
 * of the same band or channel in each of them. Spelling varies between the sets, and within most
 * output tables, so a name is read from its table and not composed from a prefix and a number. A
 * table given too few names still compiles and ends in empty views.
 */
#pragma once
// Names of the main window's parameter controls that come in numbered sets, in set order.
#include <array>
#include <string_view>

namespace qv {

// The music page's band controls, band 1..12 (shared by every channel with a 12- or 9-band EQ).
inline constexpr std::array<std::string_view, 12> MusModeBoxes{
    "MusModeBox1", "MusModeBox2", "MusModeBox3", "MusModeBox4",  "MusModeBox5",  "MusModeBox6",
    "MusModeBox7", "MusModeBox8", "MusModeBox9", "MusModeBox10", "MusModeBox11", "MusModeBox12",
};

// The index is the band minus 1, so index 0 is band 1 and index 11 is "MusBypassCheck12". The
// order has to stay that of MusModeBoxes, or one index would pick controls of two different bands.
inline constexpr std::array<std::string_view, 12> MusBypassChecks{
    "MusBypassCheck1", "MusBypassCheck2",  "MusBypassCheck3",  "MusBypassCheck4",
    "MusBypassCheck5", "MusBypassCheck6",  "MusBypassCheck7",  "MusBypassCheck8",
    "MusBypassCheck9", "MusBypassCheck10", "MusBypassCheck11", "MusBypassCheck12",
};

// The names say Fre, as in the echo and factory tables; a search for Freq finds none of them.
inline constexpr std::array<std::string_view, 12> MusFreEdits{
    "MusFreEdit1", "MusFreEdit2", "MusFreEdit3", "MusFreEdit4",  "MusFreEdit5",  "MusFreEdit6",
    "MusFreEdit7", "MusFreEdit8", "MusFreEdit9", "MusFreEdit10", "MusFreEdit11", "MusFreEdit12",
};

// Band 10 is index 9, "MusGainEdit10"; using the band number itself as the index would give band
// 11, and band 12 would run past the end.
inline constexpr std::array<std::string_view, 12> MusGainEdits{
    "MusGainEdit1", "MusGainEdit2",  "MusGainEdit3",  "MusGainEdit4",
    "MusGainEdit5", "MusGainEdit6",  "MusGainEdit7",  "MusGainEdit8",
    "MusGainEdit9", "MusGainEdit10", "MusGainEdit11", "MusGainEdit12",
};

// Fifth of the parallel music tables. A band added here has to be added to the other four as well,
// and the 12 in each type raised with it, since more names than the size do not compile.
inline constexpr std::array<std::string_view, 12> MusQEdits{
    "MusQEdit1", "MusQEdit2", "MusQEdit3", "MusQEdit4",  "MusQEdit5",  "MusQEdit6",
    "MusQEdit7", "MusQEdit8", "MusQEdit9", "MusQEdit10", "MusQEdit11", "MusQEdit12",
};

// The effect page's band controls, band 1..5 (the echo's, and the reverb's while it is current).
inline constexpr std::array<std::string_view, 5> EchoModeBoxes{
    "EchoModeBox1", "EchoModeBox2", "EchoModeBox3", "EchoModeBox4", "EchoModeBox5",
};

// With five entries, an index that suits the music tables can be out of range here: index 5 is
// already one past the end, and operator[] does not check it.
inline constexpr std::array<std::string_view, 5> EchoBypassChecks{
    "EchoBypassCheck1", "EchoBypassCheck2", "EchoBypassCheck3",
    "EchoBypassCheck4", "EchoBypassCheck5",
};

// The names say Echo even while the reverb is current, so the name alone does not tell which of
// the two effects an edit belongs to.
inline constexpr std::array<std::string_view, 5> EchoFreEdits{
    "EchoFreEdit1", "EchoFreEdit2", "EchoFreEdit3", "EchoFreEdit4", "EchoFreEdit5",
};

// Same index as in EchoModeBoxes: band 3 is index 2, "EchoGainEdit3".
inline constexpr std::array<std::string_view, 5> EchoGainEdits{
    "EchoGainEdit1", "EchoGainEdit2", "EchoGainEdit3", "EchoGainEdit4", "EchoGainEdit5",
};

inline constexpr std::array<std::string_view, 5> EchoQEdits{
    "EchoQEdit1", "EchoQEdit2", "EchoQEdit3", "EchoQEdit4", "EchoQEdit5",
};

// The factory page's 16 bands: four music, four microphone, eight effect bands.
inline constexpr std::array<std::string_view, 16> FactoryModeBoxes{
    "HintMusModeBox1", "HintMusModeBox2", "HintMusModeBox3", "HintMusModeBox4",
    "HintMicModeBox1", "HintMicModeBox2", "HintMicModeBox3", "HintMicModeBox4",
    "HintEffModeBox1", "HintEffModeBox2", "HintEffModeBox3", "HintEffModeBox4",
    "HintEffModeBox5", "HintEffModeBox6", "HintEffModeBox7", "HintEffModeBox8",
};

// The number in a name restarts with each group while the index runs on: index 3 is
// "HintMusFreEdit4", index 4 is "HintMicFreEdit1" and index 8 is "HintEffFreEdit1". The number is
// therefore the index plus 1 for music, minus 3 for microphone and minus 7 for effect bands.
inline constexpr std::array<std::string_view, 16> FactoryFreEdits{
    "HintMusFreEdit1", "HintMusFreEdit2", "HintMusFreEdit3", "HintMusFreEdit4",
    "HintMicFreEdit1", "HintMicFreEdit2", "HintMicFreEdit3", "HintMicFreEdit4",
    "HintEffFreEdit1", "HintEffFreEdit2", "HintEffFreEdit3", "HintEffFreEdit4",
    "HintEffFreEdit5", "HintEffFreEdit6", "HintEffFreEdit7", "HintEffFreEdit8",
};

// The groups start at indices 0, 4 and 8. Reordering them in one table alone would still compile
// but pair a band's gain with another band's mode, frequency and Q.
inline constexpr std::array<std::string_view, 16> FactoryGainEdits{
    "HintMusGainEdit1", "HintMusGainEdit2", "HintMusGainEdit3", "HintMusGainEdit4",
    "HintMicGainEdit1", "HintMicGainEdit2", "HintMicGainEdit3", "HintMicGainEdit4",
    "HintEffGainEdit1", "HintEffGainEdit2", "HintEffGainEdit3", "HintEffGainEdit4",
    "HintEffGainEdit5", "HintEffGainEdit6", "HintEffGainEdit7", "HintEffGainEdit8",
};

// The factory set ends here with four tables and has no bypass checks, so code that walks the
// music, echo and factory sets alike has to allow for that.
inline constexpr std::array<std::string_view, 16> FactoryQEdits{
    "HintMusQEdit1", "HintMusQEdit2", "HintMusQEdit3", "HintMusQEdit4",
    "HintMicQEdit1", "HintMicQEdit2", "HintMicQEdit3", "HintMicQEdit4",
    "HintEffQEdit1", "HintEffQEdit2", "HintEffQEdit3", "HintEffQEdit4",
    "HintEffQEdit5", "HintEffQEdit6", "HintEffQEdit7", "HintEffQEdit8",
};

// Microphones 1..4 (channels 4, 5, 16, 17).
inline constexpr std::array<std::string_view, 4> MicPhaseBtns{
    "MIC1PhaseBtn",
    "MIC2PhaseBtn",
    "MIC3PhaseBtn",
    "MIC4PhaseBtn",
};

inline constexpr std::array<std::string_view, 4> MicInGainBars{
    "MIc1InGainBar",
    "MIc2InGainBar",
    "MIc3InGainBar",
    "MIc4InGainBar",
};

// Channel minus 4 gives the index only for channels 4 and 5; channels 16 and 17 are indices 2 and
// 3, that is channel minus 14.
inline constexpr std::array<std::string_view, 4> MicInGainPanes{
    "Mic1InGainPane",
    "Mic2InGainPane",
    "Mic3InGainPane",
    "Mic4InGainPane",
};

// Outputs CH1..CH8 (channels 8..15): "Chn1" for CH1, "CHN2".."CHN8" for the others, except the
// mute buttons and group boxes, which are "Chn1".."Chn8" throughout.
inline constexpr std::array<std::string_view, 8> OutDirectMixerBars{
    "Chn1DirectMixerBar", "CHN2DirectMixerBar", "CHN3DirectMixerBar", "CHN4DirectMixerBar",
    "CHN5DirectMixerBar", "CHN6DirectMixerBar", "CHN7DirectMixerBar", "CHN8DirectMixerBar",
};

// The index is the channel minus 8: channel 8 gives "Chn1DirectMixerPane" and channel 15 gives
// "CHN8DirectMixerPane". Each pane shares its index with the bar in the table before it.
inline constexpr std::array<std::string_view, 8> OutDirectMixerPanes{
    "Chn1DirectMixerPane", "CHN2DirectMixerPane", "CHN3DirectMixerPane", "CHN4DirectMixerPane",
    "CHN5DirectMixerPane", "CHN6DirectMixerPane", "CHN7DirectMixerPane", "CHN8DirectMixerPane",
};

// Changing the first entry to "CHN1" for uniformity would make it a different name.
inline constexpr std::array<std::string_view, 8> OutEchoMixerBars{
    "Chn1EchoMixerBar", "CHN2EchoMixerBar", "CHN3EchoMixerBar", "CHN4EchoMixerBar",
    "CHN5EchoMixerBar", "CHN6EchoMixerBar", "CHN7EchoMixerBar", "CHN8EchoMixerBar",
};

inline constexpr std::array<std::string_view, 8> OutEchoMixerPanes{
    "Chn1EchoMixerPane", "CHN2EchoMixerPane", "CHN3EchoMixerPane", "CHN4EchoMixerPane",
    "CHN5EchoMixerPane", "CHN6EchoMixerPane", "CHN7EchoMixerPane", "CHN8EchoMixerPane",
};

inline constexpr std::array<std::string_view, 8> OutRvbMixerBars{
    "Chn1RvbMixerBar", "CHN2RvbMixerBar", "CHN3RvbMixerBar", "CHN4RvbMixerBar",
    "CHN5RvbMixerBar", "CHN6RvbMixerBar", "CHN7RvbMixerBar", "CHN8RvbMixerBar",
};

inline constexpr std::array<std::string_view, 8> OutRvbMixerPanes{
    "Chn1RvbMixerPane", "CHN2RvbMixerPane", "CHN3RvbMixerPane", "CHN4RvbMixerPane",
    "CHN5RvbMixerPane", "CHN6RvbMixerPane", "CHN7RvbMixerPane", "CHN8RvbMixerPane",
};

// Music takes two bars per output, one here and one in OutMusRMixerBars, where echo and reverb
// take one each.
inline constexpr std::array<std::string_view, 8> OutMusLMixerBars{
    "Chn1MusLMixerBar", "CHN2MusLMixerBar", "CHN3MusLMixerBar", "CHN4MusLMixerBar",
    "CHN5MusLMixerBar", "CHN6MusLMixerBar", "CHN7MusLMixerBar", "CHN8MusLMixerBar",
};

inline constexpr std::array<std::string_view, 8> OutMusLMixerPanes{
    "Chn1MusLMixerPane", "CHN2MusLMixerPane", "CHN3MusLMixerPane", "CHN4MusLMixerPane",
    "CHN5MusLMixerPane", "CHN6MusLMixerPane", "CHN7MusLMixerPane", "CHN8MusLMixerPane",
};

inline constexpr std::array<std::string_view, 8> OutMusRMixerBars{
    "Chn1MusRMixerBar", "CHN2MusRMixerBar", "CHN3MusRMixerBar", "CHN4MusRMixerBar",
    "CHN5MusRMixerBar", "CHN6MusRMixerBar", "CHN7MusRMixerBar", "CHN8MusRMixerBar",
};

inline constexpr std::array<std::string_view, 8> OutMusRMixerPanes{
    "Chn1MusRMixerPane", "CHN2MusRMixerPane", "CHN3MusRMixerPane", "CHN4MusRMixerPane",
    "CHN5MusRMixerPane", "CHN6MusRMixerPane", "CHN7MusRMixerPane", "CHN8MusRMixerPane",
};

// No pane table goes with these boxes, so they do not fit a loop over bar and pane pairs.
inline constexpr std::array<std::string_view, 8> OutEchoLRMixerBoxes{
    "Chn1EchoLRMixerBox", "CHN2EchoLRMixerBox", "CHN3EchoLRMixerBox", "CHN4EchoLRMixerBox",
    "CHN5EchoLRMixerBox", "CHN6EchoLRMixerBox", "CHN7EchoLRMixerBox", "CHN8EchoLRMixerBox",
};

// Outputs have phase boxes where the microphones have phase buttons, so the endings differ: "Box"
// here, "Btn" in MicPhaseBtns.
inline constexpr std::array<std::string_view, 8> OutPhaseBoxes{
    "Chn1PhaseBox", "CHN2PhaseBox", "CHN3PhaseBox", "CHN4PhaseBox",
    "CHN5PhaseBox", "CHN6PhaseBox", "CHN7PhaseBox", "CHN8PhaseBox",
};

// Here "Out" belongs to the control name too, as in "CHN2OutDelayBar"; in the mixer and limiter
// tables it is only in the table's name.
inline constexpr std::array<std::string_view, 8> OutDelayBars{
    "Chn1OutDelayBar", "CHN2OutDelayBar", "CHN3OutDelayBar", "CHN4OutDelayBar",
    "CHN5OutDelayBar", "CHN6OutDelayBar", "CHN7OutDelayBar", "CHN8OutDelayBar",
};

inline constexpr std::array<std::string_view, 8> OutDelayPanes{
    "Chn1OutDelayPane", "CHN2OutDelayPane", "CHN3OutDelayPane", "CHN4OutDelayPane",
    "CHN5OutDelayPane", "CHN6OutDelayPane", "CHN7OutDelayPane", "CHN8OutDelayPane",
};

// "CHN2OutGainBar" here and "CHN2LimitGainBar" in OutLimitGainBars are separate controls of the
// same output.
inline constexpr std::array<std::string_view, 8> OutGainBars{
    "Chn1OutGainBar", "CHN2OutGainBar", "CHN3OutGainBar", "CHN4OutGainBar",
    "CHN5OutGainBar", "CHN6OutGainBar", "CHN7OutGainBar", "CHN8OutGainBar",
};

inline constexpr std::array<std::string_view, 8> OutGainPanes{
    "Chn1OutGainPane", "CHN2OutGainPane", "CHN3OutGainPane", "CHN4OutGainPane",
    "CHN5OutGainPane", "CHN6OutGainPane", "CHN7OutGainPane", "CHN8OutGainPane",
};

// First of six limiter tables: attack, release and gain, each as bars and then panes, all sharing
// the output's index.
inline constexpr std::array<std::string_view, 8> OutLimitAttackBars{
    "Chn1LimitAttackBar", "CHN2LimitAttackBar", "CHN3LimitAttackBar", "CHN4LimitAttackBar",
    "CHN5LimitAttackBar", "CHN6LimitAttackBar", "CHN7LimitAttackBar", "CHN8LimitAttackBar",
};

inline constexpr std::array<std::string_view, 8> OutLimitAttackPanes{
    "Chn1LimitAttackPane", "CHN2LimitAttackPane", "CHN3LimitAttackPane", "CHN4LimitAttackPane",
    "CHN5LimitAttackPane", "CHN6LimitAttackPane", "CHN7LimitAttackPane", "CHN8LimitAttackPane",
};

inline constexpr std::array<std::string_view, 8> OutLimitReleaseBars{
    "Chn1LimitReleaseBar", "CHN2LimitReleaseBar", "CHN3LimitReleaseBar", "CHN4LimitReleaseBar",
    "CHN5LimitReleaseBar", "CHN6LimitReleaseBar", "CHN7LimitReleaseBar", "CHN8LimitReleaseBar",
};

inline constexpr std::array<std::string_view, 8> OutLimitReleasePanes{
    "Chn1LimitReleasePane", "CHN2LimitReleasePane", "CHN3LimitReleasePane", "CHN4LimitReleasePane",
    "CHN5LimitReleasePane", "CHN6LimitReleasePane", "CHN7LimitReleasePane", "CHN8LimitReleasePane",
};

inline constexpr std::array<std::string_view, 8> OutLimitGainBars{
    "Chn1LimitGainBar", "CHN2LimitGainBar", "CHN3LimitGainBar", "CHN4LimitGainBar",
    "CHN5LimitGainBar", "CHN6LimitGainBar", "CHN7LimitGainBar", "CHN8LimitGainBar",
};

inline constexpr std::array<std::string_view, 8> OutLimitGainPanes{
    "Chn1LimitGainPane", "CHN2LimitGainPane", "CHN3LimitGainPane", "CHN4LimitGainPane",
    "CHN5LimitGainPane", "CHN6LimitGainPane", "CHN7LimitGainPane", "CHN8LimitGainPane",
};

// Index 1 is "Chn2MuteBtn"; the "CHN2" prefix of the mixer tables matches nothing here.
inline constexpr std::array<std::string_view, 8> OutMuteBtns{
    "Chn1MuteBtn", "Chn2MuteBtn", "Chn3MuteBtn", "Chn4MuteBtn",
    "Chn5MuteBtn", "Chn6MuteBtn", "Chn7MuteBtn", "Chn8MuteBtn",
};

// The index stands for the output that owns the box, not for the group it is in.
inline constexpr std::array<std::string_view, 8> OutLinkBoxes{
    "Chn1LinkBox", "Chn2LinkBox", "Chn3LinkBox", "Chn4LinkBox",
    "Chn5LinkBox", "Chn6LinkBox", "Chn7LinkBox", "Chn8LinkBox",
};

}  // namespace qv
