/*
 * Passes the style calls overridden here, with the control's own option, to the style of a hidden
 * look-alike widget. Adopt gets that look-alike from StampFor, records the pair in stampOf_ and
 * copies its palette, font weight and attributes to the control. From then on StyleOf and Of look
 * the control up in stampOf_ for each such call, and a control without an entry goes to the base
 * style. The look-alikes are shared through stamps_ under the key KeyOf builds, and holder_ owns
 * them.
 */
#include "native/view_stamp_style.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStyleFactory>

#include "native/view_style.h"
#include "native/view_widgets.h"

namespace qv {

namespace {

constexpr const char* StampName = "qvStamp";

// The kinds tested here match those in Stamps. For another kind the result is null, and Adopt then
// leaves the widget as it was. The traits copied are the ones KeyOf records, so one stamp fits
// every control with the same key.
QWidget* NewStampLike(const QWidget& w, QWidget* parent) {
  if (const auto* slider = qobject_cast<const QSlider*>(&w))
    return new QSlider(slider->orientation(), parent);
  if (const auto* edit = qobject_cast<const QLineEdit*>(&w)) {
    auto* stamp = new QLineEdit(parent);
    stamp->setReadOnly(edit->isReadOnly());
    return stamp;
  }
  if (qobject_cast<const QComboBox*>(&w)) {
    // With its list: the sheet frames a combo box's list by the rules for that list.
    auto* stamp = new QComboBox(parent);
    stamp->view();
    return stamp;
  }
  if (const auto* button = qobject_cast<const QPushButton*>(&w)) {
    auto* stamp = new QPushButton(parent);
    stamp->setCheckable(button->isCheckable());
    return stamp;
  }
  if (qobject_cast<const QCheckBox*>(&w)) return new QCheckBox(parent);
  if (qobject_cast<const QRadioButton*>(&w)) return new QRadioButton(parent);
  if (qobject_cast<const ValuePaneLabel*>(&w)) return new ValuePaneLabel(parent);
  if (qobject_cast<const QScrollArea*>(&w)) return new QScrollArea(parent);
  if (const auto* bar = qobject_cast<const QScrollBar*>(&w))
    return new QScrollBar(bar->orientation(), parent);
  return nullptr;
}

// A read-only QLineEdit without own rules gives "QLineEdit|ro|", a horizontal slider "QSlider|h|".
// SheetListComboBox has no Q_OBJECT, so its class name reads "QComboBox" and it shares the stamp
// of plain combo boxes.
QString KeyOf(const QWidget& w, const QString& ownRules) {
  QString key = QString::fromLatin1(w.metaObject()->className());
  if (const auto* slider = qobject_cast<const QAbstractSlider*>(&w))
    key += slider->orientation() == Qt::Vertical ? QStringLiteral("|v") : QStringLiteral("|h");
  if (const auto* edit = qobject_cast<const QLineEdit*>(&w))
    key += edit->isReadOnly() ? QStringLiteral("|ro") : QStringLiteral("|rw");
  if (const auto* button = qobject_cast<const QPushButton*>(&w); button && button->isCheckable())
    key += QStringLiteral("|checkable");
  return key + QLatin1Char('|') + ownRules;
}

}  // namespace

// QProxyStyle takes ownership of its base style, so it gets a new instance of the same name and
// not the application's own style object. The name is read once, so the application's style must
// be set before this runs.
StampStyle::StampStyle()
    : QProxyStyle(QStyleFactory::create(QApplication::style()->name())),
      holder_(std::make_unique<QWidget>()) {
  holder_->setObjectName(QStringLiteral("qvStamps"));
}

// Defined here because the header only declares QWidget, and holder_ needs the full type to delete
// it. The stamps go with holder_, their parent.
StampStyle::~StampStyle() = default;

bool StampStyle::Stamps(const QWidget& w) {
  // Empty inside a widget with a style sheet (a group box, a scroll box): that sheet styles
  // everything inside it.
  if (WidgetStyleRules(w).isEmpty()) return false;
  return qobject_cast<const QSlider*>(&w) || qobject_cast<const QLineEdit*>(&w) ||
         qobject_cast<const QComboBox*>(&w) || qobject_cast<const QPushButton*>(&w) ||
         qobject_cast<const QCheckBox*>(&w) || qobject_cast<const QRadioButton*>(&w) ||
         qobject_cast<const ValuePaneLabel*>(&w) || qobject_cast<const QScrollArea*>(&w) ||
         qobject_cast<const QScrollBar*>(&w);
}

QWidget* StampStyle::StampFor(const QWidget& w, const QString& ownRules) {
  const QString key = KeyOf(w, ownRules);
  if (auto it = stamps_.find(key); it != stamps_.end()) return it->second;
  // The stamps take the whole sheet from their holder, parsed once for all of them, and their own
  // rules as their own sheet: as a widget of the window takes the application's and its own.
  if (holder_->styleSheet() != WindowStyleSheet()) holder_->setStyleSheet(WindowStyleSheet());
  QWidget* stamp = NewStampLike(w, holder_.get());
  if (!stamp) return nullptr;
  stamp->setObjectName(QLatin1String(StampName));
  // Own rules "#%1 { color: white; }" become "#qvStamp { color: white; }". All stamps share that
  // name, but a sheet set on one stamp does not reach its siblings.
  if (!ownRules.isEmpty()) stamp->setStyleSheet(ownRules.arg(QLatin1String(StampName)));
  // A hidden widget is not polished until it is shown, so it is forced here: Adopt reads the
  // palette, font and attributes that polishing resolves.
  stamp->ensurePolished();
  stamps_.emplace(key, stamp);
  return stamp;
}

void StampStyle::Adopt(QWidget& w, const QString& ownRules, const QFont& baseFont) {
  QWidget* stamp = StampFor(w, ownRules);
  if (!stamp) return;
  auto [it, fresh] = stampOf_.emplace(&w, stamp);
  // Points an already known control at its new stamp, since emplace keeps an old entry. This comes
  // before setStyle, which polishes the control and can already ask this style for hints and
  // sizes.
  it->second = stamp;
  if (fresh) {
    const QWidget* key = &w;
    connect(&w, &QObject::destroyed, this, [this, key] { stampOf_.erase(key); });
  }
  if (w.style() != this) w.setStyle(this);
  w.setPalette(stamp->palette());
  // The sheet's rules change no more of a font than its weight (a pressed face is bold).
  QFont font = baseFont;
  // The holder's weight stands for "no rule asked". With a holder at 400 and a bold stamp at 700
  // the control gets 700; when both are 400 it keeps the weight of baseFont.
  if (stamp->font().weight() != holder_->font().weight()) font.setWeight(stamp->font().weight());
  w.setFont(font);
  // Set or cleared to match, so that a control moving to another stamp keeps nothing from the
  // earlier one.
  for (Qt::WidgetAttribute a : {Qt::WA_Hover, Qt::WA_StyledBackground})
    w.setAttribute(a, stamp->testAttribute(a));
  w.setAutoFillBackground(stamp->autoFillBackground());
  w.update();
  // A scroll box's bars are drawn through stamps of their own.
  if (auto* area = qobject_cast<QScrollArea*>(&w)) {
    // A style set on a widget does not pass to its children, so each bar is adopted itself. The
    // recursion ends there, as a bar is no scroll area.
    for (QScrollBar* bar : {area->horizontalScrollBar(), area->verticalScrollBar()})
      Adopt(*bar, {}, bar->font());
  }
}

// Only the pairing goes. The stamp stays for other controls, and the widget keeps the palette and
// font Adopt gave it.
void StampStyle::Release(const QWidget& w) { stampOf_.erase(&w); }

const QWidget* StampStyle::Of(const QWidget* w) const {
  if (!w) return nullptr;
  auto it = stampOf_.find(w);
  return it == stampOf_.end() ? w : it->second;
}

// Must be used together with Of: the stamp's style finds the sheet's rules through the stamp, not
// through the control.
const QStyle* StampStyle::StyleOf(const QWidget* w) const {
  if (!w) return baseStyle();
  auto it = stampOf_.find(w);
  return it == stampOf_.end() ? baseStyle() : it->second->style();
}

void StampStyle::drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p,
                               const QWidget* w) const {
  StyleOf(w)->drawPrimitive(pe, opt, p, Of(w));
}

