#pragma once
// TForm4, the small always-on-top status window: "Status:" and the link text at the top left, the
// segmented green meter on silver, and the waiting sentence across the bottom, on grey. It renders
// the link's StatusWindowModel: shown (and raised, without moving) each time the model is reported
// visible, hidden when it is not. The first showing centres it on the main window. The user may
// close it; the next busy report shows it again.
#include <QPointer>
#include <memory>

#include "link/status_window.h"

class QLabel;
class QWidget;

namespace qv {

class SegmentedMeter;

class StatusWindowView {
 public:
  static constexpr int ClientWidth = 313;
  static constexpr int ClientHeight = 65;
  static constexpr int MeterWidth = 260;
  static constexpr int MeterHeight = 16;

  // anchor: the main window the status window is centred on when it first shows.
  explicit StatusWindowView(QWidget* anchor = nullptr);
  ~StatusWindowView();
  StatusWindowView(const StatusWindowView&) = delete;
  StatusWindowView& operator=(const StatusWindowView&) = delete;

  void Show(const StatusWindowModel& status);

  QWidget* Window() const { return window_.get(); }
  QLabel* LinkLabel() const { return linkLabel_; }
  QLabel* WaitLabel() const { return waitLabel_; }
  SegmentedMeter* Meter() const { return meter_; }

 private:
  QPointer<QWidget> anchor_;
  std::unique_ptr<QWidget> window_;
  QLabel* linkLabel_ = nullptr;
  QLabel* waitLabel_ = nullptr;
  SegmentedMeter* meter_ = nullptr;
  bool placed_ = false;
};

}  // namespace qv
