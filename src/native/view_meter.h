#pragma once
// The segmented progress meter of the status window and of the forms' progress bars: bright green
// segments on a silver, sunken track. A value above the maximum shows the meter full.
#include <QColor>
#include <QWidget>

namespace qv {

class SegmentedMeter : public QWidget {
 public:
  static constexpr int SegmentWidth = 8;
  static constexpr int SegmentGap = 2;
  static constexpr int Inset = 2;  // border and padding between the frame and the segments
  static const QColor Track;       // silver
  static const QColor Segment;     // bright green

  explicit SegmentedMeter(QWidget* parent = nullptr);

  void SetRange(int min, int max);
  void SetValue(int value);
  int Minimum() const { return min_; }
  int Maximum() const { return max_; }
  int Value() const { return value_; }

  // Segments the track holds at the current width, and how many of them are lit.
  int SegmentCount() const;
  int LitSegments() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int min_ = 0;
  int max_ = 100;
  int value_ = 0;
};

}  // namespace qv
