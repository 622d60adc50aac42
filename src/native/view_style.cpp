/*
 * Keeps the theme's style sheet as a table of parts and hands out as little of it as a widget
 * needs. ApplyViewStyle sets the style, palette and font of the application and stores the whole
 * sheet in an application property instead of applying it. WindowStyleSheet reads that property,
 * and an empty result tells the other functions that the look is not in force. PartsFor maps a
 * widget's kind to a set of part bits, and SheetOf turns such a set into text for
 * WidgetStyleRules. The remaining functions give text colours and short rules for single widgets.
 */
#include "native/view_style.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStyleFactory>
#include <QVariant>

#include "native/view_widgets.h"

namespace qv {

// The size is in pixels, so it does not follow the screen's points-per-inch setting. The style
// hint steers Qt to another sans serif face where the named family is not installed.
QFont ViewFont() {
  QFont f(ViewFontFamily);
  f.setPixelSize(ViewFontPixels);
  f.setStyleHint(QFont::SansSerif);
  return f;
}

namespace {

// The program's style sheet in parts, each the rules of one kind of widget, in the sheet's order.
enum StylePart : unsigned {
  LabelPart = 1u << 0,
  ValuePanePart = 1u << 1,
  GroupBoxPart = 1u << 2,
  PushButtonPart = 1u << 3,
  LineEditPart = 1u << 4,
  ComboBoxPart = 1u << 5,
  SliderPart = 1u << 6,
  CheckPart = 1u << 7,
  ItemViewPart = 1u << 8,
  ScrollAreaPart = 1u << 9,
  ScrollBarPart = 1u << 10,
  ToolTipPart = 1u << 11,
  MessageBoxPart = 1u << 12,
  StatusPart = 1u << 13,
  // Bits 0 to 13 set, which is 16383. A further part would take bit 14, and the shift here would
  // have to become 15, or whole-sheet widgets would go without that part.
  AllParts = (1u << 14) - 1,
};

// Ties one bit of StylePart to its rules, so that SheetOf can pick parts by a mask.
struct SheetPart {
  StylePart part;
  const char* rules;
};

// Type and class selectors only: a property selector would make every polish of every widget
// look the property up. The windows take their background from the palette, panels paint their
// own, and the buttons' faces are their own small style sheets (ButtonFaceRules).
constexpr SheetPart SheetParts[] = {
    {LabelPart, R"(
QLabel { color: rgb(214, 218, 224); background: transparent; }
QLabel:disabled { color: rgb(100, 104, 110); }
)"},
    {ValuePanePart, R"(
qv--ValuePaneLabel {
  background-color: rgb(15, 16, 18); color: rgb(127, 220, 255);
  border: 1px solid rgb(58, 61, 66); border-radius: 2px; padding: 0px 3px;
}
qv--ValuePaneLabel:disabled { color: rgb(100, 104, 110); }
)"},
    {GroupBoxPart, R"(
QGroupBox {
  background-color: rgba(255, 255, 255, 8); border: 1px solid rgb(58, 61, 66);
  border-radius: 4px; margin-top: 0px; color: rgb(159, 179, 200); font-weight: bold;
}
QGroupBox:disabled { color: rgb(100, 104, 110); }
QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 8px;
  padding: 0px 3px; }
)"},
    {PushButtonPart, R"(
QPushButton {
  color: rgb(222, 226, 232);
  background-color: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 rgb(62, 65, 71),
                                    stop:1 rgb(43, 45, 49));
  border: 1px solid rgb(74, 78, 85); border-radius: 3px; padding: 1px 4px;
}
QPushButton:hover { border-color: rgb(110, 116, 126); }
QPushButton:pressed { background-color: rgb(30, 31, 34); }
QPushButton:checked { background-color: rgb(211, 84, 0); border-color: rgb(255, 140, 60);
  color: white; }
QPushButton:disabled { color: rgb(100, 104, 110); border-color: rgb(52, 55, 60); }
)"},
    {LineEditPart, R"(
QLineEdit {
  background-color: rgb(15, 16, 18); color: rgb(232, 232, 232);
  border: 1px solid rgb(58, 61, 66); border-radius: 2px; padding: 0px 1px;
  selection-background-color: rgb(0, 112, 216);
}
QLineEdit:focus { border-color: rgb(255, 102, 0); }
QLineEdit:read-only { color: rgb(127, 220, 255); }
QLineEdit:disabled { color: rgb(100, 104, 110); background-color: rgb(24, 25, 28);
  border-color: rgb(46, 48, 52); }
)"},
    {ComboBoxPart, R"(
QComboBox {
  background-color: rgb(42, 44, 48); color: rgb(222, 226, 232);
  border: 1px solid rgb(74, 78, 85); border-radius: 2px; padding: 0px 2px;
}
QComboBox:disabled { color: rgb(100, 104, 110); }
QComboBox QAbstractItemView {
  background-color: rgb(32, 33, 36); color: rgb(222, 226, 232);
  selection-background-color: rgb(0, 112, 216); border: 1px solid rgb(74, 78, 85);
}
)"},
    {SliderPart, R"(
QSlider::groove:horizontal { height: 4px; background: rgb(12, 13, 15);
  border: 1px solid rgb(58, 61, 66); border-radius: 2px; }
QSlider::groove:vertical { width: 4px; background: rgb(12, 13, 15);
  border: 1px solid rgb(58, 61, 66); border-radius: 2px; }
QSlider::sub-page:horizontal { background: rgb(180, 72, 0); border-radius: 2px; }
QSlider::add-page:vertical { background: rgb(180, 72, 0); border-radius: 2px; }
QSlider::handle:horizontal { width: 10px; margin: -7px 0px;
  background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 rgb(200, 204, 210),
                              stop:1 rgb(140, 144, 150));
  border: 1px solid rgb(20, 20, 20); border-radius: 2px; }
QSlider::handle:vertical { height: 10px; margin: 0px -7px;
  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 rgb(200, 204, 210),
                              stop:1 rgb(140, 144, 150));
  border: 1px solid rgb(20, 20, 20); border-radius: 2px; }
