/*
 * Draws a progress bar as whole segments. The setters store the numbers and ask for a repaint, and
 * painting works out afresh how many segments fit and are lit.
 */
#include "native/view_meter.h"

#include <QPainter>
#include <algorithm>

namespace qv {

const QColor SegmentedMeter::Track(192, 192, 192);
const QColor SegmentedMeter::Segment(0, 230, 0);

SegmentedMeter::SegmentedMeter(QWidget* parent) : QWidget(parent) {
  // Qt then skips clearing the background, so paintEvent must fill the whole widget itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void SegmentedMeter::SetRange(int min, int max) {
  min_ = min;
  // A maximum below the minimum becomes an empty range, which lights nothing.
  max_ = std::max(min, max);
  update();
}

void SegmentedMeter::SetValue(int value) {
  if (value == value_) return;
  value_ = value;
  update();
}

int SegmentedMeter::SegmentCount() const {
  const int track = width() - 2 * Inset;
  if (track < SegmentWidth) return 0;
  // The last segment needs no gap after it: at width 100 the track is 96, and 98 / 10 gives 9.
  return (track + SegmentGap) / (SegmentWidth + SegmentGap);
}

int SegmentedMeter::LitSegments() const {
  const int count = SegmentCount();
  if (max_ <= min_ || value_ <= min_) return 0;
  if (value_ >= max_) return count;
  // A segment lights once the value reaches its start, so any progress shows at least one.
  const long long done = static_cast<long long>(value_ - min_) * count;
  const long long span = max_ - min_;
  // Rounds up: with 9 segments over 0 to 100, value 1 lights 1 and value 50 lights 5.
  return static_cast<int>(std::min<long long>(count, (done + span - 1) / span));
}

void SegmentedMeter::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect all = rect();
  p.fillRect(all, Track);
  // Sunken frame: dark on the top and left, light on the bottom and right.
  p.setPen(QColor(128, 128, 128));
  p.drawLine(all.topLeft(), all.topRight());
  p.drawLine(all.topLeft(), all.bottomLeft());
  p.setPen(QColor(255, 255, 255));
  p.drawLine(all.bottomLeft(), all.bottomRight());
  p.drawLine(all.topRight(), all.bottomRight());

  const int lit = LitSegments();
  const int h = all.height() - 2 * Inset;
  for (int i = 0; i < lit; ++i) {
    const QRect seg(Inset + i * (SegmentWidth + SegmentGap), Inset, SegmentWidth, h);
    p.fillRect(seg, Segment);
  }
}

}  // namespace qv
