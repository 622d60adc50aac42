/*
 * Handles the events of the form view's small widgets: a close request is put to a callback, a
 * picture is painted by one, and a panel paints its own face before its caption. The combo box
 * gives its list the sheet just before opening it.
 */
#include "native/view_widgets.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QPainter>
#include <algorithm>

#include "native/view_style.h"

namespace qv {

namespace {
constexpr double DisabledOpacity = 0.4;
}  // namespace

FormWindow::FormWindow() = default;

void FormWindow::closeEvent(QCloseEvent* event) {
  // Without a callback the window closes; a callback refuses by setting this to false.
  bool accept = true;
  if (OnCloseRequest) OnCloseRequest(accept);
  if (accept) {
    event->accept();
  } else {
    event->ignore();
  }
}

PaintedSurface::PaintedSurface(QWidget* parent) : QWidget(parent) {}

void PaintedSurface::paintEvent(QPaintEvent*) {
  if (!painter) return;
  QPainter p(this);
  // Disabled (the music EQ in automatic mode): the picture fades into the panel under it.
  if (!isEnabled()) p.setOpacity(DisabledOpacity);
  painter(p, size());
}

PanelLabel::PanelLabel(QWidget* parent) : QLabel(parent) {}

void PanelLabel::SetFace(std::optional<QColor> back, int borderWidth, QColor borderColour) {
  // Clamped before the comparison, so that -1 and 0 count as the same face and cause no repaint.
  borderWidth = std::max(borderWidth, 0);
  if (back == back_ && borderWidth == borderWidth_ && borderColour == borderColour_) return;
  back_ = back;
  borderWidth_ = borderWidth;
  borderColour_ = borderColour;
  setContentsMargins(borderWidth, borderWidth, borderWidth, borderWidth);
  update();
}

void PanelLabel::paintEvent(QPaintEvent* event) {
  {
    // This painter must end before QLabel::paintEvent opens its own on the same widget, hence the
    // inner block.
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, back_.value_or(look::Surface));
    if (const int b = borderWidth_; b > 0) {
      p.fillRect(QRect(r.left(), r.top(), r.width(), b), borderColour_);
      // bottom() is the last row inside: with a height of 20 and b = 2 the strip starts at 19 - 2
      // + 1 = 18.
      p.fillRect(QRect(r.left(), r.bottom() - b + 1, r.width(), b), borderColour_);
      p.fillRect(QRect(r.left(), r.top() + b, b, r.height() - 2 * b), borderColour_);
      p.fillRect(QRect(r.right() - b + 1, r.top() + b, b, r.height() - 2 * b), borderColour_);
    }
  }
  QLabel::paintEvent(event);
}

void SheetListComboBox::showPopup() {
  const QString sheet = WindowStyleSheet();
  if (QWidget* list = view()->parentWidget();
      list && !sheet.isEmpty() && list->styleSheet().isEmpty() && !InsideStyleSheet(*this))
    list->setStyleSheet(sheet);
  QComboBox::showPopup();
}

}  // namespace qv
