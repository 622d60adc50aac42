#pragma once
// The one look of every window: a dark theme that matches the EQ graph, with a face that renders
// both Chinese and Latin text.
#include <QColor>
#include <QFont>
#include <QString>
#include <optional>

#include "platform/controls_button.h"

class QApplication;
class QWidget;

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
inline const QColor DisabledText(100, 104, 110);
inline const QColor Accent(255, 102, 0);     // the EQ curve's orange
inline const QColor Highlight(0, 112, 216);  // selection, pressed page buttons
}  // namespace look

QFont ViewFont();
// The program's whole style sheet.
QString ViewStyleSheet();
// While the program's look is in force (ApplyViewStyle), the whole style sheet, for a window of
// its own (dialogs, the link and status windows); empty otherwise.
QString WindowStyleSheet();
void SetWindowStyleSheet(QApplication& app, const QString& sheet);
// The rules of the style sheet that style a widget of its kind (none for labels, panels, pages
// and pictures), while the program's look is in force.
QString WidgetStyleRules(const QWidget& w);
// Whether the widget takes the whole style sheet (widgets with children of many kinds: group
// boxes, scroll boxes, item views), while the program's look is in force.
bool TakesWholeSheet(const QWidget& w);
// Whether a widget above this one has a style sheet (which then styles this one too).
bool InsideStyleSheet(const QWidget& w);
// A label's own text colour (the disabled colour while disabled), or the inherited one again.
void SetTextColour(QWidget& w, std::optional<QColor> colour);
// Sets the window's style sheet: the whole sheet while the look is in force, then its own rules.
void StyleWindow(QWidget& window, const QString& ownRules = {});
// The declarations of a button's face (none for Up), and those of a button lower than a text line.
QString ButtonFaceRules(ButtonFace face);
QString CompactButtonRules();
// The text colour of a disabled control (a locked control must not look editable).
QString DisabledTextRule();
// Fusion style, the dark palette and the face for the whole program, and its style sheet for the
// windows and widgets that ask for it.
void ApplyViewStyle(QApplication& app);

}  // namespace qv
