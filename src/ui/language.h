#pragma once
// The window-wide language switch. The form is designed in Chinese: a label (and a glass button
// whose Hint is longer than one character, a push button, a menu item) keeps the other
// language's text in its Hint, and the switch exchanges the two. The page buttons, the EQ and
// mode buttons, the link button and the band type boxes are written from fixed tables instead.
namespace qv {

class MainWindow;

inline constexpr int LanguageChinese = 1;
inline constexpr int LanguageEnglish = 0;

// Switches every text of the window to language (1 Chinese, 0 English); nothing when the window
// already shows it. The band type boxes keep their selected item.
void ApplyLanguage(MainWindow& w, int language);

// The language button AdvGlassButton2: its Tag flips between 1 and 0 and names the language.
void ToggleLanguage(MainWindow& w);

// Installs ToggleLanguage on AdvGlassButton2.
void AttachLanguageButton(MainWindow& w);

}  // namespace qv