QSlider::handle:disabled { background: rgb(80, 83, 88); }
QSlider::sub-page:horizontal:disabled, QSlider::add-page:vertical:disabled {
  background: rgb(70, 73, 78); }
)"},
    {CheckPart, R"(
QCheckBox, QRadioButton { color: rgb(214, 218, 224); background: transparent; spacing: 4px; }
QCheckBox::indicator, QRadioButton::indicator { width: 11px; height: 11px;
  border: 1px solid rgb(130, 136, 145); background: rgb(15, 16, 18); }
QCheckBox::indicator { border-radius: 2px; }
QRadioButton::indicator { border-radius: 6px; }
QCheckBox::indicator:checked { background: rgb(255, 102, 0); border-color: rgb(255, 160, 90); }
QRadioButton::indicator:checked {
  background: qradialgradient(cx: 0.5, cy: 0.5, radius: 0.5, fx: 0.5, fy: 0.5,
    stop: 0 rgb(255, 120, 30), stop: 0.5 rgb(255, 120, 30), stop: 0.6 rgb(15, 16, 18),
    stop: 1 rgb(15, 16, 18));
  border-color: rgb(255, 160, 90); }
QCheckBox::indicator:disabled, QRadioButton::indicator:disabled { border-color: rgb(70, 73, 78); }
QCheckBox:disabled, QRadioButton:disabled { color: rgb(100, 104, 110); }
)"},
    {ItemViewPart, R"(
QListWidget, QListView, QTableWidget, QPlainTextEdit {
  background-color: rgb(15, 16, 18); color: rgb(214, 218, 224);
  border: 1px solid rgb(58, 61, 66); selection-background-color: rgb(0, 112, 216);
  alternate-background-color: rgb(24, 25, 28);
}
QHeaderView::section { background-color: rgb(42, 44, 48); color: rgb(200, 204, 210);
  border: 0px; border-right: 1px solid rgb(58, 61, 66); padding: 2px 4px; }
QTableWidget { gridline-color: rgb(44, 46, 50); }
)"},
    {ScrollAreaPart, R"(
QScrollArea { background: transparent; border: 1px solid rgb(58, 61, 66); }
QScrollArea > QWidget > QWidget { background: transparent; }
)"},
    {ScrollBarPart, R"(
QScrollBar:horizontal { height: 10px; background: rgb(20, 21, 23); }
QScrollBar:vertical { width: 10px; background: rgb(20, 21, 23); }
QScrollBar::handle { background: rgb(74, 78, 85); border-radius: 4px; min-width: 20px;
  min-height: 20px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; }
)"},
    {ToolTipPart, R"(
QToolTip { color: rgb(222, 226, 232); background-color: rgb(42, 44, 48);
  border: 1px solid rgb(74, 78, 85); }
)"},
    {MessageBoxPart, R"(
QMessageBox { background-color: rgb(36, 38, 42); }
QMessageBox QPushButton { min-width: 64px; min-height: 20px; padding: 2px 10px; }
)"},
    {StatusPart, R"(
QWidget#TForm4 QLabel#Label1 { font-size: 11px; }
)"},
};

