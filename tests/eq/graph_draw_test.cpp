// DrawEq: gathering a channel, markers, the info label, the summed curve and the failure cases.
#include <gtest/gtest.h>

#include "graph_fixture.h"

namespace qv {
namespace {

using DrawEqTest = GraphTest;

// The result carries the index of the last band in its lower two digits: 211 means 12 bands, 204
// means 5 and 208 means 9. A channel without bands gives 0.
TEST_F(DrawEqTest, GatherReportsTheBandCountAndTheControlsOfEachMarker) {
  struct Case {
    int channel;
    int result;
    // Position in the channel where the filter fields begin: the high-pass frequency is at header
    // + 1 and the low-pass frequency at header + 4.
    int header;
  } cases[] = {{ChMusic, 211, 16}, {ChMic4, 211, 16}, {ChEcho, 204, 15}, {ChReverb, 204, 7},
               {ChOut1, 208, 16},  {ChOut8, 208, 16}, {ChSystem, 0, 0}};
  for (const Case& c : cases) {
    FlatChannel(c.channel);
    EXPECT_EQ(graph.GatherCurveSet(c.channel), c.result) << c.channel;
    if (c.result == 0) continue;
    const int bands = c.result % 100 + 1;
    const MarkerControls& mc = graph.Controls();
    // Start of the last band's block of five positions, in which frequency, gain and Q are at
    // offsets 1, 2 and 3. With 12 bands it lies 55 positions after the first band.
    const int s = EqStart[static_cast<std::size_t>(c.channel)] + 5 * (bands - 1);
    EXPECT_EQ(mc.frequency[bands - 1], MakeCode(c.channel, s + 1));
    EXPECT_EQ(mc.gain[bands - 1], MakeCode(c.channel, s + 2));
    EXPECT_EQ(mc.q[bands - 1], MakeCode(c.channel, s + 3));
    EXPECT_EQ(mc.frequency[MarkerHpf], MakeCode(c.channel, c.header + 1));
    // The pass filters are entered twice, at their fixed marker slots and directly behind the
    // channel's bands, so both indexes must lead to the same control.
    EXPECT_EQ(mc.frequency[bands], MakeCode(c.channel, c.header + 1));
    EXPECT_EQ(mc.frequency[MarkerLpf], MakeCode(c.channel, c.header + 4));
    EXPECT_EQ(mc.frequency[bands + 1], MakeCode(c.channel, c.header + 4));
    EXPECT_EQ(mc.gain[MarkerHpf], NoControl);
    EXPECT_EQ(mc.q[MarkerLpf], NoControl);
  }
}

TEST_F(DrawEqTest, GatherReadsBandsFromThePositions) {
  FlatChannel(ChMusic);
  // Gain position 150 is 0 dB and one step is 0.2 dB, so 166 gives (166 - 150) / 5 = 3.2 dB and
  // 120 gives -6 dB.
  SetBand(ChMusic, 0, {0, 1000, 166, 49, 25});  // parametric: Q from field 3 ("4.00")
  SetBand(ChMusic, 1, {1, 200, 120, 49, 20});   // low shelf: Q from field 4 ("0.75")
  SetBand(ChMusic, 2, {10, 0, 150, 49, 30});    // bypassed, no frequency: drawn at 20 Hz
  graph.GatherCurveSet(ChMusic);
  const auto& set = graph.CurveSet();
  EXPECT_EQ(set[0].type, 0);
  EXPECT_FLOAT_EQ(set[0].gain, 3.2f);
  EXPECT_FLOAT_EQ(set[0].q, 4.0f);
  EXPECT_EQ(set[1].type, 1);
  EXPECT_FLOAT_EQ(set[1].gain, -6.0f);
  EXPECT_FLOAT_EQ(set[1].q, 0.75f);
  EXPECT_EQ(set[2].type, 10);
  EXPECT_FLOAT_EQ(set[2].frequency, 20.0f);
  // The bypassed band takes its Q from field 4 as the shelf does: index 30 gives 1.30, where field
  // 3 would have given 4.00.
  EXPECT_FLOAT_EQ(set[2].q, 1.30f);
  // The two pass filters follow the twelve bands, high-pass at 12 and low-pass at 13.
  EXPECT_EQ(set[12].type, 100);
  EXPECT_EQ(set[13].type, 200);
  EXPECT_FLOAT_EQ(set[13].frequency, 20000.0f);
}

TEST_F(DrawEqTest, FlatChannelDrawsAStraightLineAtZeroDb) {
  FlatChannel(ChMusic);
  graph.DrawEq(DrawAllCurves, ChMusic);
  const auto& curve = graph.Scene().curve;
  ASSERT_EQ(curve.size(), 513u);
  // The graph spans 42 dB over 239 pixels with +12 dB at the top, so 0 dB lies at 12 / 42 * 239 =
  // 68.3, rounded to 68.
  EXPECT_EQ(curve.front(), (ScenePoint{0, 68}));
  EXPECT_EQ(curve.back(), (ScenePoint{1078, 68}));
  for (const ScenePoint& p : curve) ASSERT_EQ(p.y, 68);
}

TEST_F(DrawEqTest, ShowsTheMarkersOfTheChannelsBands) {
  struct Case {
    // The five-band channel comes again after the twelve-band ones, to show that markers made
    // visible for those are hidden again.
    int channel;
    int bands;
  } cases[] = {{ChEcho, 5}, {ChReverb, 5}, {ChOut3, 9}, {ChMusic, 12}, {ChMic3, 12}, {ChEcho, 5}};
  for (const Case& c : cases) {
    FlatChannel(c.channel);
    graph.DrawEq(DrawAllCurves, c.channel);
    for (int i = 0; i < MarkerCount; ++i) {
      const bool shown = i < c.bands || i == MarkerHpf || i == MarkerLpf;
      EXPECT_EQ(Marker(i).visible, shown) << "channel " << c.channel << " marker " << i;
    }
  }
}

TEST_F(DrawEqTest, PlacesMarkersOnTheirFrequencyAndGain) {
  FlatChannel(ChMusic);
  SetBand(ChMusic, 4, {0, 1000, 165, 49, 25});  // +3 dB
  SetBand(ChMusic, 5, {0, 1000, 120, 49, 25});  // -6 dB
  SetFilters(ChMusic, 2, 80, 0, 20000);
  graph.DrawEq(DrawAllCurves, ChMusic);
  // Grid index 303 is at x = 303 * 1078 / 512 = 638, and +3 dB at y = 9 / 42 * 239 = 51. Half of
  // the 18-pixel marker taken off both gives 629 and 42.
  EXPECT_EQ(Marker(4).rect, (SceneRect{629, 42, 18, 18}));
  EXPECT_EQ(Marker(5).rect, (SceneRect{629, 93, 18, 18}));
  EXPECT_EQ(Marker(MarkerHpf).rect, (SceneRect{276, 56, 24, 24}));
  EXPECT_EQ(Marker(MarkerLpf).rect.top, 56);  // filters sit on the 0 dB row
}

TEST_F(DrawEqTest, InfoLabelSitsBelowRaisedAndAboveCutBands) {
  FlatChannel(ChMusic);
  struct Case {
    int gainPos;
    const char* text;
    // True only for a cut; a band at exactly 0 dB has its label below, like a raised one.
    bool above;
  } cases[] = {{166, "3.2dB\rQ:4.00\r1000.00Hz", false},
               {120, "-6.0dB\rQ:4.00\r1000.00Hz", true},
               {150, "0.0dB\rQ:4.00\r1000.00Hz", false}};
  graph.DrawEq(DrawAllCurves, ChMusic);
  for (const Case& c : cases) {
    SetBand(ChMusic, 3, {0, 1000, c.gainPos, 49, 25});
    graph.DrawEq(3, ChMusic);
    const SceneLabel& info = graph.Scene().info;
    const SceneRect& m = Marker(3).rect;
    EXPECT_EQ(info.text, c.text);
    EXPECT_EQ(graph.InfoTarget(), 3);
    // The longest line, "1000.00Hz", has 9 characters of 6 pixels. Half of these 54 pixels is the
    // 27 that centres the label on the marker below.
    EXPECT_EQ(info.rect.width, 6 * 9);
    EXPECT_EQ(info.rect.height, 39);
    EXPECT_EQ(info.rect.left, m.left + 9 - 27);
    EXPECT_EQ(info.rect.top, c.above ? m.top - 39 - 1 : m.top + 18) << c.text;
  }
}

// A band at either end of the graph, or at its top or bottom: the label is still whole on it.
TEST_F(DrawEqTest, InfoLabelStaysOnTheGraph) {
  FlatChannel(ChMusic);
  graph.DrawEq(DrawAllCurves, ChMusic);
  const int width = graph.Scene().ImageWidth(), height = graph.Scene().ImageHeight();
  struct Case {
    int freq, gainPos;
  } cases[] = {{20000, 150}, {20, 150}, {20000, 210}, {20, 0}, {1000, 0}, {1000, 210}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.freq) + " Hz, gain position " + std::to_string(c.gainPos));
    SetBand(ChMusic, 3, {0, c.freq, c.gainPos, 49, 25});
    graph.DrawEq(3, ChMusic);
    const SceneRect& r = graph.Scene().info.rect;
    EXPECT_GE(r.left, 0);
    EXPECT_LE(r.left + r.width, width);
    EXPECT_GE(r.top, 0);
    EXPECT_LE(r.top + r.height, height);
  }
}

