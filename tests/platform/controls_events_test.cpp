// The event rules of the headless controls: which changes run handlers, from code and from the
// user.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/controls_button.h"
#include "platform/controls_choice.h"
#include "platform/controls_container.h"
#include "platform/controls_data.h"
#include "platform/controls_text.h"
#include "platform/form.h"

namespace qv {
namespace {

// The table's unit: run builds a control, attaches a counting handler and acts on it, and the test
// compares the count exactly. A doubled notification therefore fails a case just as a missing one
// does.
struct EventCase {
  const char* what;
  // Builds its control on the form, counts the handler's runs into fired, acts.
  std::function<void(Form&, int& fired)> run;
  int expectedFired;
};

// The range is set before OnChange is attached, so nothing the setup does can reach the counter.
// The handler keeps a reference to fired, which must stay alive for as long as the case acts on
// the bar.
TrackBar& Bar(Form& f, int& fired) {
  auto& b = f.Add<TrackBar>("bar", nullptr);
  b.SetRange(0, 100);
  b.OnChange = [&fired](TrackBar&) { ++fired; };
  return b;
}
CheckBox& Check(Form& f, int& fired) {
  auto& c = f.Add<CheckBox>("check", nullptr);
  c.OnClick = [&fired](CheckBox&) { ++fired; };
  return c;
}
// Names are unique within a form, so a case with two radio buttons has to pass a name for the
// second one.
RadioButton& Radio(Form& f, int& fired, const std::string& name = "radio") {
  auto& r = f.Add<RadioButton>(name, nullptr);
  r.OnClick = [&fired](RadioButton&) { ++fired; };
  return r;
}
Edit& Ed(Form& f, int& fired) {
  auto& e = f.Add<Edit>("edit", nullptr);
  e.OnChange = [&fired](Edit&) { ++fired; };
  return e;
}
// Three items make 0 to 2 the valid picks, so the case that picks 3 tests the first index past the
// end.
ComboBox& Combo(Form& f, int& fired) {
  auto& c = f.Add<ComboBox>("combo", nullptr);
  c.SetItems({"a", "b", "c"});
  c.OnChange = [&fired](ComboBox&) { ++fired; };
  return c;
}
// Toggle mode makes each user click flip Down, which lets the cases tell a state change made by
// code from a click.
GlassButton& Glass(Form& f, int& fired) {
  auto& g = f.Add<GlassButton>("glass", nullptr);
  g.SetToggle(true);
  g.OnClick = [&fired](GlassButton&) { ++fired; };
  return g;
}

// Every entry runs on a form of its own, so control names such as "b" or "g" may repeat between
// cases and their order does not matter.
const EventCase kCases[] = {
    // Track bar: position changes run OnChange from code and from the user, once per real change.
    {"bar set from code", [](Form& f, int& n) { Bar(f, n).SetPosition(5); }, 1},
    {"bar set to same value",
     [](Form& f, int& n) {
       auto& b = Bar(f, n);
       b.SetPosition(5);
       // Position is already 5, so this call is no change and the count stays at 1.
       b.SetPosition(5);
     },
     1},
    {"bar set beyond max clamps to same",
     [](Form& f, int& n) {
       auto& b = Bar(f, n);
       b.SetPosition(100);
       // 300 is clamped to the maximum of 100 before it is compared with the current position, so
       // it equals the old value and runs nothing.
       b.SetPosition(300);
     },
     1},
    {"bar range pulls position",
     [](Form& f, int& n) {
       auto& b = Bar(f, n);
       b.SetPosition(80);
       // Moving from 0 to 80 counts once. The new maximum of 50 then pulls the position from 80 to
       // 50, which is a real change and counts again.
       b.SetRange(0, 50);
     },
     2},
    {"bar moved by user", [](Form& f, int& n) { Bar(f, n).UserSetPosition(7); }, 1},
    {"bar user same value",
     [](Form& f, int& n) {
       auto& b = Bar(f, n);
       // A bar with range 0 to 100 starts at 0, so the user's move to 0 changes nothing.
       b.UserSetPosition(0);
     },
     0},
    // Check box: checked state changes run OnClick both ways.
    {"check set from code",
     [](Form& f, int& n) {
       auto& c = Check(f, n);
       c.SetChecked(true);
       c.SetChecked(false);
     },
     2},
    {"check set to same state", [](Form& f, int& n) { Check(f, n).SetChecked(false); }, 0},
    {"check clicked by user",
     [](Form& f, int& n) {
       auto& c = Check(f, n);
       c.UserClick();
       // The first click checks the box and the second unchecks it, so both are changes and both
       // count.
       c.UserClick();
     },
     2},
    // Radio button: only becoming checked runs OnClick.
    {"radio checked from code", [](Form& f, int& n) { Radio(f, n).SetChecked(true); }, 1},
    {"radio unchecked from code",
     [](Form& f, int& n) {
       auto& r = Radio(f, n);
       r.SetChecked(true);
       // Losing the check is silent for a radio button, so only the line above counts; a check box
       // would count 2 here.
       r.SetChecked(false);
     },
     1},
    {"radio clicked twice by user",
     [](Form& f, int& n) {
       auto& r = Radio(f, n);
       r.UserClick();
       // A click on a radio button that is already checked leaves it checked, so there is no
       // second run.
       r.UserClick();
     },
     1},
    // Edit: text changes from code run OnChange.
    {"edit text from code",
     [](Form& f, int& n) {
       auto& e = Ed(f, n);
       e.SetText("1");
       // Setting the same text again is silent: the three calls give one run for "1", none for the
       // repeat and one for "2".
       e.SetText("1");
       e.SetText("2");
     },
     2},
    {"edit typed by user",
     [](Form& f, int& n) {
       auto& e = Ed(f, n);
       e.UserKeyPress(U'5');
       // The key press and the replacement of the whole text are separate user changes, each with
       // its own OnChange.
       e.UserSetText("55");
     },
     2},
    {"edit key discarded by handler",
     [](Form& f, int& n) {
       auto& e = Ed(f, n);
       // OnKeyPress gets the character by reference before the text changes. Setting it to 0 drops
       // the key, so the text stays as it was and OnChange has nothing to report.
       e.OnKeyPress = [](Edit&, char32_t& c) { c = 0; };
       e.UserKeyPress(U'5');
     },
     0},
    {"read-only edit ignores typing",
     [](Form& f, int& n) {
       auto& e = Ed(f, n);
       // Read-only blocks both user routes, the single key and the whole text.
       e.SetReadOnly(true);
       e.UserKeyPress(U'5');
       e.UserSetText("x");
     },
     0},
    // Combo box: ItemIndex from code runs nothing; every user pick runs OnChange.
    {"combo index from code",
     [](Form& f, int& n) {
       auto& c = Combo(f, n);
       c.SetItemIndex(2);
       // New items drop the selection made above, and even that move of the index away from 2
       // stays silent.
       c.SetItems({"x"});
       c.ClearItems();
     },
     0},
    {"combo picked by user, also the same item",
     [](Form& f, int& n) {
       auto& c = Combo(f, n);
       c.UserSelect(1);
       // A repeated pick counts for a combo box, unlike a repeated position on a track bar, so
       // handlers must cope with being run for the item already selected.
       c.UserSelect(1);
     },
     2},
    {"combo user pick outside items", [](Form& f, int& n) { Combo(f, n).UserSelect(3); }, 0},
    // Toggle glass button: Down from code runs nothing; a click always runs OnClick.
    {"glass down from code", [](Form& f, int& n) { Glass(f, n).SetDown(true); }, 0},
    {"glass clicked by user",
     [](Form& f, int& n) {
       auto& g = Glass(f, n);
       g.UserClick();
       g.UserClick();
     },
     2},
    {"glass Click from code", [](Form& f, int& n) { Glass(f, n).Click(); }, 1},
    // Bitmap and push buttons, menu items.
    {"bitmap face from code",
     [](Form& f, int& n) {
       auto& b = f.Add<BitmapButton>("b", nullptr);
       b.OnClick = [&n](BitmapButton&) { ++n; };
       b.SetFace(ButtonFace::Down);
     },
     0},
    {"bitmap clicked",
     [](Form& f, int& n) {
       auto& b = f.Add<BitmapButton>("b", nullptr);
       b.OnClick = [&n](BitmapButton&) { ++n; };
       b.UserClick();
       // Click from code runs the same handler as the user's click, so the two calls give 2. Only
       // setting the face is silent.
       b.Click();
     },
     2},
    {"push button clicked",
     [](Form& f, int& n) {
       auto& b = f.Add<PushButton>("b", nullptr);
       b.OnClick = [&n](PushButton&) { ++n; };
       b.UserClick();
     },
     1},
    {"menu item clicked",
     [](Form& f, int& n) {
       auto& m = f.Add<MenuItem>("m", nullptr);
       m.OnClick = [&n](MenuItem&) { ++n; };
       m.UserClick();
       // A menu item's check mark is set without running OnClick, unlike a check box's, so the
       // count stays at the one user click.
       m.SetChecked(true);
     },
     1},
    // Lists, grid, pages: selection from code runs nothing, from the user runs the handler.
    {"list box",
     [](Form& f, int& n) {
       auto& l = f.Add<ListBox>("l", nullptr);
       l.SetItems({"a", "b"});
       l.OnClick = [&n](ListBox&) { ++n; };
       l.SetItemIndex(0);
       l.UserSelect(1);
     },
     1},
    {"grid row",
     [](Form& f, int& n) {
       auto& g = f.Add<KeyValueGrid>("g", nullptr);
       g.AddRow("0", "a");
       g.AddRow("1", "b");
       g.OnClick = [&n](KeyValueGrid&) { ++n; };
       g.SetRow(2);
       g.UserSelectRow(1);
       // Row 3 lies past the two added rows and is ignored, and SetRow is silent, so the single
       // run comes from the user's choice of row 1.
       g.UserSelectRow(3);
     },
     1},
    {"page control",
     [](Form& f, int& n) {
       auto& p = f.Add<PageControl>("p", nullptr);
       f.Add<TabSheet>("p0", &p);
       f.Add<TabSheet>("p1", &p);
       p.OnChange = [&n](PageControl&) { ++n; };
       p.SetActivePageIndex(1);
       p.UserSelectPage(0);
       // Page 0 is already active after the line above, so choosing it again runs nothing. A page
       // control reports changes, not every pick as a combo box does.
       p.UserSelectPage(0);
     },
     1},
    // User actions need a showing, enabled control; code changes do not.
    {"user click in a disabled group",
     [](Form& f, int& n) {
       auto& g = f.Add<GroupBox>("g", nullptr);
       auto& c = f.Add<CheckBox>("c", &g);
       c.OnClick = [&n](CheckBox&) { ++n; };
       // Only the group is disabled, yet the check box inside it refuses the click: the state of
       // the parents counts as well as the control's own.
       g.SetEnabled(false);
       c.UserClick();
     },
     0},
    {"user move of a hidden bar",
     [](Form& f, int& n) {
       auto& b = Bar(f, n);
       b.SetVisible(false);
       b.UserSetPosition(9);
     },
     0},
    {"user click on an inactive page",
     [](Form& f, int& n) {
       auto& p = f.Add<PageControl>("p", nullptr);
       f.Add<TabSheet>("p0", &p);
       auto& p1 = f.Add<TabSheet>("p1", &p);
       auto& c = f.Add<CheckBox>("c", &p1);
       c.OnClick = [&n](CheckBox&) { ++n; };
       // The first page added is the active one, so the box on p1 is not showing and this click is
       // lost. After page 1 is activated the same click counts, which gives 1 in all.
       c.UserClick();
       p.SetActivePageIndex(1);
       c.UserClick();
     },
     1},
    {"code change of a disabled control",
     [](Form& f, int& n) {
       auto& c = Check(f, n);
       c.SetEnabled(false);
       // The enabled state holds back user actions only, so a handler must expect to run for a
       // disabled control when code changes it.
       c.SetChecked(true);
     },
     1},
};

// Reads the counter straight after run returns, so the handlers have to run inside the call that
// causes the change. The trace names the failing case.
TEST(ControlEventRules, EachClassFiresAsTheFormLibraryDoes) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Form form("f");
    int fired = 0;
    c.run(form, fired);
    EXPECT_EQ(fired, c.expectedFired);
  }
}

