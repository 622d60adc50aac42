#pragma once
// The selection and drag state of the interactive EQ editing, shared with the window's 20 ms edit
// tick. The marker handlers record where a dragged marker has got to in the pending positions;
// the tick compares them with the applied positions, formats and sends at most one frequency and
// one gain change per tick and writes the applied positions back. One state per window.
#include <array>

#include "model/param_codes.h"

namespace qv {

// SelectedMarker when the pressed control was not a marker image.
inline constexpr int NoMarkerSelected = -1;

struct MarkerDragState {
  // Mouse position in the pressed marker's own pixels at the press; during a Q drag the position
  // of the last Q step (in the coordinates of the control that reported it).
  int DragStartX = 0;
  int DragStartY = 0;
  // Index 0..16 of the marker last pressed (EP1..EP15, HPF, LPF), or NoMarkerSelected.
  int SelectedMarker = 0;
  // A marker is held and the mouse moves drag it.
  bool MarkerDragging = false;
  // A right press on a band marker is held: horizontal moves step its Q.
  bool QAdjustMode = false;

  // Written by the marker moves, read by the edit tick.
  int PendingMarker = 0;
  float PendingFreqPos = 0;  // Hz
  float PendingGainPos = 0;  // gain position 0..210
  // Read and written by the edit tick: the positions it last applied.
  float AppliedFreqPos = 0;
  float AppliedGainPos = 0;
};

struct EqEditState {
  // Set whenever an edit is selected through SelectEdit; cleared by the band bypass boxes. The
  // mouse wheel steps the current edit only while it is set.
  bool BandEditSelected = false;
  MarkerDragState drag;
  // The whole-EQ bypass last set through the bypass button, per channel; decides "EQ PASS".
  std::array<int, ChannelCount> EqBypassFlags{};
};

}  // namespace qv
