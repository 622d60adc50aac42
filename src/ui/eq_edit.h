#pragma once
// Interactive EQ editing: the handlers behind the band and filter edits (click, leaving, arrow
// keys, typed characters), the mouse wheel, the common EQ track bars, the graph markers (left
// drag moves frequency and gain, right drag steps Q), the moves and releases over the graph
// surfaces, and the EQ bypass and reset buttons. The marker moves only record the dragged
// positions in the shared drag state; the window's edit tick applies them.
#include <optional>
#include <string>

#include "eq/eq_graph.h"
#include "platform/controls.h"
#include "platform/controls_button.h"
#include "platform/controls_choice.h"
#include "platform/controls_text.h"
#include "ui/eq_edit_state.h"
#include "ui/value_context.h"

namespace qv {

// What the EQ editing reads from, and sets on, the window beyond the value context.
class EqEditWindow {
 public:
  virtual ~EqEditWindow() = default;
  // The page shown (0 EQ page, 1 effect page, 2..4 the others).
  virtual int CurrentPage() const = 0;
  // The first showing of the window has completed; the markers stay inert until then.
  virtual bool WindowShown() const = 0;
  virtual int UiLanguage() const = 0;         // 1 Chinese, other values English
  virtual bool NonChineseLocale() const = 0;  // questions are asked only then
  // The link's NoSend flag: while set, SendParam ignores every call.
  virtual bool NoSend() const = 0;
  virtual void SetNoSend(bool on) = 0;
};

// Key codes and characters the edits react to.
inline constexpr int KeyLeft = 37;
inline constexpr int KeyUp = 38;
inline constexpr int KeyRight = 39;
inline constexpr int KeyDown = 40;
inline constexpr char32_t CharBackspace = 8;
inline constexpr char32_t CharEnter = 13;

// A right drag steps Q once per this many pixels.
inline constexpr int QStepPixels = 3;
// Where a marker drag is held.
inline constexpr double DragFreqMin = 20;
inline constexpr double DragFreqMax = 20000;
inline constexpr double DragDbMin = -30;
inline constexpr double DragDbMax = 12;

// The manual/automatic word (ChMusic index 3): 0 automatic, in which the device owns the music EQ.
inline constexpr ParamCode ManualModeCode = ChMusic * 256 + 3;

class EqEditor {
 public:
  EqEditor(ValueContext& ctx, EqGraph& graph, EqEditWindow& window, EqEditState& state);
  EqEditor(const EqEditor&) = delete;
  EqEditor& operator=(const EqEditor&) = delete;

  // Installs the handlers on the form's controls (the 110 edits, the window's wheel, the six
  // common bars, the 17 markers, Image1, EQlabel, EQPassLabel, EQAdvPanel and the three EQ
  // buttons). Controls the form lacks are skipped.
  void Attach();

  // --- edits (eq_edit_entry.cpp) ---
  // Makes the edit bound to edit's code the current one, focuses it and records the band as the
  // last edit (stored, not sent) so that the graph and the common panel follow it.
  void SelectEdit(Control& edit);
  void LeaveEdit(Edit& edit);
  void EditKeyDown(Edit& edit, int& key);
  void EditKeyPress(Edit& edit, char32_t& ch);
  void MouseWheel(int delta, bool& handled);
  void CommonBarChange(TrackBar& bar);

  // --- markers and surfaces (eq_edit_markers.cpp) ---
  // x, y in the sender's own pixels.
  void MarkerDown(Control& marker, MouseButton button, int x, int y);
  void MarkerMove(Control& marker, HeldButtons held, int x, int y);
  void MarkerUp(Control& marker, MouseButton button, int x, int y);
  // Moves over Image1, EQlabel and EQPassLabel.
  void SurfaceMove(Control& sender, HeldButtons held, int x, int y);
  void ImageUp(Control& image, MouseButton button, int x, int y);
  // Releases over EQAdvPanel, EQlabel and EQPassLabel.
  void PanelUp(Control& sender, MouseButton button, int x, int y);

  // --- EQ buttons (eq_edit_buttons.cpp) ---
  // MusEQAllPassBtn / EchoEQAllpassBtn; the channel refresh calls it with NoSend set.
  void BypassClick(BitmapButton& button);
  void ResetClick();

  EqEditState& State() { return state_; }
  const EqEditState& State() const { return state_; }

 private:
  bool MusicLocked() const;
  bool WheelTargetsCurrentEdit() const;
  // The text the edit shows for the value stored at its code; nothing for an edit without kind.
  std::optional<std::string> StoredText(const Edit& edit) const;
  Edit* PrimaryEdit(ParamCode code) const;
  // The primary edit of field of band (0..14) of the current EQ channel.
  Edit* BandFieldEdit(int band, int field) const;
  // One Q step of a right drag from DragStart to x in sender's pixels; true when it stepped.
  bool QStep(const Control& sender, int x, int y);
  // A marker placed at left, top (DisEQPanel pixels), held inside the graph range, and the
  // frequency and gain positions of its centre.
  struct DragPoint {
    int left = 0, top = 0;
    float freqPos = 0, gainPos = 0;
  };
  std::optional<DragPoint> DragPointAt(const Control& marker, int left, int top) const;
  void MoveMarker(Control& marker, int left, int top);
  void EndDrag(bool resetMarkerCursor);
  // A move with no button held drags nothing, whatever release was missed.
  static bool NoButtonHeld(HeldButtons held);

  ValueContext& ctx_;
  EqGraph& graph_;
  EqEditWindow& window_;
  EqEditState& state_;
  // The control in whose pixels DragStart was recorded (a marker, Image1 or a label).
  const Control* dragFrame_ = nullptr;
  // The marker control last pressed, whose cursor a release restores.
  Control* pressedMarker_ = nullptr;
};

}  // namespace qv