TEST(ControlEventRules, UserActionsChangeTheValueBeforeTheHandlerRuns) {
  Form f("f");
  auto& glass = f.Add<GlassButton>("g", nullptr);
  glass.SetToggle(true);
  std::vector<bool> seenDown;
  // Records the state as the handler sees it. If the control ran the handler before flipping, the
  // list would read false, true.
  glass.OnClick = [&](GlassButton& g) { seenDown.push_back(g.Down()); };
  glass.UserClick();
  glass.UserClick();
  EXPECT_EQ(seenDown, (std::vector<bool>{true, false}));

  auto& combo = f.Add<ComboBox>("c", nullptr);
  combo.SetItems({"x", "y"});
  // Values pair with items by index, so picking item 1 gives text "y" and value "101", both
  // already in place when OnChange runs.
  combo.SetValues({"100", "101"});
  std::string seen;
  combo.OnChange = [&](ComboBox& c) { seen = c.Text() + "=" + c.SelectedValue(); };
  combo.UserSelect(1);
  EXPECT_EQ(seen, "y=101");
  // Replacing the items clears the selection, so text and value come back empty instead of keeping
  // "y" and "101".
  combo.SetItems({"z"});
  EXPECT_EQ(combo.ItemIndex(), -1);
  EXPECT_EQ(combo.Text(), "");
  EXPECT_EQ(combo.SelectedValue(), "");
}