// Joins the chosen parts in the order of the table, whatever order the bits were combined in. The
// order counts because the later of two equally specific rules wins: for LabelPart | ValuePanePart
// (1 | 2 = 3) the label rules come first, and the value pane's colour then overrides the label's.
QString SheetOf(unsigned parts) {
  QString sheet;
  for (const SheetPart& p : SheetParts) {
    if (parts & p.part) sheet += QLatin1String(p.rules);
  }
  return sheet;
}

// The application property that holds the sheet while the program's look is in force.
constexpr const char* LookSheetProperty = "qvLookStyleSheet";

// The tests run from the special class to the general one, and the first match decides. A widget
// of no listed kind gives 0, a push button 8 (bit 3).
unsigned PartsFor(const QWidget& w) {
  // Widgets with children of their own kinds (item views, group boxes) get the whole sheet, so
  // that everything inside them is styled as it is in a window.
  if (qobject_cast<const QScrollArea*>(&w)) return ScrollAreaPart | ScrollBarPart;
  if (qobject_cast<const QScrollBar*>(&w)) return ScrollBarPart;
  // Has to stay below the QScrollArea test: a QScrollArea is also a QAbstractScrollArea and would
  // otherwise get every part.
  if (qobject_cast<const QAbstractScrollArea*>(&w) || qobject_cast<const QGroupBox*>(&w))
    return AllParts;
  // A value pane is a QLabel too, so it takes the label rules and then its own over them, as it
  // would under the whole sheet.
  if (qobject_cast<const ValuePaneLabel*>(&w)) return LabelPart | ValuePanePart;
  if (qobject_cast<const QPushButton*>(&w)) return PushButtonPart;
  if (qobject_cast<const QLineEdit*>(&w)) return LineEditPart;
  // The list of a combo box is an item view with scroll bars.
  if (qobject_cast<const QComboBox*>(&w)) return ComboBoxPart | ItemViewPart | ScrollBarPart;
  if (qobject_cast<const QSlider*>(&w)) return SliderPart;
  if (qobject_cast<const QCheckBox*>(&w) || qobject_cast<const QRadioButton*>(&w)) return CheckPart;
  return 0;  // labels, panels, pages, pictures: the palette gives them their look
}

}  // namespace

// Built from the table on each call, whether or not the look is in force.
QString ViewStyleSheet() { return SheetOf(AllParts); }

// An unset property converts to an empty string, and so does the lack of an application object.
// Callers can therefore test for emptiness alone.
QString WindowStyleSheet() {
  return qApp ? qApp->property(LookSheetProperty).toString() : QString();
}

// Starts at the parent, so a sheet on the widget itself does not count, and climbs to the topmost
// ancestor.
bool InsideStyleSheet(const QWidget& w) {
  for (const QWidget* p = w.parentWidget(); p; p = p->parentWidget())
    if (!p->styleSheet().isEmpty()) return true;
  return false;
}

void SetTextColour(QWidget& w, std::optional<QColor> colour) {
  if (!colour) {
    // An empty palette drops the widget's own colours, so those of its parent show again. A widget
    // that never had a palette of its own is left alone.
    if (w.testAttribute(Qt::WA_SetPalette)) w.setPalette(QPalette());  // the inherited one again
    return;
  }
  QPalette p = w.palette();
  // Active and Inactive get the same colour, so the text does not change when its window loses the
  // focus.
  p.setColor(QPalette::Active, QPalette::WindowText, *colour);
  p.setColor(QPalette::Inactive, QPalette::WindowText, *colour);
  p.setColor(QPalette::Disabled, QPalette::WindowText, look::DisabledText);
  w.setPalette(p);
}

// Looks at the widget's kind alone. Unlike WidgetStyleRules it does not ask whether an ancestor
// already has a sheet.
bool TakesWholeSheet(const QWidget& w) {
  return !WindowStyleSheet().isEmpty() && PartsFor(w) == AllParts;
}

