#pragma once
// The style of the main window's controls: each control is drawn, measured and hit-tested as the
// program's style sheet would do it, by a hidden stand-in widget of its kind with the sheet's
// rules for it (its "stamp"). Every control that looks alike shares one stamp, so the sheet's
// rules are parsed and resolved once per look instead of once per widget, and the many labels,
// panels and pages of the window (which the palette styles) are polished without any style sheet
// at all.
//
// Stamped kinds: push buttons, edits, combo boxes, sliders, check and radio buttons, value panes,
// scroll boxes and their bars. A stamp stands for a class, its own rules (a face, a text colour),
// its orientation (sliders, scroll bars), read-only (edits) and whether it is checkable (buttons).
// The control takes the palette the sheet gives its stamp, the font weight the rules ask for, and
// the stamp's hover and background attributes. A combo box's list, a window of its own, takes the
// whole sheet when it first opens (SheetListComboBox).
#include <QProxyStyle>
#include <QString>
#include <map>
#include <memory>
#include <unordered_map>

class QWidget;

namespace qv {

class StampStyle : public QProxyStyle {
 public:
  StampStyle();
  ~StampStyle() override;
  StampStyle(const StampStyle&) = delete;
  StampStyle& operator=(const StampStyle&) = delete;

  // Whether a widget of this kind is drawn through a stamp.
  static bool Stamps(const QWidget& w);
  // Styles the widget as the sheet's rules for its kind plus its own rules (a sheet body for one
  // widget, written for the widget's selector "#%1") would, from the font it has without the
  // sheet. Call again whenever its own rules, orientation or read-only change.
  void Adopt(QWidget& w, const QString& ownRules, const QFont& baseFont);
  // The widget no longer uses this style.
  void Release(const QWidget& w);
  int StampCount() const { return static_cast<int>(stamps_.size()); }

  void drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p,
                     const QWidget* w) const override;
  void drawControl(ControlElement ce, const QStyleOption* opt, QPainter* p,
                   const QWidget* w) const override;
  void drawComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, QPainter* p,
                          const QWidget* w) const override;
  QSize sizeFromContents(ContentsType ct, const QStyleOption* opt, const QSize& size,
                         const QWidget* w) const override;
  QRect subElementRect(SubElement se, const QStyleOption* opt, const QWidget* w) const override;
  QRect subControlRect(ComplexControl cc, const QStyleOptionComplex* opt, SubControl sc,
                       const QWidget* w) const override;
  SubControl hitTestComplexControl(ComplexControl cc, const QStyleOptionComplex* opt,
                                   const QPoint& pos, const QWidget* w) const override;
  int styleHint(StyleHint hint, const QStyleOption* opt, const QWidget* w,
                QStyleHintReturn* ret) const override;
  int pixelMetric(PixelMetric pm, const QStyleOption* opt, const QWidget* w) const override;
  int layoutSpacing(QSizePolicy::ControlType c1, QSizePolicy::ControlType c2, Qt::Orientation o,
                    const QStyleOption* opt, const QWidget* w) const override;
  QIcon standardIcon(StandardPixmap sp, const QStyleOption* opt, const QWidget* w) const override;
  QPixmap standardPixmap(StandardPixmap sp, const QStyleOption* opt,
                         const QWidget* w) const override;

 private:
  QWidget* StampFor(const QWidget& w, const QString& ownRules);
  // The stamp of a widget, or the widget itself when it has none.
  const QWidget* Of(const QWidget* w) const;
  const QStyle* StyleOf(const QWidget* w) const;

  std::unique_ptr<QWidget> holder_;  // hidden parent of the stamps
  std::map<QString, QWidget*> stamps_;
  std::unordered_map<const QWidget*, QWidget*> stampOf_;
};

}  // namespace qv
