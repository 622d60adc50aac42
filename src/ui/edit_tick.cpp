/*
 * Runs the window's periodic edit work: first the marker positions a drag has left pending go
 * through the value formatter, then the band of the last edit is redrawn. Both steps compare
 * against what was handled last, so an idle tick touches neither controls nor graph.
 */
#include "ui/edit_tick.h"

#include "ui/main_window.h"
#include "ui/value_display.h"

namespace qv {

namespace {

constexpr int NoEqField = 255;

// Timer1 is off for the duration of a scope.
class TimerPause {
 public:
  explicit TimerPause(TimerControl& t) : t_(t) { t_.SetRunning(false); }
  // Starts the timer whether or not it ran before, so a scope belongs only inside a tick.
  ~TimerPause() { t_.SetRunning(true); }
  TimerPause(const TimerPause&) = delete;
  TimerPause& operator=(const TimerPause&) = delete;

 private:
  TimerControl& t_;
};

}  // namespace

void EditTick::Attach() {
  w_.Get<TimerControl>("Timer1").OnTimer = [this](TimerControl&) { Tick(); };
}

void EditTick::Tick() {
  ApplyDrag();
  RedrawLastChange();
}

void EditTick::ApplyDrag() {
  MarkerDragState& d = w_.eqEdit.drag;
  // Pressing a marker sets pending and applied equal, so an axis the drag leaves alone stays equal
  // and is not sent.
  const bool freq = d.PendingFreqPos != d.AppliedFreqPos;
  const bool gain = d.PendingGainPos != d.AppliedGainPos;
  if (!freq && !gain) return;

  const int m = d.PendingMarker;
  const MarkerControls& controls = w_.graph.Controls();
  auto control = [&](const auto& table) -> Control* {
    if (m < 0 || m >= static_cast<int>(table.size())) return nullptr;
    const ParamCode code = table[static_cast<std::size_t>(m)];
    return code == NoControl ? nullptr : w_.map.Primary(code);
  };
  Control* freqControl = control(controls.frequency);
  Control* gainControl = control(controls.gain);

  TimerPause pause(w_.Get<TimerControl>("Timer1"));
  if (freq) {
    const float fp = d.PendingFreqPos;
    if (freqControl) FormatValue(w_.values, *freqControl, StepNone, UserOrigin, fp);
    // Recorded even without a control, so the same position is not tried again on the next tick.
    d.AppliedFreqPos = fp;
  }
  if (gain) {
    const float gp = d.PendingGainPos;
    d.AppliedGainPos = gp;
    if (gainControl) FormatValue(w_.values, *gainControl, StepNone, UserOrigin, gp);
  }
}

void EditTick::RedrawLastChange() {
  const ValueContext& v = w_.values;
  if (v.LastEditCode == w_.DrawnEditCode && v.LastEditValue == w_.DrawnEditValue) return;
  TimerPause pause(w_.Get<TimerControl>("Timer1"));
  w_.DrawnEditCode = v.LastEditCode;
  w_.DrawnEditValue = v.LastEditValue;
  const int located = LocateEqField(w_.DrawnEditCode);
  // The quotient is the band: 769 gives 3.
  if (located != NoEqField && (w_.CurrentPage == 0 || w_.CurrentPage == 1))
    w_.DrawEq(located / 256, ChannelOf(w_.DrawnEditCode));
}

}  // namespace qv
