#pragma once
// Small widgets of the form view: the top-level window that asks before closing, the surface of
// an image control that a callback paints, a panel that paints its own face and border, and the
// value pane (styled by its class name, qv--ValuePaneLabel).
#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QSize>
#include <QWidget>
#include <functional>
#include <optional>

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

// A panel: its back colour (the theme's surface colour when it has none) and a border of its
// width and colour inside its bounds, painted here rather than by a style sheet, and its caption
// inside the border.
class PanelLabel : public QLabel {
 public:
  explicit PanelLabel(QWidget* parent);
  void SetFace(std::optional<QColor> back, int borderWidth, QColor borderColour);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::optional<QColor> back_;
  int borderWidth_ = 0;
  QColor borderColour_;
};

// A combo box whose list takes the program's whole style sheet when it first opens: the box may be
// drawn through a stamp, which its list (a window of its own) does not share.
class SheetListComboBox : public QComboBox {
 public:
  explicit SheetListComboBox(QWidget* parent) : QComboBox(parent) {}
  void showPopup() override;
};

// A value pane: a label whose look the program's style sheet gives by this class's name.
class ValuePaneLabel : public QLabel {
  Q_OBJECT
 public:
  explicit ValuePaneLabel(QWidget* parent) : QLabel(parent) {}
};

}  // namespace qv
