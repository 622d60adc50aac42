#pragma once
// The one look of every window: a dark theme that matches the EQ graph, with a face that renders
// both Chinese and Latin text.
#include <QColor>
#include <QFont>
#include <QString>

#include "platform/controls_button.h"

class QApplication;

namespace qv {

inline constexpr const char* ViewFontFamily = "Noto Sans CJK SC";
inline constexpr int ViewFontPixels = 12;
// The face of the small buttons laid over the EQ graph.
inline constexpr int SmallButtonPixels = 11;

// Colours of the theme.
namespace look {
inline const QColor Window(28, 29, 32);
inline const QColor Surface(36, 38, 42);
inline const QColor Field(15, 16, 18);
inline const QColor Border(58, 61, 66);
inline const QColor Text(214, 218, 224);
inline const QColor MutedText(138, 144, 153);
inline const QColor Accent(255, 102, 0);     // the EQ curve's orange
inline const QColor Highlight(0, 112, 216);  // selection, pressed page buttons
}  // namespace look

QFont ViewFont();
QString ViewStyleSheet();
// The declarations of a button's face (none for Up), and those of a button lower than a text line.
QString ButtonFaceRules(ButtonFace face);
QString CompactButtonRules();
// The text colour of a disabled control (a locked control must not look editable).
QString DisabledTextRule();
// Fusion style, the dark palette, the face and the style sheet for the whole program.
void ApplyViewStyle(QApplication& app);

}  // namespace qv