TEST_F(DrawEqTest, InfoLabelOfAFilterShowsItsFrequencyOrOff) {
  FlatChannel(ChOut2);
  SetFilters(ChOut2, 2, 80, 0, 20000);
  graph.DrawEq(DrawAllCurves, ChOut2);
  graph.DrawEq(9, ChOut2);  // the high-pass pseudo-band of an output
  EXPECT_EQ(graph.Scene().info.text, "80.00Hz");
  // The target is the fixed marker slot and not the pseudo-band number 9 that was passed in.
  EXPECT_EQ(graph.InfoTarget(), MarkerHpf);
  const SceneRect& hpf = Marker(MarkerHpf).rect;
  // The label overlaps the 24-pixel filter marker by 5 pixels, unlike a band's label, which starts
  // right below its marker.
  EXPECT_EQ(graph.Scene().info.rect.top, hpf.top + 24 - 5);
  EXPECT_EQ(graph.Scene().info.rect.left, hpf.left + 12 - 21);
  graph.DrawEq(10, ChOut2);
  // Filter type 0 shows as OFF although a frequency of 20000 Hz is stored.
  EXPECT_EQ(graph.Scene().info.text, "OFF");
  EXPECT_EQ(graph.InfoTarget(), MarkerLpf);
}

TEST_F(DrawEqTest, DrawingEverythingLeavesTheInfoLabelAlone) {
  FlatChannel(ChMusic);
  graph.DrawEq(DrawAllCurves, ChMusic);
  EXPECT_EQ(graph.Scene().info.text, "");
}

