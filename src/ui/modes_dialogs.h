#pragma once
// The questions and messages of the mode, preset and user controls, in the window's language.
// Boxes are titled "提示" in Chinese and with their stated caption in English.
#include <string>

#include "platform/dialogs.h"
#include "ui/main_window.h"

namespace qv {

inline constexpr const char* ChineseBoxCaption = "提示";

inline std::string BoxCaption(const MainWindow& w, const std::string& english) {
  return w.UiLanguage == 1 ? ChineseBoxCaption : english;
}

inline const std::string& InLanguage(const MainWindow& w, const std::string& chinese,
                                     const std::string& english) {
  return w.UiLanguage == 1 ? chinese : english;
}

// A plain message in the window's language.
inline void Tell(MainWindow& w, const std::string& chinese, const std::string& english) {
  w.dialogs.ShowMessage(InLanguage(w, chinese, english));
}

// An OK box in the window's language.
inline void TellInBox(MainWindow& w, const std::string& chinese, const std::string& english,
                      const std::string& englishCaption) {
  w.dialogs.MessageBox(InLanguage(w, chinese, english), BoxCaption(w, englishCaption),
                       BoxButtons::Ok);
}

// The question before a change of the device: asked (text + "?", Yes/No) only on a non-Chinese
// locale; elsewhere the change goes ahead as if confirmed.
inline bool ConfirmDeviceChange(MainWindow& w, const std::string& chinese,
                                const std::string& english, const std::string& englishCaption) {
  if (w.NonChineseLocale != 1) return true;
  return w.dialogs.MessageBox(InLanguage(w, chinese, english) + "?", BoxCaption(w, englishCaption),
                              BoxButtons::YesNo) == BoxAnswer::Yes;
}

}  // namespace qv
