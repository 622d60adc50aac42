#pragma once
// The small always-on-top status window with its progress meter, as data. The link changes it;
// the window layer renders it and raises it to the front each time it is reported visible.
#include <string>

#include "platform/colour.h"

namespace qv {

// Font colours of the main window's link label.
inline constexpr Rgb LinkColourOffline{128, 128, 128};
inline constexpr Rgb LinkColourFound{0, 128, 0};
inline constexpr Rgb LinkColourBusy{85, 170, 255};
inline constexpr Rgb LinkColourOnline{0, 114, 227};  // also the label's initial colour

inline constexpr const char* StatusWindowCaption = "Device Status";
inline constexpr const char* StatusLabelInitial = "设备未连接";
inline constexpr const char* StatusPrefixChinese = "状态:";
inline constexpr const char* StatusPrefixEnglish = "Status:";
inline constexpr const char* WaitSentenceChinese = "请稍等,可能需要几秒钟才能完成操作！";
inline constexpr const char* WaitSentenceEnglish = "Please wait, this can take a few seconds.";

struct StatusWindowModel {
  std::string caption = StatusWindowCaption;
  std::string label = StatusLabelInitial;
  int percent = 0;  // may exceed 100 at the end of a transfer; the meter shows it full
  bool visible = false;
  std::string waitSentence = WaitSentenceEnglish;
};

}  // namespace qv
