#pragma once
// Small widgets of the form view: the top-level window that asks before closing, and the surface
// of an image control that a callback paints.
#include <QSize>
#include <QWidget>
#include <functional>

class QPainter;

namespace qv {

// A top-level window whose close request (title bar button, Alt+F4, QWidget::close) goes to a
// callback that decides whether it closes.
class FormWindow : public QWidget {
 public:
  FormWindow();
  std::function<void(bool& accept)> OnCloseRequest;

 protected:
  void closeEvent(QCloseEvent* event) override;
};

// A picture surface: transparent where the painter leaves it, so markers can lie over a graph.
class PaintedSurface : public QWidget {
 public:
  explicit PaintedSurface(QWidget* parent);
  std::function<void(QPainter&, QSize)> painter;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace qv
