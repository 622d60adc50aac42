// The 20 ms edit tick on the manual clock: marker drags applied at most one frequency and one
// gain change per tick, and the redraw of the last change.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "handlers_fixture.h"

namespace qv::test {
namespace {

// Checks how the edit tick turns a marker's pending position into parameter sends and a redraw.
// The tests either write the drag state directly or move a marker with the mouse, then advance the
// manual clock by one interval and count what the link recorded. A tick compares pending with
// applied positions, sends the axes that differ and marks them applied, so a further tick without
// movement is silent. The last tests set the last edit code and value by hand to exercise the
// redraw alone.
constexpr ParamCode Band1Freq = BandField(ChMusic, 0, 1);
constexpr ParamCode Band1Gain = BandField(ChMusic, 0, 2);

class EditTickTest : public HandlersWindow {
 protected:
  EditTickTest() {
    Show();
    clock.Advance(EditTickMs);  // the selection of the music page is drawn
    // Drops whatever showing the window sent, so the tests count from zero.
    link.sent.clear();
  }
  void Tick() { clock.Advance(EditTickMs); }
  int Sends(ParamCode code) const {
    int n = 0;
    for (const SentParam& s : link.sent) n += s.code == code;
    return n;
  }
  MarkerDragState& Drag() { return window.eqEdit.drag; }
  TimerControl& Timer1() { return Get<TimerControl>("Timer1"); }
};

TEST_F(EditTickTest, RunsFromTheFirstPageSelection) {
  EXPECT_TRUE(Timer1().Running());
  EXPECT_EQ(Timer1().Interval(), 20);
}

struct PendingCase {
  // Also used as the generated test's name, so it must be unique and hold no spaces or
  // punctuation.
  const char* label;
  float freq;  // pending positions; the applied ones start at 1000 Hz and 150
  float gain;
  int freqSends;
  int gainSends;
};

class PendingDrag : public EditTickTest, public ::testing::WithParamInterface<PendingCase> {};

TEST_P(PendingDrag, AppliesWhatChanged) {
  const PendingCase& c = GetParam();
  MarkerDragState& d = Drag();
  // Marker 0 is the first band, the one Band1Freq and Band1Gain address.
  d.PendingMarker = 0;
  d.AppliedFreqPos = 1000;
  d.AppliedGainPos = 150;
  d.PendingFreqPos = c.freq;
  d.PendingGainPos = c.gain;
  Tick();
  EXPECT_EQ(Sends(Band1Freq), c.freqSends);
  EXPECT_EQ(Sends(Band1Gain), c.gainSends);
  // Once applied, the positions match the pending ones; this is what keeps the second tick below
  // from sending again.
  EXPECT_EQ(d.AppliedFreqPos, c.freq);
  EXPECT_EQ(d.AppliedGainPos, c.gain);
  // The model is compared only for an axis that was sent. The applied positions were set by hand,
  // so an unsent axis need not match the stored value.
  if (c.freqSends) {
    EXPECT_EQ(model.Value(Band1Freq), static_cast<int>(c.freq));
  }
  if (c.gainSends) {
    EXPECT_EQ(model.Value(Band1Gain), static_cast<int>(c.gain));
  }

  link.sent.clear();
  Tick();
  EXPECT_TRUE(link.sent.empty());
}

INSTANTIATE_TEST_SUITE_P(Changes, PendingDrag,
                         ::testing::Values(PendingCase{"Both", 2000, 170, 1, 1},
                                           PendingCase{"FrequencyOnly", 500, 150, 1, 0},
                                           PendingCase{"GainOnly", 1000, 40, 0, 1},
                                           PendingCase{"Neither", 1000, 150, 0, 0}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(EditTickTest, SendsWithTheTimerStoppedAndRestartsIt) {
  std::vector<bool> runningAtSend;
  // Samples the timer at the moment of each send, since by the end of the tick it is running
  // again.
  link.onSend = [&](const SentParam&) { runningAtSend.push_back(Timer1().Running()); };
  Drag().PendingMarker = 0;
  // Both axes are moved away from the applied position, so the tick makes two sends and the list
  // below has two entries.
  Drag().PendingFreqPos = Drag().AppliedFreqPos + 300;
  Drag().PendingGainPos = Drag().AppliedGainPos + 10;
  Tick();
  EXPECT_EQ(runningAtSend, (std::vector<bool>{false, false}));
  EXPECT_TRUE(Timer1().Running());
}

TEST_F(EditTickTest, ManyMarkerMovesBetweenTicksSendOneFrequencyAndOneGain) {
  Image& marker = Get<Image>("EP1");
  ASSERT_TRUE(marker.Showing());
  marker.UserMouseDown(MouseButton::Left, 9, 9);
  // Clears anything the press itself sent, leaving only the effect of the moves.
  link.sent.clear();
  for (int step = 1; step <= 6; ++step) marker.UserMouseMove({true, false, false}, 9 + 7, 9 + 5);
  EXPECT_TRUE(link.sent.empty());  // the moves only record the place

  Tick();
  EXPECT_EQ(Sends(Band1Freq), 1);
  EXPECT_EQ(Sends(Band1Gain), 1);
  // The total rules out sends of any other parameter besides the two counted above.
  EXPECT_EQ(link.sent.size(), 2u);
  EXPECT_EQ(model.Value(Band1Freq), static_cast<int>(Drag().PendingFreqPos));

  link.sent.clear();
  // The button is still held here: a drag that has stopped moving sends nothing more.
  Tick();
  EXPECT_TRUE(link.sent.empty());
  marker.UserMouseUp(MouseButton::Left, 9, 9);
}

TEST_F(EditTickTest, RedrawsTheBandOfTheLastChange) {
  const ParamCode band2Freq = BandField(ChMusic, 1, 1);
  // Written straight to the model, so the marker can only move through the tick's redraw.
  model.SetValue(band2Freq, 5000);
  window.values.LastEditCode = band2Freq;
  window.values.LastEditValue = 5000;
  Tick();
  EXPECT_EQ(window.DrawnEditCode, band2Freq);
  EXPECT_EQ(window.DrawnEditValue, 5000);
  const Control& marker = Get("EP2");
  // Left is the marker's edge, so half its height is taken off to put the centre on the frequency.
  EXPECT_EQ(marker.Left(), std::lround(window.graph.FreqToX(5000) - marker.Height() / 2));
}

TEST_F(EditTickTest, NoRedrawOffTheEqPages) {
  Press("SysPageBtn1");
  const ParamCode band2Freq = BandField(ChMusic, 1, 1);
  const int before = Get("EP2").Left();
  model.SetValue(band2Freq, 5000);
  window.values.LastEditCode = band2Freq;
  window.values.LastEditValue = 5000;
  Tick();
  // Off the EQ pages the change still counts as drawn, although the marker stays where it was.
  EXPECT_EQ(window.DrawnEditCode, band2Freq);
  EXPECT_EQ(Get("EP2").Left(), before);
}

}  // namespace
}  // namespace qv::test
