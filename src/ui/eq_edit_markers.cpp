// The graph markers: press, move and release, and the moves and releases over the surfaces
// around them.
#include <optional>
#include <string>

#include "eq/rounding.h"
#include "ui/eq_edit.h"
#include "ui/value_entry.h"

namespace qv {

namespace {

bool IsBandMarker(int marker) { return marker >= 0 && marker < MarkerHpf; }
bool IsFilterMarker(int marker) { return marker == MarkerHpf || marker == MarkerLpf; }

// The control's top-left corner in the form's client pixels.
ScenePoint FormOrigin(const Control& c) {
  ScenePoint p{};
  for (const Control* at = &c; at; at = at->Parent()) {
    p.x += at->Left();
    p.y += at->Top();
  }
  return p;
}

}  // namespace

Edit* EqEditor::BandFieldEdit(int band, int field) const {
  const int ch = ctx_.model.CurrentEqChannel;
  if (!ValidChannel(ch)) return nullptr;
  const int index = EqStart[static_cast<std::size_t>(ch)] + BandFields * band + field;
  return PrimaryEdit(MakeCode(ch, index));
}

bool EqEditor::QStep(const Control& sender, int x, int y) {
  // DragStart was recorded in the pixels of the control that reported it; measure in the
  // sender's pixels, so that a drag leaving the marker for the image keeps its step point.
  int startX = state_.drag.DragStartX;
  if (dragFrame_ && dragFrame_ != &sender)
    startX += FormOrigin(*dragFrame_).x - FormOrigin(sender).x;
  if (x - startX >= QStepPixels) {
    CommitEntry(ctx_, StepUp);
  } else if (startX - x >= QStepPixels) {
    CommitEntry(ctx_, StepDown);
  } else {
    return false;
  }
  state_.drag.DragStartX = x;
  state_.drag.DragStartY = y;
  dragFrame_ = &sender;
  state_.drag.PendingMarker = state_.drag.SelectedMarker;
  return true;
}

void EqEditor::MarkerDown(Control& marker, MouseButton button, int x, int y) {
  MarkerDragState& d = state_.drag;
  marker.SetCursor(CursorShape::Cross);
  pressedMarker_ = &marker;
  d.DragStartX = x;
  d.DragStartY = y;
  dragFrame_ = &marker;
  d.MarkerDragging = true;
  d.SelectedMarker = marker.Class() == ControlClass::Image ? marker.Tag() : NoMarkerSelected;
  if (d.SelectedMarker < 0 || d.SelectedMarker >= MarkerCount) d.SelectedMarker = NoMarkerSelected;
  if (d.SelectedMarker == NoMarkerSelected || !window_.WindowShown()) return;
  d.QAdjustMode = false;

  const int i = d.SelectedMarker;
  if (button == MouseButton::Left) {
    if (IsFilterMarker(i)) {
      const bool high = i == MarkerHpf;
      const char* name = nullptr;
      if (window_.CurrentPage() == 0) name = high ? "MusHPFreEdit" : "MusLPFreEdit";
      if (window_.CurrentPage() == 1) name = high ? "EchoHPFreEdit" : "EchoLPFreEdit";
      if (name) {
        if (Control* edit = ctx_.form.Find(name)) SelectEdit(*edit);
      }
    } else if (Edit* edit = BandFieldEdit(i, 1)) {
      SelectEdit(*edit);
    }
  } else if (button == MouseButton::Right) {
    if (IsFilterMarker(i)) {
      d.MarkerDragging = false;  // filters have no Q drag
    } else if (Edit* edit = BandFieldEdit(i, 3)) {
      if (edit->Enabled()) SelectEdit(*edit);
      d.QAdjustMode = true;
    }
  }

  if (d.MarkerDragging && !d.QAdjustMode) {
    // The drag starts from where this marker stands: the edit tick compares the dragged
    // positions with this marker's own, not with the last positions another marker reached, so
    // that an axis the drag does not change is never sent and one it changes always is.
    if (const std::optional<DragPoint> p = DragPointAt(marker, marker.Left(), marker.Top())) {
      d.PendingMarker = i;
      d.PendingFreqPos = d.AppliedFreqPos = p->freqPos;
      d.PendingGainPos = d.AppliedGainPos = p->gainPos;
    }
  }
}

void EqEditor::MoveMarker(Control& marker, int left, int top) {
  marker.SetPosition(left, top);
  // The graph's copy of the marker follows, so that painting and the next drawing agree.
  const int i = marker.Tag();
  if (i < 0 || i >= MarkerCount) return;
  SceneRect& r = graph_.Scene().markers[static_cast<std::size_t>(i)].rect;
  r.left = left;
  r.top = top;
}

bool EqEditor::NoButtonHeld(HeldButtons held) { return !held.left && !held.right && !held.middle; }

void EqEditor::MarkerMove(Control& marker, HeldButtons held, int x, int y) {
  MarkerDragState& d = state_.drag;
  if (NoButtonHeld(held)) return;  // hovering drags nothing
  if (!window_.WindowShown() || d.SelectedMarker == NoMarkerSelected) return;
  if (d.QAdjustMode) {
    if (d.SelectedMarker >= MarkerHpf) {
      d.QAdjustMode = false;
      return;
    }
    QStep(marker, x, y);
    return;
  }
  // Only the pressed marker is dragged: a move over another one (the mouse not captured) must
  // not put that marker's place into the pressed band.
  if (!d.MarkerDragging || &marker != pressedMarker_) return;
  const int dx = x - d.DragStartX;
  const int dy = IsFilterMarker(d.SelectedMarker) ? 0 : y - d.DragStartY;
  const std::optional<DragPoint> p = DragPointAt(marker, marker.Left() + dx, marker.Top() + dy);
  if (!p) return;
  MoveMarker(marker, p->left, p->top);
  d.PendingMarker = d.SelectedMarker;
  d.PendingFreqPos = p->freqPos;
  d.PendingGainPos = p->gainPos;
}

std::optional<EqEditor::DragPoint> EqEditor::DragPointAt(const Control& marker, int left,
                                                         int top) const {
  const Control* image = ctx_.form.Find("Image1");
  if (!image) return std::nullopt;
  const int m = marker.Height() / 2;
  // The marker's centre stays inside the image vertically.
  if (top < image->Top() - m) top = image->Top() - m;
  if (top > image->Top() + image->Height() - m) top = image->Top() + image->Height() - m;

  // Image1 pixels of the centre.
  double frequency = RoundEven(graph_.XToFreq(left + m - image->Left()));
  double gain = graph_.YToDb(top + m - image->Top());
  if (frequency < DragFreqMin) {
    frequency = DragFreqMin;
    left = RoundToInt(graph_.FreqToX(DragFreqMin) - m) + image->Left();
  } else if (frequency > DragFreqMax) {
    frequency = DragFreqMax;
    left = RoundToInt(graph_.FreqToX(DragFreqMax) - m) + image->Left();
  }
  if (gain < DragDbMin) {
    gain = DragDbMin;
  } else if (gain > DragDbMax) {
    gain = DragDbMax;
  }
  return DragPoint{left, top, static_cast<float>(ParseEntry(2, frequency)),
                   static_cast<float>(ParseEntry(3, gain))};
}

void EqEditor::EndDrag(bool resetMarkerCursor) {
  state_.drag.MarkerDragging = false;
  state_.drag.QAdjustMode = false;
  if (resetMarkerCursor && pressedMarker_) pressedMarker_->SetCursor(CursorShape::Default);
}

void EqEditor::MarkerUp(Control& marker, MouseButton, int, int) {
  const bool wasQ = state_.drag.QAdjustMode;
  EndDrag(true);
  marker.SetCursor(CursorShape::Default);
  const int i = state_.drag.SelectedMarker;
  if (wasQ && IsBandMarker(i)) {
    if (Edit* gain = BandFieldEdit(i, 2)) SelectEdit(*gain);
  }
}

void EqEditor::SurfaceMove(Control& sender, HeldButtons held, int x, int y) {
  MarkerDragState& d = state_.drag;
  if (NoButtonHeld(held)) return;
  if (!held.right || !d.QAdjustMode || d.SelectedMarker >= MarkerHpf) return;
  if (sender.Class() == ControlClass::Image) sender.SetCursor(CursorShape::Cross);
  if (QStep(sender, x, y)) d.MarkerDragging = false;
}

void EqEditor::ImageUp(Control& image, MouseButton button, int, int) {
  if (button == MouseButton::Right && state_.drag.QAdjustMode) {
    EndDrag(true);
    const int i = state_.drag.SelectedMarker;
    if (IsBandMarker(i)) {
      Edit* q = BandFieldEdit(i, 3);
      if (q && q->Enabled()) SelectEdit(*q);
    }
    image.SetCursor(CursorShape::Default);
  } else {
    EndDrag(true);  // a left release, or any release that ends no Q adjustment
  }
}

void EqEditor::PanelUp(Control&, MouseButton, int, int) { EndDrag(true); }

}  // namespace qv
