#pragma once
// Fixed texts of the main window: the page buttons, the texts the language switch writes from a
// table instead of exchanging caption and Hint, and the window's base caption.
#include <array>
#include <string_view>

#include "model/param_items.h"

namespace qv {

// The window caption before the user level is appended ("[User]" / "[Admin]").
inline constexpr std::string_view BaseCaption = "Software[Quelvox] English";

// The fourteen page buttons in Tag order: caption in both languages, the channel it selects
// (its initial Hint) and the page of MainPageControl it shows.
struct PageButtonSpec {
  std::string_view name;
  std::string_view chinese;
  std::string_view english;
  int channel;
  int page;
  bool visible;
};

inline constexpr int PageButtonCount = 14;

inline constexpr std::array<PageButtonSpec, PageButtonCount> PageButtonSpecs{{
    {"MusPageBtn", "音 乐", "Music", 3, 0, true},
    {"MicPageBtn", "话 筒", "MIC", 4, 0, true},
    {"EffPageBtn", "效 果", "Effect", 6, 1, true},
    {"MixerPageBtn", "混 合", "Mixer", 0, 2, false},
    {"OutPageBtn1", "输出1", "CH1", 8, 0, true},
    {"OutPageBtn2", "输出2", "CH2", 9, 0, true},
    {"OutPageBtn3", "输出3", "CH3", 10, 0, true},
    {"OutPageBtn4", "输出4", "CH4", 11, 0, true},
    {"SysPageBtn1", "系 统", "System", 0, 3, true},
    {"FactoryPagBtn", "工 厂", "Factory", 1, 4, false},
    {"OutPageBtn5", "输出5", "CH5", 12, 0, true},
    {"OutPageBtn6", "输出6", "CH6", 13, 0, true},
    {"OutPageBtn7", "输出7", "CH7", 14, 0, true},
    {"OutPageBtn8", "输出8", "CH8", 15, 0, true},
}};

// The page a page button shows, from its Tag.
constexpr int PageOfButtonTag(int tag) {
  switch (tag) {
    case 2:
      return 1;
    case 3:
      return 2;
    case 8:
      return 3;
    case 9:
      return 4;
    default:
      return 0;
  }
}

// Texts set from this table by the language switch.
struct FixedText {
  std::string_view control;
  std::string_view chinese;
  std::string_view english;
};

inline constexpr std::array<FixedText, 16> FixedTexts{{
    {"EQResetBtn", "EQ重置", "EQ Reset"},
    {"MusEQAllPassBtn", "EQ直通", "EQ Bypass"},
    {"EchoEQAllpassBtn", "EQ直通", "EQ Bypass"},
    {"SingModeBtn", SceneCaptions[0].chinese, SceneCaptions[0].english},
    {"DiscoModeBtn", SceneCaptions[1].chinese, SceneCaptions[1].english},
    {"AutoModeBtn", ModeCaptions[0].chinese, ModeCaptions[0].english},
    {"ManulModeBtn", ModeCaptions[1].chinese, ModeCaptions[1].english},
    {"LinkBtn", "联机", "Link"},
    {"Chn1MuteBtn", "静音", "MUTE"},
    {"Chn2MuteBtn", "静音", "MUTE"},
    {"Chn3MuteBtn", "静音", "MUTE"},
    {"Chn4MuteBtn", "静音", "MUTE"},
    {"Chn5MuteBtn", "静音", "MUTE"},
    {"Chn6MuteBtn", "静音", "MUTE"},
    {"Chn7MuteBtn", "静音", "MUTE"},
    {"Chn8MuteBtn", "静音", "MUTE"},
}};

// The band type items of the EQ band boxes (Hint "1") in both languages.
inline constexpr const auto& BandTypeChinese = BandModeItems;
inline constexpr const auto& BandTypeEnglish = BandModeItemsEnglish;

// The channel caption's parts.
inline constexpr std::string_view CurrentChannelChinese = "[ 当前通道:";
inline constexpr std::string_view CurrentChannelEnglish = "[ Current CH:";
inline constexpr std::string_view CurrentChannelEnd = " ]";

// Shown once after a full refresh when the device reports a fault (one language only).
inline constexpr std::string_view DeviceFaultMessage = "设备出现故障，无法进行调节!";
inline constexpr int DeviceHealthy = 0x55;

}  // namespace qv
