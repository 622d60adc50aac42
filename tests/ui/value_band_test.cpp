// The band highlight of the band panels and the common EQ panel of the last edited band.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/band_highlight.h"
#include "value_fixture.h"

namespace qv::test {
namespace {

class BandHighlightTest : public ValueTest {
 protected:
  // The bands whose panel is marked (Tag 1, border 2) among the named panels.
  template <class Names>
  std::vector<int> Marked(const Names& names) {
    // Besides collecting indices, the helper checks that each panel's border agrees with its Tag,
    // so a panel with only half of the mark fails here even when the returned list looks right.
    std::vector<int> marked;
    for (std::size_t i = 0; i < names.size(); ++i) {
      auto& p = window.Get<Panel>(std::string(names[i]));
      EXPECT_EQ(p.BorderWidth(), p.Tag() == 1 ? BandMarkWidth : 0) << names[i];
      if (p.Tag() == 1) marked.push_back(static_cast<int>(i));
    }
    return marked;
  }
};

TEST_F(BandHighlightTest, MarksOneBandPanelOfThePage) {
  // MusFreEdit2 carries the code of band index 1, which is also the panel's index in EqBandPanels.
  // The second call then has to clear panel 1 as well as mark panel 0.
  HighlightBand(ctx, EditNamed("MusFreEdit2"));
  EXPECT_EQ(Marked(EqBandPanels), std::vector<int>{1});
  HighlightBand(ctx, EditNamed("MusGainEdit1"));
  EXPECT_EQ(Marked(EqBandPanels), std::vector<int>{0});

  // The page selects which row of panels is marked, so it must change before an echo edit is
  // highlighted.
  host.page = 1;
  HighlightBand(ctx, EditNamed("EchoFreEdit1"));
  EXPECT_EQ(Marked(EffBandPanels), std::vector<int>{0});
  EXPECT_EQ(Marked(EqBandPanels), std::vector<int>{0}) << "the other page keeps its mark";
}

// Panels at index 1 and 4 are marked by hand first. Highlighting index 1 again must leave index 4
// marked, which shows that the row is not cleared when the wanted panel already has its mark.
TEST_F(BandHighlightTest, AMarkedBandLeavesTheRowAlone) {
  auto& other = window.Get<Panel>("EQP5Grop");
  other.SetTag(1);
  other.SetBorderWidth(BandMarkWidth);
  window.Get<Panel>("EQP2Grop").SetTag(1);
  window.Get<Panel>("EQP2Grop").SetBorderWidth(BandMarkWidth);
  HighlightBand(ctx, EditNamed("MusFreEdit2"));
  EXPECT_EQ(Marked(EqBandPanels), (std::vector<int>{1, 4}));
}

TEST_F(BandHighlightTest, IgnoresWhatHasNoPanel) {
  auto& factory = window.form.Add<Edit>("HintEffFreEdit5", nullptr);
  factory.SetTag(MakeCode(ChFactory, 5 * 12 + 1));  // factory band 13: no panel on page 0
  auto& system = window.form.Add<Edit>("SystemEdit", nullptr);
  system.SetTag(MakeCode(ChSystem, 15));
  // MusModeBox1 does carry a band code, MusBand(0, 0), and still must not mark a panel.
  Control* none[] = {&EditNamed("MusHPFreEdit"),  // the high-pass pseudo-band
                     &factory, &system, &window.Get("MusModeBox1")};
  for (Control* c : none) HighlightBand(ctx, *c);
  EXPECT_TRUE(Marked(EqBandPanels).empty());

  // MusFreEdit1 would mark panel 0 on page 0, so on these pages the page number alone prevents it.
  for (int page : {2, 3, 4}) {
    host.page = page;
    HighlightBand(ctx, EditNamed("MusFreEdit1"));
  }
  // Back on page 0 the same edit would be marked again, which leaves the refreshing flag as the
  // one thing holding it back.
  host.page = 0;
  host.refreshing = true;
  HighlightBand(ctx, EditNamed("MusFreEdit1"));
  EXPECT_TRUE(Marked(EqBandPanels).empty());
}

class CommonPanelTest : public ValueTest {
 protected:
  // Fills fields 1 to 4 of a 0-based band as model values. Field 0, the mode, is not written, and
  // nothing goes through the link.
  void StoreBand(int ch, int band, int freq, int gain, int q, int shelfQ) {
    const ParamCode base = MakeCode(ch, EqStart[ch] + 5 * band);
    model.SetValue(base + 1, freq);
    model.SetValue(base + 2, gain);
    model.SetValue(base + 3, q);
    model.SetValue(base + 4, shelfQ);
  }
  std::string Text(std::string_view name) { return EditNamed(std::string(name)).Text(); }
  TrackBar& Bar(std::string_view name) { return window.Get<TrackBar>(std::string(name)); }
};

TEST_F(CommonPanelTest, ShowsTheBandOfAnyFieldOnThePageShown) {
  StoreBand(ChMusic, 1, 1000, 140, 61, 20);
  StoreBand(ChEcho, 0, 250, 160, 25, 13);
  const struct {
    int page;
    ParamCode code;
    const char* band;
    // The Q bar normally takes field 3, whichever field was passed in. Passing field 4 itself
    // switches it to the shelf Q, so the same band reads 0.75 from position 20 instead of 8.00
    // from 61.
    ParamCode qCode;
    const char* qText;
    int qPosition;
  } cases[] = {
      {0, MusBand(1, 1), "2", MusBand(1, 3), "8.00", 61},
      {0, MusBand(1, 2), "2", MusBand(1, 3), "8.00", 61},
      {0, MusBand(1, 3), "2", MusBand(1, 3), "8.00", 61},
      {0, MusBand(1, 4), "2", MusBand(1, 4), "0.75", 20},
      {1, EchoBand(0, 2), "1", EchoBand(0, 3), "1.00", 25},
  };
  for (const auto& c : cases) {
    host.page = c.page;
    // Emptied for each case so that the suppression check below sees just the bar changes this
    // call caused.
    window.barChanges.clear();
    ShowBandInCommonPanel(ctx, c.code);
    const CommonPanelNames& n = CommonPanels[static_cast<std::size_t>(c.page)];
    // The remainder modulo 256 serves as the field within the band, so MusBand(1, 3) less 3 gives
    // MusBand(1, 0), from which the other codes are counted.
    const ParamCode base = c.code - LocateEqField(c.code) % 256;
    EXPECT_EQ(window.Get(std::string(n.bandLabel)).Caption(), c.band);
    EXPECT_EQ(window.Get(std::string(n.bandLabel)).Hint(), c.band);
    EXPECT_EQ(Text(n.qPane), c.qText);
    EXPECT_EQ(Bar(n.freqBar).Tag(), base + 1);
    EXPECT_EQ(Bar(n.gainBar).Tag(), base + 2);
    EXPECT_EQ(Bar(n.qBar).Tag(), c.qCode);
    EXPECT_EQ(Bar(n.qBar).Position(), c.qPosition);
    EXPECT_EQ(Bar(n.freqBar).Position(), model.Value(base + 1));
    EXPECT_EQ(Bar(n.gainBar).Position(), model.Value(base + 2));
    // Moving a bar fires its change handler, so events must be suppressed during each move and
    // enabled again once the call returns.
    for (bool suppressed : window.barChanges) EXPECT_TRUE(suppressed);
    EXPECT_FALSE(ctx.SuppressEvents);
  }
  // Each page keeps its own panel, so both can be read after the loop. Gain position 150 is 0 dB
  // and a step is 0.2 dB: 140 reads -2.0dB and 160 reads 2.0dB.
  EXPECT_EQ(Text("ComEQFreEdit"), "1000.0Hz");
  EXPECT_EQ(Text("ComEQGainEdit"), "-2.0dB");
  EXPECT_EQ(Text("EFFComEQFreEdit"), "250.0Hz");
  EXPECT_EQ(Text("EFFComEQGainEdit"), "2.0dB");
  EXPECT_TRUE(link.sent.empty());
}

// Position 150 has no Q text of its own and appears as the plain number, while the bar stands at
// 109, the highest position that ParseEntry gives for a typed Q.
TEST_F(CommonPanelTest, QAboveTheTableShowsTheNumber) {
  StoreBand(ChMusic, 0, 100, 150, 150, 0);
  ShowBandInCommonPanel(ctx, MusBand(0, 3));
  EXPECT_EQ(Text("ComEQQvalueEdit"), "150");
  EXPECT_EQ(Bar("ComEQQValueBar").Position(), 109);
}

TEST_F(CommonPanelTest, LeavesThePanelForModesFiltersOtherCodesAndPages) {
  StoreBand(ChMusic, 0, 100, 150, 61, 0);
  // A mode field, a filter, a system code and an output gain, all tried on page 0, where a band's
  // frequency code would fill the panel.
  const ParamCode codes[] = {MusBand(0, 0), MusHPFre, MakeCode(ChSystem, 15), OutGain};
  for (ParamCode code : codes) ShowBandInCommonPanel(ctx, code);
  // Now the code is a valid band frequency and the page is what rules it out. The empty caption,
  // Tag 0 and empty text are the state the window was built with.
  host.page = 2;
  ShowBandInCommonPanel(ctx, MusBand(0, 1));
  EXPECT_EQ(window.Get("COMEQlabel").Caption(), "");
  EXPECT_EQ(Bar("ComEQFreBar").Tag(), 0);
  EXPECT_EQ(Text("ComEQFreEdit"), "");
}

}  // namespace
}  // namespace qv::test
