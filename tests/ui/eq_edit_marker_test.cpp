// The graph markers on the real window: what a press selects, where a left drag takes a marker
// and the positions it leaves for the edit tick (clamped to 20..20000 Hz and -30..+12 dB), the
// 3-pixel Q steps of a right drag, on the marker and over the surfaces, and the releases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "eq/rounding.h"
#include "eq_edit_fixture.h"

namespace qv::test {
namespace {

// Adds helpers that convert between a marker's corner, which the control reports, and its centre,
// which the graph maps to hertz and decibels. Nothing here moves the clock unless a test advances
// it, so a drag's pending positions can be read before the edit tick uses them.
class EqMarkerTest : public EqEditTest {
 protected:
  // Markers are numbered from 0, so marker 2 belongs to the edits whose names end in 3; MarkerHpf
  // and MarkerLpf index the same name table.
  Control& Marker(int i) { return Get(std::string(MarkerNames[static_cast<std::size_t>(i)])); }
  // The marker's centre in DisEQPanel pixels.
  static int CentreX(const Control& m) { return m.Left() + m.Height() / 2; }
  // Half the height serves for both axes, which treats a marker as a square.
  static int CentreY(const Control& m) { return m.Top() + m.Height() / 2; }
  // Presses the marker at its centre.
  Control& Press(int i, MouseButton b) {
    // Mouse positions on a marker are in its own pixels. Grabbing the exact centre makes a later
    // MoveOver to CentreX(m) + 40 shift the marker by exactly 40.
    Control& m = Marker(i);
    m.UserMouseDown(b, m.Height() / 2, m.Height() / 2);
    return m;
  }
  int GainPosAt(double y) const {
    // Clamping comes before the conversion, so the result stays within 0..210: -30 dB gives 0, 0
    // dB gives 150 and 12 dB gives 210, five positions to a decibel.
    const double db = std::clamp(window.graph.YToDb(y), -30.0, 12.0);
    return RoundToInt((db + 30) * 5);
  }
  // Unlike GainPosAt this does not clamp, so it suits only centres inside the plot; the tests give
  // 20 and 20000 Hz outright for the ends.
  float FreqAt(double x) const { return static_cast<float>(RoundEven(window.graph.XToFreq(x))); }
};

// One press and release on the same spot. The selection is given twice because a right press holds
// the Q edit only until the release.
struct PressCase {
  int marker;
  MouseButton button;
  const char* selectedAtPress;  // CurrentEdit after the press
  const char* selectedAfter;    // CurrentEdit after the release
  // Whether MarkerDragging is set between the press and the release.
  bool dragging;
};

// A right press on band 3 goes from MusQEdit3 to MusGainEdit3 on release, while a left press keeps
// the frequency edit. A middle press sets the drag flag without selecting, and a right press on a
// filter marker does neither.
TEST_F(EqMarkerTest, PressAndReleaseWithoutMovingSelectsAndSendsNothing) {
  const PressCase cases[] = {
      {2, MouseButton::Left, "MusFreEdit3", "MusFreEdit3", true},
      {2, MouseButton::Right, "MusQEdit3", "MusGainEdit3", true},
      {MarkerHpf, MouseButton::Left, "MusHPFreEdit", "MusHPFreEdit", true},
      {MarkerLpf, MouseButton::Left, "MusLPFreEdit", "MusLPFreEdit", true},
      {MarkerHpf, MouseButton::Right, "MusFreEdit1", "MusFreEdit1", false},
      {4, MouseButton::Middle, "MusFreEdit1", "MusFreEdit1", true},
  };
  for (const PressCase& c : cases) {
    SCOPED_TRACE(c.marker * 10 + static_cast<int>(c.button));
    // Every case starts from the same edit, so MusFreEdit1 in the table means that the press left
    // the selection alone.
    Get<Edit>("MusFreEdit1").UserClick();
    Control& m = Press(c.marker, c.button);
    EXPECT_EQ(CurrentEdit().Name(), c.selectedAtPress);
    // The marker is recorded and the cursor changes even for the right press on a filter, where no
    // drag begins.
    EXPECT_EQ(Drag().SelectedMarker, c.marker);
    EXPECT_EQ(Drag().MarkerDragging, c.dragging);
    EXPECT_EQ(m.Cursor(), CursorShape::Cross);
    m.UserMouseUp(c.button, m.Height() / 2, m.Height() / 2);
    EXPECT_EQ(CurrentEdit().Name(), c.selectedAfter);
    EXPECT_FALSE(Drag().MarkerDragging);
    EXPECT_FALSE(Drag().QAdjustMode);
    EXPECT_EQ(m.Cursor(), CursorShape::Default);
    EXPECT_TRUE(SentFrames().empty());
  }
}

// Pressing a marker moves the selection, so it has to commit pending text just as a click on
// another edit does. No Enter is typed here.
TEST_F(EqMarkerTest, PressingAMarkerCommitsTextTypedIntoTheEditItLeaves) {
  Edit& first = Get<Edit>("MusFreEdit1");
  first.UserSetText("");
  Type(first, "500");
  // The single frame expected below is the typed 500 for band 1; the press on band 3 adds none of
  // its own.
  Press(2, MouseButton::Left);
  EXPECT_EQ(first.Text(), "500Hz");
  EXPECT_EQ(SentFrames(), (Sent{{Band(0, 1), 500}}));
  EXPECT_EQ(CurrentEdit().Name(), "MusFreEdit3");
}

// The same two markers serve every channel, so the edit they select must follow the current EQ
// channel. The second press comes without a release of the first and still takes over the
// selection.
TEST_F(EqMarkerTest, LeftPressOnAFilterMarkerOfTheEffectPageSelectsTheEffectFilterEdit) {
  Select("EffPageBtn");
  ASSERT_EQ(model.CurrentEqChannel, ChEcho);
  Press(MarkerHpf, MouseButton::Left);
  EXPECT_EQ(CurrentEdit().Name(), "EchoHPFreEdit");
  Press(MarkerLpf, MouseButton::Left);
  EXPECT_EQ(CurrentEdit().Name(), "EchoLPFreEdit");
}

// With WindowShown off, both the press and the move must be ignored: the selection stays on the
// edit that was current at the start and the pending frequency keeps its initial 0.
TEST_F(EqMarkerTest, MarkersAreInertUntilTheWindowHasBeenShown) {
  window.WindowShown = false;
  Control& m = Marker(1);
  const int left = m.Left(), top = m.Top();
  Press(1, MouseButton::Left);
  MoveOver(m, LeftHeld, CentreX(m) + 40, CentreY(m) + 30);
  EXPECT_EQ(CurrentEdit().Name(), "MusFreEdit1");
  EXPECT_EQ(m.Left(), left);
  EXPECT_EQ(m.Top(), top);
  EXPECT_EQ(Drag().PendingFreqPos, 0.0f);
}

// Checks the first half of a drag: the control and the drawn marker move at once, while the new
// values only wait in the drag state.
TEST_F(EqMarkerTest, LeftDragMovesTheMarkerAndOnlyRecordsThePositions) {
  Control& m = Marker(1);
  const int m2 = m.Height() / 2;
  Press(1, MouseButton::Left);
  // The targets are worked out before the move, because Left and Top change with it.
  const int left = m.Left() + 40, top = m.Top() - 25;
  MoveOver(m, LeftHeld, CentreX(m) + 40, CentreY(m) - 25);
  EXPECT_EQ(m.Left(), left);
  EXPECT_EQ(m.Top(), top);
  const SceneRect& drawn = window.graph.Scene().markers[1].rect;
  EXPECT_EQ(drawn.left, left) << "the graph's marker follows";
  EXPECT_EQ(drawn.top, top);
  EXPECT_EQ(Drag().PendingMarker, 1);
  // The pending values come from the marker's new centre, not from its corner, hence the added
  // half height.
  EXPECT_EQ(Drag().PendingFreqPos, FreqAt(left + m2));
  EXPECT_EQ(Drag().PendingGainPos, GainPosAt(top + m2));
  EXPECT_TRUE(SentFrames().empty()) << "the edit tick applies the drag";

  // A second move continues from the marker's new place: the grab point stays inside it.
  MoveOver(m, LeftHeld, CentreX(m) + 5, CentreY(m));
  // Only the 5 pixels of the second move are added. Since the marker has moved under the mouse,
  // its own pixel coordinates must be related to the grab point again at each move.
  EXPECT_EQ(m.Left(), left + 5);
  EXPECT_EQ(m.Top(), top);

  // Moves that reach another marker (the mouse not captured) leave it and the drag alone.
  Control& other = Marker(3);
  const int otherLeft = other.Left();
  const float pending = Drag().PendingFreqPos;
  // The left button is reported as held here too, so it is the pressed marker, not the button,
  // that decides what may move.
  MoveOver(other, LeftHeld, CentreX(other) + 20, CentreY(other));
  EXPECT_EQ(other.Left(), otherLeft);
  EXPECT_EQ(Drag().PendingMarker, 1);
  EXPECT_EQ(Drag().PendingFreqPos, pending);
}

// Lies outside every coordinate in the table below (-80..1077), so it cannot be mistaken for a
// real place.
constexpr int Here = -1000;  // the marker's own centre; the mouse's place

// One drag past an edge of the plot. The two pending fields use different markers for "from the
// centre": 0 is free for the frequency, which starts at 20, but 0 is a real gain position, so the
// gain uses -1.
struct ClampCase {
  const char* what;
  int toX, toY;          // DisEQPanel pixels the mouse goes to
  int centreX, centreY;  // where the marker's centre ends
  float freq;            // pending frequency (0: from the centre)
  int gainPos;           // pending gain position (-1: from the centre)
};

// The centre is held to x 96..1053 for 20..20000 Hz and y 0..240 for +12..-30 dB. In the corner
// case the mouse goes to (0, -80), the centre stops at (96, 0), and 20 Hz and position 210 are
// pending.
TEST_F(EqMarkerTest, DragsAreHeldInsideTheGraphRange) {
  const ClampCase cases[] = {
      {"left of 20 Hz", 0, Here, 96, Here, 20.0f, -1},
      {"right of 20 kHz", 1077, Here, 1053, Here, 20000.0f, -1},
      {"above the plot", Here, -80, Here, 0, 0.0f, 210},
      {"below the plot", Here, 400, Here, 240, 0.0f, 0},
      {"top corner", 0, -80, 96, 0, 20.0f, 210},
  };
  for (const ClampCase& c : cases) {
    SCOPED_TRACE(c.what);
    RefreshChannel(window, ChMusic);  // every marker back in its place
    Control& m = Marker(3);
    Press(3, MouseButton::Left);
    const int toX = c.toX == Here ? CentreX(m) : c.toX;
    const int toY = c.toY == Here ? CentreY(m) : c.toY;
    MoveOver(m, LeftHeld, toX, toY);
    // The pending positions are read after the release, so they must outlast the drag for the next
    // tick to find them.
    m.UserMouseUp(MouseButton::Left, 9, 9);
    // On an axis the case leaves alone, the centre must end exactly where the mouse went: holding
    // one axis must not disturb the other.
    EXPECT_EQ(CentreX(m), c.centreX == Here ? toX : c.centreX);
    EXPECT_EQ(CentreY(m), c.centreY == Here ? toY : c.centreY);
    EXPECT_EQ(Drag().PendingFreqPos, c.freq > 0 ? c.freq : FreqAt(CentreX(m)));
    EXPECT_EQ(Drag().PendingGainPos, c.gainPos >= 0 ? c.gainPos : GainPosAt(CentreY(m)));
  }
  EXPECT_TRUE(SentFrames().empty());
}

// A filter has a frequency but no gain on the graph, so the 50 pixels downwards are dropped and
// the 60 sideways count.
TEST_F(EqMarkerTest, FilterMarkersMoveOnlySideways) {
  Control& hpf = Marker(MarkerHpf);
  const int top = hpf.Top();
  Press(MarkerHpf, MouseButton::Left);
  MoveOver(hpf, LeftHeld, CentreX(hpf) + 60, CentreY(hpf) + 50);
  EXPECT_EQ(hpf.Top(), top);
  EXPECT_EQ(Drag().PendingMarker, MarkerHpf);
  EXPECT_EQ(Drag().PendingFreqPos, FreqAt(CentreX(hpf)));

  // A right press on a filter neither selects nor drags.
  hpf.UserMouseUp(MouseButton::Left, 12, 12);
  // Taken after the left drag, so it is the place that drag left the marker in.
  const int left = hpf.Left();
  Press(MarkerHpf, MouseButton::Right);
  MoveOver(hpf, RightHeld, CentreX(hpf) + 30, CentreY(hpf));
  EXPECT_EQ(hpf.Left(), left);
  EXPECT_EQ(CurrentEdit().Name(), "MusHPFreEdit");
}

// Net steps and frames are separate because a step up and a step back cancel in the value but are
// both sent.
struct QCase {
  const char* what;
  std::vector<int> moves;  // horizontal mouse moves, each relative to the one before
  int steps;               // net Q table steps (negative: down)
  std::size_t frames;      // Q changes sent
};

// A move of at least 3 pixels from the reference point gives one step, however long it is, and
// puts the reference at the mouse. Shorter moves leave the reference, so 2 and 2 add up to one
// step. With 5 then -4, the reference goes to 5 and the way back is a full step; with -2 it is
// not.
TEST_F(EqMarkerTest, RightDragStepsQEveryThreePixels) {
  const QCase cases[] = {
      {"10 px at once", {10}, 1, 1},
      {"three moves of 3 px", {3, 3, 3}, 3, 3},
      {"2 px", {2}, 0, 0},
      {"2 px twice", {2, 2}, 1, 1},
      {"back 3 px", {-3}, -1, 1},
      {"5 px and 4 px back", {5, -4}, 0, 2},
      {"5 px and 2 px back", {5, -2}, 1, 1},
  };
  for (const QCase& c : cases) {
    SCOPED_TRACE(c.what);
    RefreshChannel(window, ChMusic);
    tcp.sent.clear();
    Control& m = Marker(1);
    const int q = model.Value(Band(1, 3));
    Press(1, MouseButton::Right);
    EXPECT_EQ(CurrentEdit().Name(), "MusQEdit2");
    EXPECT_TRUE(Drag().QAdjustMode);
    const int left = m.Left(), top = m.Top();
    int x = CentreX(m);
    // The moves add up in x, as each dx is relative to the one before. The constant 7 pixels
    // downwards show that height plays no part.
    for (int dx : c.moves) MoveOver(m, RightHeld, x += dx, CentreY(m) + 7);
    EXPECT_EQ(model.Value(Band(1, 3)), q + c.steps);
    EXPECT_EQ(SentFrames().size(), c.frames);
    EXPECT_EQ(m.Left(), left) << "the marker itself stays";
    EXPECT_EQ(m.Top(), top);
    m.UserMouseUp(MouseButton::Right, 9, 9);
  }
}

// The image and the label receive the mouse in their own pixels, so both must convert to panel
// pixels to continue from the marker's reference point.
TEST_F(EqMarkerTest, RightDragContinuesOverTheImageAndTheInfoLabel) {
  for (const char* surface : {"Image1", "EQlabel"}) {
    SCOPED_TRACE(surface);
    RefreshChannel(window, ChMusic);
    Control& m = Marker(5);
    Control& over = Get(surface);
    const int q = model.Value(Band(5, 3));
    Press(5, MouseButton::Right);
    // The mouse leaves the marker 4 px to the left of the press point, then goes 3 px right.
    const int pressX = CentreX(m);
    // Four pixels left of the press is one step down and makes this point the new reference.
    over.UserMouseMove(RightHeld, pressX - 4 - over.Left(), 5);
    EXPECT_EQ(model.Value(Band(5, 3)), q - 1);
    // The surface takes over from the marker: dragging ends, but the pending marker and the Q mode
    // remain, so the next move still steps band 6.
    EXPECT_FALSE(Drag().MarkerDragging);
    EXPECT_EQ(Drag().PendingMarker, 5);
    // Three pixels right of the new reference, which is one step up and back to the starting
    // value, although the mouse is still left of the press point.
    over.UserMouseMove(RightHeld, pressX - 1 - over.Left(), 5);
    EXPECT_EQ(model.Value(Band(5, 3)), q);
    over.UserMouseMove({}, pressX + 20 - over.Left(), 5);
    EXPECT_EQ(model.Value(Band(5, 3)), q) << "no right button, no step";
    if (over.Name() == "Image1") {
      EXPECT_EQ(over.Cursor(), CursorShape::Cross);
    }
    Get("Image1").UserMouseUp(MouseButton::Right, 100, 100);
    EXPECT_FALSE(Drag().QAdjustMode);
    // A release over the image keeps the Q edit selected, whereas one on the marker itself selects
    // the gain edit.
    EXPECT_EQ(CurrentEdit().Name(), "MusQEdit6");
    EXPECT_EQ(Get("Image1").Cursor(), CursorShape::Default);
    EXPECT_EQ(m.Cursor(), CursorShape::Default);
  }
}

// The drag is a left one each time, yet the releases use all three buttons: whichever button is
// reported, the drag ends.
TEST_F(EqMarkerTest, ReleasesAroundTheGraphEndTheDrag) {
  struct {
    const char* over;
    MouseButton button;
  } const releases[] = {{"EQAdvPanel", MouseButton::Middle},
                        {"EQlabel", MouseButton::Left},
                        {"EQPassLabel", MouseButton::Right},
                        {"Image1", MouseButton::Left}};
  for (const auto& r : releases) {
    SCOPED_TRACE(r.over);
    RefreshChannel(window, ChMusic);
    Get("EQPassLabel").SetVisible(true);
    Control& m = Marker(2);
    const int left = m.Left();
    Press(2, MouseButton::Left);
    Get(r.over).UserMouseUp(r.button, 3, 3);
    EXPECT_FALSE(Drag().MarkerDragging);
    EXPECT_EQ(m.Cursor(), CursorShape::Default);
    MoveOver(m, {}, CentreX(m) + 30, CentreY(m));
    EXPECT_EQ(m.Left(), left) << "moves after the release drag nothing";
  }
}

// However a drag ends (released over a control without EQ handlers, off every control, or never
// seen at all), merely moving the mouse over a marker afterwards changes nothing.
TEST_F(EqMarkerTest, AnyReleaseEndsTheDragAndHoveringEditsNothing) {
  // releasedOver has three meanings: a name sends the release to that control, a null pointer to
  // the form, and an empty string sends none.
  struct Case {
    const char* what;
    MouseButton button;
    const char* releasedOver;  // nullptr: off every control; "" no release seen
  };
  const Case cases[] = {
      {"right drag released over the link label", MouseButton::Right, "LinkLabel"},
      {"right drag released outside the window", MouseButton::Right, nullptr},
      {"middle drag released over the image", MouseButton::Middle, "Image1"},
      {"middle drag released outside the window", MouseButton::Middle, nullptr},
      {"left drag released over the channel label", MouseButton::Left, "CurChnLabel"},
      {"right drag whose release was lost", MouseButton::Right, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RefreshChannel(window, ChMusic);
    // Time passes before the list is cleared, so anything the ticks send after the refresh is not
    // counted against the hover.
    clock.Advance(40);
    tcp.sent.clear();
    Control& m = Press(3, c.button);
    if (!c.releasedOver) {
      form.UserMouseRelease(c.button);
    } else if (*c.releasedOver) {
      Get(c.releasedOver).UserMouseUp(c.button, 2, 2);
    }
    const auto values = model.ChannelValues;
    const int left = m.Left(), top = m.Top();
    // The centre is read afresh each time, so a marker that wrongly followed the mouse would creep
    // further with every step.
    for (int step = 1; step <= 4; ++step) MoveOver(m, {}, CentreX(m) + 8, CentreY(m) + 6);
    Get("Image1").UserMouseMove({}, 300, 100);
    clock.Advance(60);  // edit ticks: nothing pending to apply
    // When the release was lost the flags are left unchecked; what counts there is that moves
    // without a held button edit nothing.
    if (!c.releasedOver || *c.releasedOver) {
      EXPECT_FALSE(Drag().MarkerDragging);
      EXPECT_FALSE(Drag().QAdjustMode);
    }
    EXPECT_EQ(m.Left(), left);
    EXPECT_EQ(m.Top(), top);
    EXPECT_EQ(model.ChannelValues, values);
    EXPECT_TRUE(SentFrames().empty());
  }
}

TEST_F(EqMarkerTest, RightPressWithADisabledQEditStepsTheCurrentEdit) {
  Get<Edit>("MusGainEdit2").UserClick();
  Get("MusQEdit2").SetEnabled(false);
  const int gain = model.Value(Band(1, 2));
  Control& m = Press(1, MouseButton::Right);
  EXPECT_TRUE(Drag().QAdjustMode);
  EXPECT_EQ(CurrentEdit().Name(), "MusGainEdit2");
  MoveOver(m, RightHeld, CentreX(m) + 3, CentreY(m));
  EXPECT_EQ(model.Value(Band(1, 2)), gain + 1);
}

}  // namespace
}  // namespace qv::test
