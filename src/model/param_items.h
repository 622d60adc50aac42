#pragma once
// Item texts of the parameter combo boxes, in item-index order (the index is
// the stored value).
#include <array>
#include <string_view>

namespace qv {

// High-pass and low-pass filter types; the boxes carry the value list beside
// the items.
inline constexpr std::array<std::string_view, 9> FilterTypeItems{
    "OFF",         "12dB Bessel",      "12dB Butterworth",    "12dB Linkwitz-Riley", "12dB USER",
    "24dB Bessel", "24dB Butterworth", "24dB Linkwitz-Riley", "24dB USER",
};
inline constexpr std::array<std::string_view, 9> FilterTypeValues{
    "100", "101", "102", "103", "104", "111", "112", "113", "114",
};

// An EQ band's type; the band's bypass box adds 10 to the stored mode. The window starts with
// the Chinese items and relabels the boxes when the language changes.
inline constexpr std::array<std::string_view, 3> BandModeItems{"参量均衡", "低棚架", "高棚架"};
inline constexpr std::array<std::string_view, 3> BandModeItemsEnglish{"Parametric", "Low Shelf",
                                                                      "High Shelf"};

// The factory page's band types (no bypass box: the value is the type alone).
inline constexpr std::array<std::string_view, 13> FactoryModeItems{
    "Parametric", "Low Shelf",     "High Shelf",    "Allpass",        "HP-User",
    "LP_User",    "Bessel_LP",     "Bessel_HP",     "Butterworth_LP", "Butterworth_HP",
    "Bypass",     "FisrtOrder_LP", "FisrtOrder_HP",
};

inline constexpr std::array<std::string_view, 2> CompressorSwitchItems{"OFF", "ON"};
inline constexpr std::array<std::string_view, 2> NoiseSwitchItems{"OFF", "ON "};
inline constexpr std::array<std::string_view, 7> FeedbackEliminatorItems{
    "-3", "-2", "-1", "OFF", "+1", "+2", "+3",
};
inline constexpr std::array<std::string_view, 2> EchoTypeItems{"单回声", "立体声回声"};
inline constexpr std::array<std::string_view, 2> EchoTypeItemsEnglish{"Single echo", "Stereo echo"};
inline constexpr std::array<std::string_view, 2> EffectLrItems{"Left", "Right"};
inline constexpr std::array<std::string_view, 2> OutPhaseItems{"phase +", "phase -"};
inline constexpr std::array<std::string_view, 8> GroupItems{
    "G-1", "G-2", "G-3", "G-4", "G-5", "G-6", "G-7", "G-8",
};
inline constexpr std::array<std::string_view, 2> EffectGainItems{"零增益", "增益"};
inline constexpr std::array<std::string_view, 2> EffectGainItemsEnglish{"No gain", "Gain"};
inline constexpr std::array<std::string_view, 8> BaudRateItems{
    "4800 bps",  "9600 bps", "14400 bps", "19200 bps",
    "38400 bps", "56000bps", "57600 bps", "115200 bps",
};

// The factory page's effect switch (the same in both languages).
inline constexpr std::array<std::string_view, 4> EffectInOutItems{"All On", "Echo Off",
                                                                  "Reverb Off", "All Off"};

// The System page's bass boost gain, noise gate times and noise gate level.
inline constexpr std::array<std::string_view, 16> BassBoostItems{
    "0.0dB",  "-1.0dB", "-2.0dB",  "-3.0dB",  "-4.0dB",  "-5.0dB",  "-6.0dB",  "-7.0dB",
    "-8.0dB", "-9.0dB", "-10.0dB", "-11.0dB", "-12.0dB", "-13.0dB", "-14.0dB", "-15.0dB",
};
inline constexpr std::array<std::string_view, 12> GateTimeItems{
    "20ms",  "50ms",  "100ms", "200ms", "300ms", "400ms",
    "500ms", "600ms", "700ms", "800ms", "900ms", "1000ms",
};
inline constexpr std::array<std::string_view, 11> GateLevelItems{
    "-50dB", "-53dB", "-56dB", "-59dB", "-62dB", "-65dB",
    "-68dB", "-71dB", "-74dB", "-77dB", "-80dB",
};

// The captions of the buttons that choose one value each, by value, in both languages.
struct ChoiceCaption {
  std::string_view chinese;
  std::string_view english;
};
inline constexpr std::array<ChoiceCaption, 4> MusicInputCaptions{
    {{"AUX", "AUX"}, {"BGM", "BGM"}, {"同轴", "COAX"}, {"光纤", "OPTI"}}};
inline constexpr std::array<ChoiceCaption, 2> ModeCaptions{{{"自动", "Auto"}, {"手动", "Manual"}}};
inline constexpr std::array<ChoiceCaption, 2> SceneCaptions{{{"唱歌", "Sing"}, {"热舞", "Disco"}}};
inline constexpr std::array<ChoiceCaption, 2> UserLevelCaptions{
    {{"用户", "User"}, {"管理员", "Admin"}}};

}  // namespace qv