// Radio buttons exclude each other within one parent. Two groups on the same form show that the
// form as a whole is not the scope.
TEST(ControlEventRules, CheckingARadioButtonSilentlyUnchecksItsSiblingsOnly) {
  Form f("f");
  auto& groupA = f.Add<GroupBox>("a", nullptr);
  auto& groupB = f.Add<GroupBox>("b", nullptr);
  auto& a1 = f.Add<RadioButton>("a1", &groupA);
  auto& a2 = f.Add<RadioButton>("a2", &groupA);
  auto& b1 = f.Add<RadioButton>("b1", &groupB);
  std::vector<std::string> clicks;
  for (RadioButton* r : {&a1, &a2, &b1})
    r->OnClick = [&](RadioButton& s) { clicks.push_back(s.Name()); };
  a1.SetChecked(true);
  b1.SetChecked(true);
  // Checking a2 takes the check from a1 without running a1's handler, and b1 keeps its check
  // because it sits in the other group. The click list therefore has one entry per button.
  a2.UserClick();
  EXPECT_FALSE(a1.Checked());
  EXPECT_TRUE(a2.Checked());
  EXPECT_TRUE(b1.Checked());
  EXPECT_EQ(clicks, (std::vector<std::string>{"a1", "b1", "a2"}));
}

