/*
 * Turns a GraphScene into pixels, either directly or through the layers GraphPainter keeps. Both
 * ways paint the panel in the same order: back and axis labels, grid, curve, markers, info labels,
 * and the border last. The steps work in nested coordinates, with EnterDisPanel moving the origin
 * from the panel to DisEQPanel, so its callers wrap it in save and restore unless the painter ends
 * with that step. LayerFor decides whether a stored background still fits the scene or must be
 * painted again.
 */
#include "native/eq_painter.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStringList>
#include <algorithm>

#include "eq/cardinal_spline.h"
#include "native/eq_import_view.h"

namespace qv {

namespace {

constexpr double SplineTension = 0.5;
const QColor PanelBorder(128, 128, 128);
const QColor BandMarkerFill(255, 255, 255, 40);
const QColor BandMarkerRing(230, 230, 230);
const QColor FilterMarkerRing(0, 200, 255);

QRect ToQRect(const SceneRect& r) { return QRect(r.left, r.top, r.width, r.height); }

// Scene texts separate their lines with a carriage return, while Qt breaks drawn text at a
// newline; PaintLabel therefore joins these pieces again with newlines. An empty text still counts
// as one line.
QStringList LinesOf(const std::string& text) {
  return QString::fromStdString(text).split(QChar('\r'));
}

void PaintLabel(QPainter& p, const SceneLabel& label) {
  if (!label.visible || label.text.empty()) return;
  p.setFont(FontFor(label.font));
  p.setPen(ToQColor(label.colour));
  int h = Qt::AlignHCenter;
  if (label.align == LabelAlign::Left) h = Qt::AlignLeft;
  if (label.align == LabelAlign::Right) h = Qt::AlignRight;
  // TextDontClip lets a text wider or higher than its rectangle run over the edge instead of being
  // cut.
  p.drawText(ToQRect(label.rect), h | Qt::AlignVCenter | Qt::TextDontClip,
             LinesOf(label.text).join(QChar('\n')));
}

// The index is the marker's place in scene.markers. MarkerHpf and MarkerLpf show a letter; the
// others count from one, so index 0 reads "1".
void PaintMarker(QPainter& p, const MarkerView& m, int index) {
  if (!m.visible) return;
  // The outline is centred on the ellipse's edge, so the inset keeps it inside the marker's
  // rectangle: with a 20 pixel rectangle the ellipse is 17 wide and, with its 1.5 pixel pen,
  // covers 18.5.
  const QRectF r = QRectF(ToQRect(m.rect)).adjusted(1.5, 1.5, -1.5, -1.5);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setBrush(BandMarkerFill);
  p.setPen(QPen(m.filter ? FilterMarkerRing : BandMarkerRing, 1.5));
  p.drawEllipse(r);
  QFont f = FontFor({"", m.filter ? 10 : 9, true});
  p.setFont(f);
  const QString text = index == MarkerHpf   ? QStringLiteral("H")
                       : index == MarkerLpf ? QStringLiteral("L")
                                            : QString::number(index + 1);
  p.drawText(ToQRect(m.rect), Qt::AlignCenter, text);
}

}  // namespace

QFont FontFor(const LabelFont& font) {
  QFont f;
  if (!font.family.empty()) f.setFamily(QString::fromStdString(font.family));
  // Qt refuses a pixel size of zero or less, so a font without a height gets 11.
  f.setPixelSize(font.pixelHeight > 0 ? font.pixelHeight : 11);
  f.setBold(font.bold);
  return f;
}

QPainterPath CurvePath(const GraphScene& scene) { return CurvePath(scene.curve); }

// The control points are shifted by the same half pixel as the end points, which moves the curve
// without changing its shape: a point at (10, 20) is drawn through (10.5, 20.5). Without segments
// the path stays empty and drawing it paints nothing.
QPainterPath CurvePath(const std::vector<ScenePoint>& points) {
  QPainterPath path;
  const auto segments = CardinalSegments(points, SplineTension);
  if (segments.empty()) return path;
  constexpr double c = 0.5;  // a point names a pixel; draw through its centre
  path.moveTo(segments.front().from.x + c, segments.front().from.y + c);
  for (const BezierSegment& s : segments) {
    path.cubicTo(s.control1.x + c, s.control1.y + c, s.control2.x + c, s.control2.y + c, s.to.x + c,
                 s.to.y + c);
  }
  return path;
}

namespace {

QRect ImageRect(const GraphScene& scene) {
  return QRect(0, 0, scene.ImageWidth(), scene.ImageHeight());
}

QRect PanelRect(const GraphScene& scene) {
  return QRect(0, 0, scene.advPanel.width, scene.advPanel.height);
}

// Image1's background and grid, its top-left corner at the painter's origin.
void PaintImageGrid(QPainter& p, const GraphScene& scene) {
  p.fillRect(ImageRect(scene), ToQColor(scene.background));
  p.setRenderHint(QPainter::Antialiasing, false);
  for (const GridLine& l : scene.lines) {
    p.setPen(QPen(ToQColor(l.colour), 0));  // cosmetic, one pixel
    p.drawLine(QPoint(l.from.x, l.from.y), QPoint(l.to.x, l.to.y));
  }
}

// The summed curve, and over it an import preview's curves.
void PaintCurve(QPainter& p, const GraphScene& scene) {
  // With no summed curve the import preview isn't painted either, as it is drawn from the end of
  // this function.
  if (scene.curve.empty()) return;
  p.setRenderHint(QPainter::Antialiasing, true);
  QPen pen(ToQColor(CurveColour), CurvePenWidth);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  p.drawPath(CurvePath(scene));
  PaintImportPreview(p, scene);
}

// The panel's background and axis labels, at the painter's origin.
void PaintPanelBack(QPainter& p, const GraphScene& scene) {
  p.fillRect(PanelRect(scene), ToQColor(scene.panelColour));
  p.setRenderHint(QPainter::TextAntialiasing, true);
  for (const SceneLabel& l : scene.axisLabels) PaintLabel(p, l);
}

void PaintPanelBorder(QPainter& p, const GraphScene& scene) {
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QPen(PanelBorder, 0));
  p.setBrush(Qt::NoBrush);
  // A one-pixel outline covers one column and one row more than the rectangle's size. Taking one
  // off keeps it inside the clip: a panel 200 wide gets its right edge in column 199, not 200.
  p.drawRect(PanelRect(scene).adjusted(0, 0, -1, -1));
}

// Translates and clips the painter to DisEQPanel.
void EnterDisPanel(QPainter& p, const GraphScene& scene) {
  p.translate(scene.disPanel.left, scene.disPanel.top);
  // The clip is given in the shifted coordinates, so the translation must come first. Intersecting
  // keeps the panel's clip in force too.
  p.setClipRect(QRect(0, 0, scene.disPanel.width, scene.disPanel.height), Qt::IntersectClip);
}

// What moves on DisEQPanel: the curve (clipped to Image1), the markers and the info labels.
void PaintPanelFront(QPainter& p, const GraphScene& scene) {
  p.save();
  p.setClipRect(ImageRect(scene), Qt::IntersectClip);
  PaintCurve(p, scene);
  p.restore();
  // The clip to Image1 has been lifted by now, so a marker near the edge shows whole. Where
  // markers overlap, the one with the higher index lies on top.
  for (int i = 0; i < MarkerCount; ++i)
    PaintMarker(p, scene.markers[static_cast<std::size_t>(i)], i);
  PaintLabel(p, scene.info);
  PaintLabel(p, scene.passLabel);
}

QImage NewImage(QSize size, qreal pixelRatio) {
  // The image holds device pixels but is painted in logical ones once its ratio is set: 400 by 300
  // at ratio 2 has 800 by 600 pixels and still draws as 400 by 300.
  QImage image(size * pixelRatio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(pixelRatio);
  image.fill(Qt::transparent);
  return image;
}

qreal PixelRatioOf(const QPainter& p) {
  const QPaintDevice* d = p.device();
  return d ? d->devicePixelRatioF() : 1.0;
}

}  // namespace

void PaintImage(QPainter& p, const GraphScene& scene) {
  p.save();
  p.setClipRect(ImageRect(scene));
  PaintImageGrid(p, scene);
  PaintCurve(p, scene);
  p.restore();
}

void PaintGraph(QPainter& p, const GraphScene& scene) {
  p.save();
  p.setClipRect(PanelRect(scene));
  PaintPanelBack(p, scene);
  p.save();
  EnterDisPanel(p, scene);
  p.save();
  p.setClipRect(ImageRect(scene), Qt::IntersectClip);
  PaintImageGrid(p, scene);
  p.restore();
  PaintPanelFront(p, scene);
  p.restore();
  PaintPanelBorder(p, scene);
  p.restore();
}

QImage RenderGraph(const GraphScene& scene) {
  QImage image = NewImage(PanelRect(scene).size(), 1);
  QPainter p(&image);
  PaintGraph(p, scene);
  // The painter must let go of the image before it is returned.
  p.end();
  return image;
}

// Returns the stored image when its key equals the one built from this scene, and otherwise paints
// it anew. The key has to hold whatever scene data the layer's painting reads: a field read by
// PaintPanelBack or PaintImageGrid but left out here would leave an outdated picture on screen.
// Panel fields stay at their defaults for Image1's layer, so a change of axis labels doesn't
// repaint it. The reference points into the layer and shows new content after the next repaint.
const QImage& GraphPainter::LayerFor(Layer& layer, const GraphScene& scene, bool withPanel,
                                     qreal pixelRatio) {
  // Image1's layer shows only its background and grid.
  LayerKey key;
  key.disPanel = scene.disPanel;
  key.background = scene.background;
  key.lines = scene.lines;
  key.pixelRatio = pixelRatio;
  key.withPanel = withPanel;
  if (withPanel) {
    key.advPanel = scene.advPanel;
    key.panelColour = scene.panelColour;
    key.axisLabels = scene.axisLabels;
  }
  // The valid flag covers the first call, when the layer has a default key but no image.
  if (layer.valid && layer.key == key) return layer.image;
  ++layerPaints_;
  layer.image = NewImage(withPanel ? PanelRect(scene).size() : ImageRect(scene).size(), pixelRatio);
  QPainter p(&layer.image);
  if (withPanel) {
    p.setClipRect(PanelRect(scene));
    PaintPanelBack(p, scene);
    EnterDisPanel(p, scene);
  }
  // For the panel layer this narrows the clip set by EnterDisPanel; for Image1's layer it is the
  // first clip.
  p.setClipRect(ImageRect(scene), Qt::IntersectClip);
  PaintImageGrid(p, scene);
  p.end();
  layer.key = std::move(key);
  layer.valid = true;
  return layer.image;
}

void GraphPainter::PaintImage(QPainter& p, const GraphScene& scene) {
  // The target's pixel ratio is part of the key, so painting on a screen with another ratio renews
  // the layer rather than scaling it.
  const QImage& back = LayerFor(imageLayer_, scene, false, PixelRatioOf(p));
  p.save();
  p.setClipRect(ImageRect(scene));
  p.drawImage(QPoint(0, 0), back);
  PaintCurve(p, scene);
  p.restore();
}

void GraphPainter::PaintGraph(QPainter& p, const GraphScene& scene) {
  const QImage& back = LayerFor(panelLayer_, scene, true, PixelRatioOf(p));
  p.save();
  p.setClipRect(PanelRect(scene));
  p.drawImage(QPoint(0, 0), back);
  p.save();
  EnterDisPanel(p, scene);
  PaintPanelFront(p, scene);
  p.restore();
  // The border is painted on each call, after the front, so a marker or label reaching the panel's
  // edge can't cover it.
  PaintPanelBorder(p, scene);
  p.restore();
}

QImage GraphPainter::RenderGraph(const GraphScene& scene) {
  QImage image = NewImage(PanelRect(scene).size(), 1);
  QPainter p(&image);
  // This is the member function, so it shares panelLayer_ with on-screen painting. The image has
  // ratio 1; taking turns with a target of ratio 2 repaints the layer each time.
  PaintGraph(p, scene);
  p.end();
  return image;
}

// The width is that of the longest line and the height is the line count times the font's height:
// three lines of 14 pixels give 42. It splits the text with LinesOf, as PaintLabel does, so
// measured and painted lines agree.
LabelSize QtLabelMetrics::InfoLabelSize(const std::string& text) const {
  const QFontMetrics fm(FontFor(InfoLabelFont()));
  int width = 0;
  const QStringList lines = LinesOf(text);
  for (const QString& line : lines) width = std::max(width, fm.horizontalAdvance(line));
  return {width, fm.height() * static_cast<int>(lines.size())};
}

}  // namespace qv