TEST_F(DrawEqTest, SumsTheCurvesOfEveryBand) {
  FlatChannel(ChMusic);
  SetBand(ChMusic, 0, {0, 1000, 210, 49, 25});  // +12 dB, Q 4, at grid index 303
  graph.DrawEq(DrawAllCurves, ChMusic);
  EXPECT_EQ(graph.Scene().curve[303], (ScenePoint{638, 0}));
  SetBand(ChMusic, 1, {0, 1000, 120, 49, 25});  // -6 dB on top of it
  // Recomputes band 1 alone; the +12 dB of band 0 comes from the curve kept since the full
  // drawing, and the sum is +6 dB.
  graph.DrawEq(1, ChMusic);
  EXPECT_EQ(graph.Scene().curve[303].y, 34);  // (12 - 6) / 42 * 239
}

TEST_F(DrawEqTest, OneBandRedrawKeepsTheOtherCurves) {
  FlatChannel(ChMusic);
  graph.DrawEq(DrawAllCurves, ChMusic);
  SetBand(ChMusic, 1, {0, 1000, 210, 49, 25});
  graph.DrawEq(0, ChMusic);  // band 1 changed in the store but is not recomputed
  // A caller that changes several bands must therefore draw each of them or use DrawAllCurves, or
  // the sum keeps the old curves.
  EXPECT_EQ(graph.Scene().curve[303].y, 68);
  graph.DrawEq(1, ChMusic);
  EXPECT_EQ(graph.Scene().curve[303].y, 0);
}

