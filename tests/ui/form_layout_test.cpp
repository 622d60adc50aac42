// The form's structure: pages, sub-pages and parents, the EQ area's geometry, the page buttons,
// ranges and Hints from the index map, and a layout the view can render (every visible control
// inside its parent and the window, no two visible siblings on top of each other).
#include <set>
#include <string>
#include <utility>

#include "model/param_index_map.h"
#include "ui/form_fixture.h"
#include "ui/form_texts.h"

namespace qv::test {
namespace {

// The names come out in the order Pages() holds them, so comparing whole vectors checks the
// sequence as well as the set: a missing, extra or swapped page fails.
std::vector<std::string> PageNames(const PageControl& pages) {
  std::vector<std::string> names;
  for (const TabSheet* s : pages.Pages()) names.push_back(s->Name());
  return names;
}

TEST_F(WindowTest, PagesAndSubPagesInOrder) {
  EXPECT_EQ(PageNames(Get<PageControl>("MainPageControl")),
            (std::vector<std::string>{"AdvTabSheet1", "AdvTabSheet2", "AdvTabSheet3",
                                      "AdvTabSheet4", "AdvTabSheet5"}));
  const auto& sub = Get<PageControl>("InOutFunChnPageControl");
  // The comparison is exact to the letter case, and the case changes partway: "Chn4" is followed
  // by "chn5".
  EXPECT_EQ(PageNames(sub),
            (std::vector<std::string>{"MusicPage", "MicApage", "Chn1", "Chn2", "Chn3", "Chn4",
                                      "chn5", "chn6", "chn7", "chn8", "Copy"}));
  EXPECT_EQ(sub.Hint(), "0");
  EXPECT_EQ(sub.Parent()->Name(), "AdvTabSheet1");
}

// Where the behaviour relies on a control's container.
TEST_F(WindowTest, ControlsSitInTheirContainers) {
  // Each pair names the immediate parent, so a nested place takes several rows: EQP1Grop in
  // MicScrollBox, that in EQGropPanel, that in AdvTabSheet1. Numbers in names do not always match
  // the page. CHN5EchoLRMixerBox sits on chn8, and 6, 7 and 8 sit on chn5, chn6 and chn7, while
  // CHN4EchoLRMixerBox is on Chn4.
  const std::pair<const char*, const char*> cases[] = {
      {"EQP1Grop", "MicScrollBox"},
      {"MicScrollBox", "EQGropPanel"},
      {"EQGropPanel", "AdvTabSheet1"},
      {"MusModeBox7", "EQP7Grop"},
      {"EchoQEdit5", "EffEQGrop5"},
      {"EffEQGrop1", "EffEQGropPanel"},
      {"Image1", "DisEQPanel"},
      {"EP15", "DisEQPanel"},
      {"LPF", "DisEQPanel"},
      {"DisEQPanel", "EQAdvPanel"},
      {"SingModeBtn", "SingDiscoGropPane"},
      {"SingDiscoGropPane", "EQAdvPanel"},
      {"Example", "EQAdvPanel"},
      {"MicABtn", "MicGroupBox"},
      {"Chn3LinkBox", "ChnGroupBox"},
      {"ChnGroupBox", "Copy"},
      {"MicCopyBtn", "MicInGroupBox"},
      {"MicInGroupBox", "Copy"},
      {"CHN5EchoLRMixerBox", "chn8"},
      {"CHN6EchoLRMixerBox", "chn5"},
      {"CHN7EchoLRMixerBox", "chn6"},
      {"CHN8EchoLRMixerBox", "chn7"},
      {"CHN4EchoLRMixerBox", "Chn4"},
      {"UserRadioButton", "SysUserMangerGrop"},
      {"AdminRadioButton", "SysUserMangerGrop"},
      {"NewSysPassLabel2", "PassWordGroupBox"},
      {"MusPageBtn", "CurvyPanel1"},
      {"LinkLabel", "CurvyPanel35"},
      {"CurChnLabel", "EQAdvPanel"},
      {"SysTotalVolBar", "CurvyPanel35"},
      {"Memo2", "PresetFileGroup"},
  };
  for (const auto& [child, parent] : cases) {
    // A top-level control has a null parent. The ASSERT stops the test there, before the name is
    // read through the pointer, whereas a wrong parent only records a failure and the remaining
    // pairs are still checked.
    const Control* p = Get(child).Parent();
    ASSERT_NE(p, nullptr) << child;
    EXPECT_EQ(p->Name(), parent) << child;
  }
}

struct Geometry {
  const char* name;
  int left, top, width, height;
};

TEST_F(WindowTest, GraphAreaKeepsItsGeometry) {
  // Positions are relative to the parent. DisEQPanel ends at 40 + 1078 = 1118 across and 22 + 240
  // = 262 down, inside EQAdvPanel's 1137 by 280. Image1 fills DisEQPanel exactly. The two all-pass
  // buttons share one rectangle, which LaidOver has to permit, and EQResetBtn ends at 41 + 77 =
  // 118, one pixel before them.
  const Geometry cases[] = {
      {"EQAdvPanel", 1, 33, 1137, 280},
      {"DisEQPanel", 40, 22, 1078, 240},
      {"Image1", 0, 0, 1078, 240},
      {"EQPassLabel", 385, 72, 180,
       46},  // centred where the design has it, wide enough for the text
      {"MusEQAllPassBtn", 119, 3, 77, 14},
      {"EchoEQAllpassBtn", 119, 3, 77, 14},
      {"EQResetBtn", 41, 3, 77, 14},
  };
  for (const Geometry& g : cases) {
    const Control& c = Get(g.name);
    EXPECT_EQ((std::vector<int>{c.Left(), c.Top(), c.Width(), c.Height()}),
              (std::vector<int>{g.left, g.top, g.width, g.height}))
        << g.name;
  }
  // A marker's Tag is its index in MarkerNames, so reordering that array without the tags fails
  // here. Indices 0 to 14 are 18 pixels square and the later ones 24.
  for (std::size_t i = 0; i < MarkerNames.size(); ++i) {
    const Control& m = Get(std::string(MarkerNames[i]));
    const int size = i < 15 ? 18 : 24;
    EXPECT_EQ(m.Tag(), static_cast<int>(i)) << m.Name();
    EXPECT_EQ(m.Width(), size) << m.Name();
    EXPECT_EQ(m.Height(), size) << m.Name();
  }
  EXPECT_FALSE(Get("Example").Visible());
  EXPECT_FALSE(Get("ExampleBtn").Visible());
  EXPECT_FALSE(Get("EQPassLabel").Visible());
  // The timer is built stopped but with its interval already set.
  EXPECT_FALSE(Get<TimerControl>("Timer1").Running());
  EXPECT_EQ(Get<TimerControl>("Timer1").Interval(), 20);
}

TEST_F(WindowTest, PageButtonsCarryTagChannelAndCaption) {
  for (int tag = 0; tag < PageButtonCount; ++tag) {
    // The tag doubles as the index into PageButtonSpecs, so the order of that table is part of
    // what is checked. The channel travels as decimal text in the Hint.
    const PageButtonSpec& s = PageButtonSpecs[static_cast<std::size_t>(tag)];
    const auto& b = Get<BitmapButton>(std::string(s.name));
    EXPECT_EQ(b.Tag(), tag) << s.name;
    EXPECT_EQ(b.Hint(), std::to_string(s.channel)) << s.name;
    EXPECT_EQ(b.Caption(), s.chinese) << s.name;
    EXPECT_EQ(b.Visible(), s.visible) << s.name;
  }
  EXPECT_FALSE(Get("MixerPageBtn").Visible());
  EXPECT_FALSE(Get("FactoryPagBtn").Visible());
  EXPECT_EQ(Get("SingModeBtn").Tag(), 772);
  EXPECT_EQ(Get("ManulModeBtn").Tag(), 771);
}

TEST_F(WindowTest, TrackBarRangesFollowTheIndexMap) {
  struct Range {
    const char* bar;
    int min, max;
  };
  // These limits are written out rather than read from the map. A change to the map that carried
  // the bars along with it would pass the loop below but fail here.
  const Range cases[] = {
      {"MusInGainBar", 0, 230},   {"Chn1OutGainBar", 0, 275},  {"CHN8OutDelayBar", 0, 1000},
      {"RvbDelayBar", 5, 80},     {"EchoBHPBar", 0, 241},      {"RvbTrebleDecayBar", 0, 90},
      {"MusPowerFreBar", 0, 180}, {"MicRmsReleaseBar", 0, 7},  {"SysTotalVolBar", 0, 100},
      {"ComEQFreBar", 20, 20000}, {"EFFComEQGainBar", 0, 210}, {"ComEQQValueBar", 0, 109},
  };
  for (const Range& r : cases) {
    const auto& bar = Get<TrackBar>(r.bar);
    EXPECT_EQ(bar.Min(), r.min) << r.bar;
    EXPECT_EQ(bar.Max(), r.max) << r.bar;
  }
  // Every bound bar, whatever its channel.
  for (const ParamRow& row : ParamIndexMap())
    for (const ParamEntry& e : row)
      if (auto* bar = form.Find<TrackBar>(std::string(e.control))) {
        // Entries for which Find gives no TrackBar are skipped, so combo boxes, edits and the like
        // in the map do not count as failures.
        EXPECT_EQ(bar->Min(), e.min) << e.control;
        EXPECT_EQ(bar->Max(), e.max) << e.control;
      }
}

TEST_F(WindowTest, HintsHoldKindsAndRoles) {
  // A Hint is text even where it holds a number. Among the system volume bars it tells start
  // ("1"), maximum ("2") and normal ("0") apart, but the pane beside a bar does not repeat it:
  // SysEffMaxVolPane has "0". AdvGlassButton2 and LinkLabel keep words there instead.
  const std::pair<const char*, const char*> cases[] = {
      {"MusModeBox1", "1"},
      {"EchoModeBox5", "1"},
      {"MusHPTypeBox", "7"},
      {"EchoLPTypeBox", "7"},
      {"MusFreEdit12", "2"},
      {"MusGainEdit1", "3"},
      {"MusQEdit1", "4"},
      {"MusHPuserQEdit", "5"},
      {"EchoLPFreEdit", "6"},
      {"EchoBDelayEdit", "9"},
      {"RvbDelayEdit", "12"},
      {"Chn1OutGainPane", "13"},
      {"MusInGainPane", "14"},
      {"Chn1LimitGainPane", "15"},
      {"MusRmsReleasePane", "16"},
      {"EchoBLRwidthEdit", "19"},
      {"EchoBHPEdit", "20"},
      {"EchoBLPEdit", "21"},
      {"MusPowerFrePane", "24"},
      {"MusPowerGainPane", "25"},
      {"MicRmsRatioPane", "27"},
      {"SysTotalVolPane", "28"},
      {"MusRmsSwBox", "0"},
      {"HintMusModeBox1", "0"},
      {"SysMusStartVolBar", "1"},
      {"SysMusMaxVolBar", "2"},
      {"SysMusNormalVolBar", "0"},
      {"SysEffMaxVolPane", "0"},
      {"MusPhaseBtn", "0"},
      {"Chn8MuteBtn", "0"},
      {"MusEQAllPassBtn", "0"},
      {"AdvGlassButton2", "Cn"},
      {"LinkLabel", "Device is not connected"},
  };
  for (const auto& [name, hint] : cases) EXPECT_EQ(Get(name).Hint(), hint) << name;
}

// A bar's change handler formats its display only when the bar moves, so the displays start with
// the text of their bar's position.
TEST_F(WindowTest, DisplaysStartWithTheTextOfTheirBar) {
  // The texts are compared exactly, including "Off" for the output gain against "OFF" for the
  // power gain. Panes show their text as Caption, edits as Text, hence the two tables.
  const std::pair<const char*, const char*> panes[] = {
      {"Chn1OutGainPane", "Off"},  {"MusRmsLevelPane", "-25.0dB"}, {"MusPowerFrePane", "60Hz"},
      {"MusPowerGainPane", "OFF"}, {"SysMusStartVolPane", "0"},    {"SysTotalVolPane", "0"},
  };
  for (const auto& [name, text] : panes) EXPECT_EQ(Get(name).Caption(), text) << name;
  const std::pair<const char*, const char*> edits[] = {
      {"RvbDelayEdit", "312.5ms"},
      {"EchoBLRwidthEdit", "-50%"},
      {"EchoBLPEdit", "3000.0Hz"},
  };
  for (const auto& [name, text] : edits) EXPECT_EQ(Get<Edit>(name).Text(), text) << name;
}

TEST_F(WindowTest, ItemListsAndValueLists) {
  const auto& hp = Get<ComboBox>("MusHPTypeBox");
  // The size is asserted first because an index past the end of a shorter list would be undefined
  // behaviour.
  ASSERT_EQ(hp.Items().size(), 9u);
  EXPECT_EQ(hp.Items()[4], "12dB USER");
  EXPECT_EQ(hp.Values()[8], "114");
  const auto& copyIn = Get<ComboBox>("CopyChnInBox");
  EXPECT_EQ(copyIn.Items().front(), "1");
  EXPECT_EQ(copyIn.Values().back(), "15");
  // A value cannot be computed from the item's index: the list jumps from "5" at index 1 to "16"
  // at index 2.
  EXPECT_EQ(Get<ComboBox>("CopyMicOutBox").Values(),
            (std::vector<std::string>{"4", "5", "16", "17"}));
  EXPECT_EQ(Get<ComboBox>("BaudBateBox").Text(), "57600 bps");
  EXPECT_EQ(Get<ComboBox>("SysModeBox").Items().size(), 10u);
  EXPECT_EQ(Get<ComboBox>("Chn4LinkBox").Items().back(), "G-8");
  EXPECT_EQ(Get<Edit>("SysPassEdit").MaxLength(), 6);
  EXPECT_NE(Get<Edit>("NewSysPassLabel1").PasswordChar(), 0u);
}

struct Box {
  int l, t, r, b;
};
Box BoxOf(const Control& c) {
  // Right and bottom are one past the last pixel, so EQAdvPanel at 1, 33 with size 1137 by 280
  // becomes 1, 33, 1138, 313.
  return {c.Left(), c.Top(), c.Left() + c.Width(), c.Top() + c.Height()};
}
bool Overlap(const Box& a, const Box& b) {
  // The strict comparisons let boxes share an edge. Spans 41 to 118 and 119 to 196 do not overlap,
  // since 119 < 118 is false, and neither would 41 to 119 and 119 to 196.
  return a.l < b.r && b.l < a.r && a.t < b.b && b.t < a.b;
}

// Controls drawn over others on purpose.
bool LaidOver(const std::string& a, const std::string& b) {
  static const std::set<std::pair<std::string, std::string>> allowed{
      {"EchoEQAllpassBtn", "MusEQAllPassBtn"}, {"MainPageControl", "EQAdvPanel"}};
  // Both orders are looked up, so a pair needs listing only once. Image1 is exempt against
  // everything because it covers the whole of DisEQPanel, where the markers also sit.
  return allowed.count({a, b}) || allowed.count({b, a}) || a == "Image1" || b == "Image1";
}

TEST_F(WindowTest, VisibleControlsFitAndDoNotOverlap) {
  for (const Control* c : form.Controls()) {
    if (c->Class() == ControlClass::Timer || !c->Visible()) continue;
    const Box box = BoxOf(*c);
    const Control* p = c->Parent();
    // The parent's area starts at 0, 0 because child positions are relative to it; a control
    // without a parent is held to the window's client area. Equal edges pass, as for Image1 in
    // DisEQPanel.
    const Box inside =
        p ? Box{0, 0, p->Width(), p->Height()} : Box{0, 0, FormClientWidth, FormClientHeight};
    EXPECT_TRUE(box.l >= inside.l && box.t >= inside.t && box.r <= inside.r && box.b <= inside.b)
        << c->Name() << " leaves " << (p ? p->Name() : std::string("the window"));
  }
  auto check = [&](const std::vector<Control*>& kids) {
    // Starting j after i compares each pair once and never a control with itself. Tab sheets are
    // passed over because the pages of one control take turns in the same space.
    for (std::size_t i = 0; i < kids.size(); ++i)
      for (std::size_t j = i + 1; j < kids.size(); ++j) {
        const Control& a = *kids[i];
        const Control& b = *kids[j];
        if (!a.Visible() || !b.Visible() || a.Class() == ControlClass::TabSheet ||
            a.Class() == ControlClass::Timer || b.Class() == ControlClass::Timer ||
            LaidOver(a.Name(), b.Name()))
          continue;
        EXPECT_FALSE(Overlap(BoxOf(a), BoxOf(b)))
            << a.Name() << " overlaps " << b.Name() << " in "
            << (a.Parent() ? a.Parent()->Name() : std::string("the window"));
      }
  };
  // Controls without a parent are in nobody's Children(), so they are gathered here and checked as
  // one group of siblings.
  std::vector<Control*> top;
  for (Control* c : form.Controls())
    if (!c->Parent()) top.push_back(c);
  check(top);
  for (const Control* c : form.Controls()) check(c->Children());
}

}  // namespace
}  // namespace qv::test
