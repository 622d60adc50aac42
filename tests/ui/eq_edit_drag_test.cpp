// Marker drags through the window's 20 ms edit tick (running since the page selection) on the
// manual clock: however many moves
// arrive between two ticks, a tick sends at most one frequency and one gain change, only for the
// axes that moved, and its redraw puts the marker on the values sent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eq/rounding.h"
#include "eq_edit_fixture.h"

namespace qv::test {
namespace {

class EqDragTest : public EqEditTest {
 protected:
  Control& Marker(int i) { return Get(std::string(MarkerNames[static_cast<std::size_t>(i)])); }
  static int CentreX(const Control& m) { return m.Left() + m.Height() / 2; }
  static int CentreY(const Control& m) { return m.Top() + m.Height() / 2; }
  Control& Press(int i) {
    Control& m = Marker(i);
    m.UserMouseDown(MouseButton::Left, m.Height() / 2, m.Height() / 2);
    return m;
  }
  // Moves the pressed marker's centre by dx, dy.
  static void MoveBy(Control& m, int dx, int dy) {
    MoveOver(m, LeftHeld, CentreX(m) + dx, CentreY(m) + dy);
  }
  void RunTick() { clock.Advance(EditTickMs); }
  // Where the redraw places a band marker for the values stored.
  int PlacedLeft(int band) const {
    return RoundToInt(window.graph.FreqToX(model.Value(Band(band, 1))) - BandMarkerSize / 2);
  }
  int PlacedTop(int band) const {
    return RoundToInt(window.graph.DbToY(model.Value(Band(band, 2)) / 5.0 - 30) -
                      BandMarkerSize / 2);
  }
};

struct Move {
  int dx, dy;
};
struct TickCase {
  std::vector<Move> moves;  // mouse moves before the tick
  bool freq, gain;          // the changes the tick sends, frequency first
};

TEST_F(EqDragTest, EachTickSendsAtMostOneFrequencyAndOneGainChange) {
  const TickCase ticks[] = {
      {{}, false, false},                          // pressed, not moved
      {{{10, 0}, {10, 0}, {10, 0}}, true, false},  // sideways
      {{{0, -10}, {0, -10}}, false, true},         // upwards
      {{{5, 5}, {5, 5}, {5, 5}, {5, 5}}, true, true},
      {{}, false, false},        // held still
      {{{0, 0}}, false, false},  // a move that goes nowhere
  };
  Control& m = Press(2);
  int n = 0;
  for (const TickCase& t : ticks) {
    SCOPED_TRACE("tick " + std::to_string(++n));
    tcp.sent.clear();
    for (const Move& mv : t.moves) MoveBy(m, mv.dx, mv.dy);
    EXPECT_TRUE(SentFrames().empty()) << "moves send nothing themselves";
    const float freq = Drag().PendingFreqPos;
    const float gain = Drag().PendingGainPos;
    RunTick();
    Sent expected;
    if (t.freq) expected.push_back({Band(2, 1), static_cast<int>(freq)});
    if (t.gain) expected.push_back({Band(2, 2), static_cast<int>(gain)});
    EXPECT_EQ(SentFrames(), expected);
    EXPECT_EQ(m.Left(), PlacedLeft(2)) << "the redraw puts the marker on the values";
    EXPECT_EQ(m.Top(), PlacedTop(2));
  }
  EXPECT_EQ(Get<Edit>("MusFreEdit3").Text(), std::to_string(model.Value(Band(2, 1))) + "Hz");
}

TEST_F(EqDragTest, TheTickAfterTheReleaseAppliesTheLastPosition) {
  Control& m = Press(4);
  MoveBy(m, -30, 20);
  MoveBy(m, -30, 20);
  m.UserMouseUp(MouseButton::Left, 9, 9);
  const Sent expected{{Band(4, 1), static_cast<int>(Drag().PendingFreqPos)},
                      {Band(4, 2), static_cast<int>(Drag().PendingGainPos)}};
  RunTick();
  EXPECT_EQ(SentFrames(), expected);
  tcp.sent.clear();
  RunTick();
  EXPECT_TRUE(SentFrames().empty());
}

TEST_F(EqDragTest, AnEditEmptiedAfterADragGetsTheDraggedValueBack) {
  Control& m = Press(2);
  MoveBy(m, 40, 0);
  m.UserMouseUp(MouseButton::Left, 9, 9);
  RunTick();
  Edit& freq = Get<Edit>("MusFreEdit3");
  const std::string dragged = freq.Text();
  ASSERT_EQ(dragged, std::to_string(model.Value(Band(2, 1))) + "Hz");
  tcp.sent.clear();
  freq.UserSetText("");
  Get<Edit>("MusGainEdit3").UserClick();
  EXPECT_EQ(freq.Text(), dragged);
  EXPECT_TRUE(SentFrames().empty());
}

TEST_F(EqDragTest, ADragPastTheCornerSendsTheRangeEnds) {
  Control& m = Press(3);
  MoveOver(m, LeftHeld, 0, -100);
  RunTick();
  EXPECT_EQ(SentFrames(), (Sent{{Band(3, 1), 20}, {Band(3, 2), 210}}));
  EXPECT_EQ(Get<Edit>("MusFreEdit4").Text(), "20Hz");
  EXPECT_EQ(Get<Edit>("MusGainEdit4").Text(), "12.0dB");
  EXPECT_EQ(CentreX(m), 96);
  EXPECT_EQ(CentreY(m), 0);
}

TEST_F(EqDragTest, AFilterDragSendsOnlyItsFrequency) {
  Control& hpf = Marker(MarkerHpf);
  hpf.UserMouseDown(MouseButton::Left, 12, 12);
  MoveOver(hpf, LeftHeld, CentreX(hpf) + 80, CentreY(hpf) + 40);
  const int freq = static_cast<int>(Drag().PendingFreqPos);
  RunTick();
  EXPECT_EQ(SentFrames(), (Sent{{MakeCode(ChMusic, 17), freq}}));
  EXPECT_EQ(Get<Edit>("MusHPFreEdit").Text(), std::to_string(freq) + ".0Hz");
}

TEST_F(EqDragTest, AMarkerRaisedToTheLevelAnotherReachedStillSendsItsGain) {
  // Two bands at the same level; the first is dragged up and applied.
  Control& first = Press(1);
  MoveBy(first, 0, -20);
  first.UserMouseUp(MouseButton::Left, 9, 9);
  RunTick();
  const int raised = model.Value(Band(1, 2));
  ASSERT_EQ(SentFrames(), (Sent{{Band(1, 2), raised}}));

  // The second goes up by as much: the same gain position, which it has not got yet.
  tcp.sent.clear();
  Control& second = Press(5);
  MoveBy(second, 0, -20);
  RunTick();
  EXPECT_EQ(SentFrames(), (Sent{{Band(5, 2), raised}}));
  EXPECT_EQ(model.Value(Band(5, 2)), raised);
}

}  // namespace
}  // namespace qv::test