TEST_F(DrawEqTest, NothingChangesForChannelZeroOrDuringARefresh) {
  FlatChannel(ChMusic);
  graph.DrawEq(DrawAllCurves, ChMusic);
  // Makes an unwanted redraw visible: it would move the curve at index 303 from y 68 to 0.
  SetBand(ChMusic, 0, {0, 1000, 210, 49, 25});
  const GraphScene before = graph.Scene();
  graph.DrawEq(DrawAllCurves, ChSystem);
  graph.DrawEq(DrawAllCurves, 18);
  graph.DrawEq(DrawAllCurves, -1);
  // The channel is valid this time, so the refresh flag alone must hold the drawing back.
  controls.refreshing = true;
  graph.DrawEq(DrawAllCurves, ChMusic);
  EXPECT_EQ(graph.Scene().curve, before.curve);
  EXPECT_EQ(graph.Scene().lines.size(), before.lines.size());
  for (int i = 0; i < MarkerCount; ++i) EXPECT_EQ(Marker(i).rect, before.markers[i].rect);
  EXPECT_TRUE(dialogs.Shown.empty());
}

TEST_F(DrawEqTest, HighPassWithoutFrequencyIsDrawnAtTwoKilohertzWithAMessage) {
  struct Case {
    int channel;
    // The number in the message is the position where the channel's filter fields begin, the same
    // 16, 15 and 7 as in the gather test.
    const char* message;
  } cases[] = {
      {ChMusic, "EQDataConvert:16"}, {ChEcho, "EQDataConvert:15"}, {ChReverb, "EQDataConvert:7"}};
  for (const Case& c : cases) {
    FlatChannel(c.channel);
    SetFilters(c.channel, 2, 0, 2, 0);  // the low-pass frequency has no such check
    // The dialogs outlive a round of the loop, so without this the next case would also find the
    // previous message.
    dialogs.Clear();
    graph.DrawEq(DrawAllCurves, c.channel);
    ASSERT_EQ(dialogs.Texts(), std::vector<std::string>{c.message});
    const int bands = BandCount[static_cast<std::size_t>(c.channel)];
    // The drawing goes on with 2000 Hz in place of the zero, while the low-pass keeps its 0 and
    // adds no second message.
    EXPECT_FLOAT_EQ(graph.CurveSet()[bands].frequency, 2000.0f);
    EXPECT_FLOAT_EQ(graph.CurveSet()[bands + 1].frequency, 0.0f);
    EXPECT_EQ(graph.Scene().curve.size(), 513u);
  }
}

TEST_F(DrawEqTest, UsesTheUserQEditTexts) {
  FlatChannel(ChMusic);
  SetFilters(ChMusic, 4, 500, 8, 5000);
  // Positions 18 and 21 hold the Q texts, each one behind its filter's frequency at 17 and 20.
  // Blanks around the number are accepted.
  controls.texts[MakeCode(ChMusic, 18)] = "2.50";
  controls.texts[MakeCode(ChMusic, 21)] = " 0.71 ";
  graph.DrawEq(DrawAllCurves, ChMusic);
  EXPECT_FLOAT_EQ(graph.CurveSet()[12].q, 2.5f);
  EXPECT_FLOAT_EQ(graph.CurveSet()[13].q, 0.71f);
  EXPECT_TRUE(dialogs.Shown.empty());
}

TEST_F(DrawEqTest, UserQTextThatIsNoNumberAbandonsTheDrawing) {
  FlatChannel(ChMusic);
  graph.DrawEq(DrawAllCurves, ChMusic);
  const GraphScene before = graph.Scene();
  const auto setBefore = graph.CurveSet();
  // Band 0 is changed so that a drawing which went ahead would show, both in the curve and in the
  // gathered gain.
  SetBand(ChMusic, 0, {0, 1000, 210, 49, 25});
  // Text that merely starts with a number is refused, as are a decimal comma and the words for
  // not-a-number and infinity.
  for (const char* text : {"abc", "", "1.2.3", "nan", "inf", "1,5"}) {
    for (ParamCode code : {MakeCode(ChMusic, 18), MakeCode(ChMusic, 21)}) {
      // Removes the bad text of the previous round, so that one field at a time is at fault and
      // exactly one message is due.
      controls.texts.clear();
      controls.texts[code] = text;
      dialogs.Clear();
      EXPECT_NO_THROW(graph.DrawEq(0, ChMusic));
      ASSERT_EQ(dialogs.Shown.size(), 1u) << text;
      EXPECT_NE(dialogs.Shown[0].text.find(text), std::string::npos);
      EXPECT_EQ(graph.Scene().curve, before.curve) << text;
      // The gathered set must keep its old values too, not just the scene: band 0 still has the
      // gain from before the change to +12 dB.
      EXPECT_EQ(graph.CurveSet()[0].gain, setBefore[0].gain);
    }
  }
}

}  // namespace
}  // namespace qv