TEST(ControlEventRules, AHandlerMovingItsOwnBarSeesTheNestedChangeThroughFirst) {
  // The volume bars' one-step rule: a handler pulls its bar back, which runs the handler again.
  Form f("f");
  auto& bar = f.Add<TrackBar>("bar", nullptr);
  bar.SetRange(0, 100);
  std::vector<std::string> log;
  bar.OnChange = [&](TrackBar& b) {
    log.push_back("enter " + std::to_string(b.Position()));
    // The guard ends the recursion. 40 is above 11, so SetPosition(11) runs this handler again at
    // once; the inner run sees 11 and sets nothing.
    if (b.Position() > 11) b.SetPosition(11);
    log.push_back("leave " + std::to_string(b.Position()));
  };
  bar.UserSetPosition(40);
  EXPECT_EQ(bar.Position(), 11);
  // The inner run finishes before the outer one goes on, and the outer one reads the position
  // afresh, so both leave entries show 11 and not 40.
  EXPECT_EQ(log, (std::vector<std::string>{"enter 40", "enter 11", "leave 11", "leave 11"}));
}

TEST(ControlEventRules, AHandlerMayReplaceItselfWhileRunning) {
  Form f("f");
  auto& b = f.Add<PushButton>("b", nullptr);
  int first = 0, second = 0;
  b.OnClick = [&](PushButton& self) {
    ++first;
    // Assigning OnClick while it runs would destroy the running closure if the control called the
    // stored function in place, so the call has to work on something that outlives the assignment.
    // The new handler takes effect from the next click.
    self.OnClick = [&](PushButton&) { ++second; };
  };
  b.UserClick();
  b.UserClick();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

}  // namespace
}  // namespace qv