void StampStyle::drawControl(ControlElement ce, const QStyleOption* opt, QPainter* p,
                             const QWidget* w) const {
  StyleOf(w)->drawControl(ce, opt, p, Of(w));
}

void StampStyle::drawComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, QPainter* p,
                                    const QWidget* w) const {
  StyleOf(w)->drawComplexControl(cc, opt, p, Of(w));
}

QSize StampStyle::sizeFromContents(ContentsType ct, const QStyleOption* opt, const QSize& size,
                                   const QWidget* w) const {
  return StyleOf(w)->sizeFromContents(ct, opt, size, Of(w));
}

QRect StampStyle::subElementRect(SubElement se, const QStyleOption* opt, const QWidget* w) const {
  return StyleOf(w)->subElementRect(se, opt, Of(w));
}

QRect StampStyle::subControlRect(ComplexControl cc, const QStyleOptionComplex* opt, SubControl sc,
                                 const QWidget* w) const {
  return StyleOf(w)->subControlRect(cc, opt, sc, Of(w));
}

QStyle::SubControl StampStyle::hitTestComplexControl(ComplexControl cc,
                                                     const QStyleOptionComplex* opt,
                                                     const QPoint& pos, const QWidget* w) const {
  return StyleOf(w)->hitTestComplexControl(cc, opt, pos, Of(w));
}

int StampStyle::styleHint(StyleHint hint, const QStyleOption* opt, const QWidget* w,
                          QStyleHintReturn* ret) const {
  return StyleOf(w)->styleHint(hint, opt, Of(w), ret);
}

int StampStyle::pixelMetric(PixelMetric pm, const QStyleOption* opt, const QWidget* w) const {
  return StyleOf(w)->pixelMetric(pm, opt, Of(w));
}

int StampStyle::layoutSpacing(QSizePolicy::ControlType c1, QSizePolicy::ControlType c2,
                              Qt::Orientation o, const QStyleOption* opt, const QWidget* w) const {
  return StyleOf(w)->layoutSpacing(c1, c2, o, opt, Of(w));
}

QIcon StampStyle::standardIcon(StandardPixmap sp, const QStyleOption* opt, const QWidget* w) const {
  return StyleOf(w)->standardIcon(sp, opt, Of(w));
}

QPixmap StampStyle::standardPixmap(StandardPixmap sp, const QStyleOption* opt,
                                   const QWidget* w) const {
  return StyleOf(w)->standardPixmap(sp, opt, Of(w));
}

}  // namespace qv
