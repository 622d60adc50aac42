#include "native/view_widgets.h"

#include <QCloseEvent>
#include <QPainter>

namespace qv {

FormWindow::FormWindow() { setProperty("qvWindow", true); }

void FormWindow::closeEvent(QCloseEvent* event) {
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
  painter(p, size());
}

}  // namespace qv
