/*
 * Dresses the main window by registering painters, fonts and alignments with the form view under
 * control names, and by adding axis labels of its own to a panel. The painter for the graph reads
 * the scene at each paint, whereas the axis labels are copies, so PlaceAxisLabels must run again
 * once the scene's labels change. Bold headings and centred values are applied by a callback as
 * widgets are made.
 */
#include "native/view_main_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSize>
#include <QWidget>
#include <string>

#include "native/eq_painter.h"
#include "native/view_form.h"
#include "native/view_style.h"
#include "platform/controls_text.h"
#include "ui/form_main.h"

namespace qv {

namespace {

// The constructor indexes MarkerNames with every number below MarkerCount, so the two must agree.
static_assert(MarkerNames.size() == static_cast<std::size_t>(MarkerCount));

// An alpha of 40 out of 255 lets what lies behind the glyph show through.
const QColor MarkerFill(255, 255, 255, 40);
const QColor BandRing(230, 230, 230);
const QColor FilterRing(0, 200, 255);

Qt::Alignment AlignOf(LabelAlign a) {
  switch (a) {
    case LabelAlign::Left:
      return Qt::AlignLeft | Qt::AlignVCenter;
    case LabelAlign::Right:
      return Qt::AlignRight | Qt::AlignVCenter;
    case LabelAlign::Centre:
      break;
  }
  return Qt::AlignCenter;
}

}  // namespace

void PaintMarkerGlyph(QPainter& p, QSize size, int index) {
  const bool filter = index == MarkerHpf || index == MarkerLpf;
  // The pen is centred on the outline, so half its width, 0.75, falls outside the ring. In a 20 by
  // 20 marker the ring is 17 across and its stroke stays 0.75 clear of the edge.
  const QRectF ring = QRectF(0, 0, size.width(), size.height()).adjusted(1.5, 1.5, -1.5, -1.5);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setBrush(MarkerFill);
  p.setPen(QPen(filter ? FilterRing : BandRing, 1.5));
  p.drawEllipse(ring);
  p.setFont(FontFor({"", filter ? 10 : 9, true}));
  const QString text = index == MarkerHpf   ? QStringLiteral("H")
                       : index == MarkerLpf ? QStringLiteral("L")
                                            : QString::number(index + 1);
  p.drawText(QRect(0, 0, size.width(), size.height()), Qt::AlignCenter, text);
}

MainWindowLook::MainWindowLook(FormView& view, const GraphScene& scene)
    : view_(view), scene_(scene) {
  // The lambda captures this, so the view must not paint Image1 once this object is gone.
  view.SetPainter("Image1", [this](QPainter& p, QSize) { painter_.PaintImage(p, scene_); });
  for (int i = 0; i < MarkerCount; ++i) {
    view.SetPainter(std::string(MarkerNames[static_cast<std::size_t>(i)]),
                    [i](QPainter& p, QSize size) { PaintMarkerGlyph(p, size, i); });
  }

  QFont arial(QStringLiteral("Arial"));
  arial.setPixelSize(13);
  arial.setStyleHint(QFont::SansSerif);
  view.SetFont("LinkLabel", arial);
  view.SetAlignment("LinkLabel", Qt::AlignCenter);
  view.SetFont("EQlabel", FontFor(scene.info.font));
  view.SetAlignment("EQlabel", Qt::AlignCenter);
  view.SetFont("EQPassLabel", FontFor(scene.passLabel.font));
  view.SetAlignment("EQPassLabel", Qt::AlignCenter);
  // The small buttons over the graph: a face that stays legible in Chinese at their 14 pixels.
  QFont small = ViewFont();
  small.setPixelSize(SmallButtonPixels);
  for (const char* name : {"EQResetBtn", "MusEQAllPassBtn", "EchoEQAllpassBtn"})
    view.SetFont(name, small);
  StyleSectionsAndDisplays();
  PlaceAxisLabels();
}

void MainWindowLook::StyleSectionsAndDisplays() {
  QFont heading = ViewFont();
  heading.setBold(true);
  // Each widget as it is made (the hidden pages' widgets when first shown).
  view_.OnWidgetMade([heading](const Control& c, QWidget& w) {
    // Headings are known by their colour, not by name. The test runs when the widget is made, so
    // this callback does not restyle a label recoloured later.
    if (c.Class() == ControlClass::Label && c.FontColour() == HeadingColour) {
      w.setFont(heading);
    } else if (const auto* edit = dynamic_cast<const Edit*>(&c); edit && edit->ReadOnly()) {
      // A read-only edit shows a value, as a pane does: centred.
      if (auto* line = qobject_cast<QLineEdit*>(&w)) line->setAlignment(Qt::AlignCenter);
    }
  });
}

void MainWindowLook::PlaceAxisLabels() {
  QWidget* panel = view_.WidgetOf("EQAdvPanel");
  // Without a panel widget nothing is created, and a later call can still place the labels.
  if (!panel) return;
  const auto& labels = scene_.axisLabels;
  // The list only grows. If the scene goes from 12 labels to 9, the last three are hidden below
  // and used again when it needs them.
  while (axisLabels_.size() < labels.size()) {
    auto* l = new QLabel(panel);
    l->setTextFormat(Qt::PlainText);
    // Not controls of the form: the panel under them keeps its mouse events.
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    l->setObjectName(QString::fromStdString(labels[axisLabels_.size()].name));
    axisLabels_.emplace_back(l);
  }
  for (std::size_t i = 0; i < axisLabels_.size(); ++i) {
    QLabel* l = axisLabels_[i];
    // The panel owns the labels; an entry turns null when Qt deletes its label.
    if (!l) continue;
    if (i >= labels.size()) {
      l->hide();
      continue;
    }
    const SceneLabel& t = labels[i];
    l->setText(QString::fromStdString(t.text));
    l->setFont(FontFor(t.font));
    l->setAlignment(AlignOf(t.align));
    SetTextColour(*l, QColor(t.colour.r, t.colour.g, t.colour.b));
    l->setGeometry(t.rect.left, t.rect.top, t.rect.width, t.rect.height);
    l->setVisible(t.visible);
    l->lower();  // under the graph surface and the buttons
  }
}

}  // namespace qv