QString WidgetStyleRules(const QWidget& w) {
  if (WindowStyleSheet().isEmpty()) return {};
  // Inside a widget with a style sheet (a group box, a scroll box) the whole sheet applies already.
  if (InsideStyleSheet(w)) return {};
  const unsigned parts = PartsFor(w);
  // Hands out the stored sheet, so a sheet given to SetWindowStyleSheet is used here, while the
  // smaller sets below come from the table.
  if (parts == AllParts) return WindowStyleSheet();
  // The empty result for kinds without parts also makes StampStyle::Stamps answer false for them.
  return parts ? SheetOf(parts) : QString();
}

// Only stores the text; no widget is restyled by this call. Storing an empty string puts the look
// out of force for WindowStyleSheet and the functions that ask it.
void SetWindowStyleSheet(QApplication& app, const QString& sheet) {
  app.setProperty(LookSheetProperty, sheet);
}

// The window's own rules come last, so they win over equally specific rules of the sheet. An
// unchanged sheet is not set again, because setting one makes Qt restyle the window and everything
// in it. While the look is not in force only ownRules is set.
void StyleWindow(QWidget& window, const QString& ownRules) {
  const QString sheet = WindowStyleSheet() + ownRules;
  if (window.styleSheet() != sheet) window.setStyleSheet(sheet);
}

// Returns bare declarations, without selector or braces, so the caller has to wrap them in a rule.
// Up gives an empty string, which leaves the button to the sheet's own look.
QString ButtonFaceRules(ButtonFace face) {
  switch (face) {
    case ButtonFace::Down:
      return QStringLiteral(
          "background-color: rgb(0, 112, 216); border-color: rgb(80, 170, 255); color: white; "
          "font-weight: bold;");
    case ButtonFace::StayDown:
    case ButtonFace::Disabled:
      // The unchosen button of a pair (Sing/Disco, Manual/Auto): raised, and still clickable.
      return QStringLiteral("color: rgb(170, 176, 186);");
    case ButtonFace::Up:
      break;
  }
  return {};
}

// Gives "color: rgb(100, 104, 110);", the colour the sheet's :disabled rules use. Taking it from
// look::DisabledText keeps it equal to the palette's disabled text, but the sheet's numbers are
// written out and must be changed by hand.
QString DisabledTextRule() {
  return QStringLiteral("color: rgb(%1, %2, %3);")
      .arg(look::DisabledText.red())
      .arg(look::DisabledText.green())
      .arg(look::DisabledText.blue());
}

// Against the sheet's padding of 1px 4px this takes 2 pixels off the height (1 at top and bottom)
// and 6 off the width (3 at each side).
QString CompactButtonRules() { return QStringLiteral("padding: 0px 1px; border-radius: 2px;"); }

void ApplyViewStyle(QApplication& app) {
  // Fusion paints from the palette on every platform, so the colours below take effect. The
  // application takes ownership of the style object.
  app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QPalette pal;
  pal.setColor(QPalette::Window, look::Window);
  pal.setColor(QPalette::WindowText, look::Text);
  pal.setColor(QPalette::Base, look::Field);
  pal.setColor(QPalette::AlternateBase, look::Surface);
  pal.setColor(QPalette::Text, look::Text);
  pal.setColor(QPalette::Button, look::Surface);
  pal.setColor(QPalette::ButtonText, look::Text);
  pal.setColor(QPalette::Highlight, look::Highlight);
  pal.setColor(QPalette::HighlightedText, Qt::white);
  pal.setColor(QPalette::ToolTipBase, look::Surface);
  pal.setColor(QPalette::ToolTipText, look::Text);
  pal.setColor(QPalette::PlaceholderText, look::MutedText);
  // Setting a role without a group, as above, writes all groups, the disabled one included. These
  // three lines must therefore follow, or disabled text would end up in the normal colour.
  pal.setColor(QPalette::Disabled, QPalette::Text, look::DisabledText);
  pal.setColor(QPalette::Disabled, QPalette::ButtonText, look::DisabledText);
  pal.setColor(QPalette::Disabled, QPalette::WindowText, look::DisabledText);
  app.setPalette(pal);
  app.setFont(ViewFont());
  // No application style sheet: every widget under one is polished and drawn through it, even
  // those it does not style (most of the main window's widgets are labels and panels, which the
  // palette styles alike). The sheet is kept here for the windows and widgets that need it
  // (WindowStyleSheet, WidgetStyleRules).
  app.setStyleSheet(QString());
  // From here on WindowStyleSheet is not empty, which puts the look in force for windows and
  // widgets styled afterwards.
  SetWindowStyleSheet(app, ViewStyleSheet());
}

}  // namespace qv
