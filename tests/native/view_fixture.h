/*
 * Builds a form in code, attaches recording handlers, and shows it through a FormView so that
 * tests can drive either side. A test changes a control and looks at its widget, or sends Qt
 * events to a widget and looks at the control and at the counters, key lists and mouse list that
 * the handlers fill. The form is filled and its handlers attached before the form is shown and the
 * view built on it. The fixture then waits for an active window, drops the focus and clears the
 * counters. The view is destroyed before the form.
 */
#pragma once
// A small form with one control of each kind the view renders, shown in a FormView, with counters
// on the handlers.
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "native/view_form.h"
#include "platform/controls_button.h"
#include "platform/controls_choice.h"
#include "platform/controls_container.h"
#include "platform/controls_data.h"
#include "platform/controls_text.h"
#include "platform/form.h"

namespace qv::test {

// One call of a mouse handler, with x and y as the handler received them, in the pixels of the
// named control. Down and up calls leave right at false whichever button was used; the button then
// stands in button.
struct MouseCall {
  std::string control;
  std::string what;    // "down", "move", "up"
  int button = -1;     // MouseButton as int, -1 for a move
  bool right = false;  // right button held (moves)
  int x = 0, y = 0;
  friend bool operator==(const MouseCall&, const MouseCall&) = default;
};

// The references point at controls added to form, and the handlers capture this, so the object
// must stay where it was built. Members are initialised in declaration order: form comes first,
// and a parent such as choice must stand above the children that take its address.
struct SampleForm {
  Form form{"SampleForm"};
  Label& title = form.Add<Label>("Title", nullptr);
  Edit& freq = form.Add<Edit>("FreqEdit", nullptr);
  Edit& gain = form.Add<Edit>("GainEdit", nullptr);
  ComboBox& type = form.Add<ComboBox>("TypeBox", nullptr);
  TrackBar& bar = form.Add<TrackBar>("GainBar", nullptr);
  TrackBar& fader = form.Add<TrackBar>("VolBar", nullptr);
  ValuePane& pane = form.Add<ValuePane>("GainPane", nullptr);
  CheckBox& bypass = form.Add<CheckBox>("BypassBox", nullptr);
  GroupBox& choice = form.Add<GroupBox>("ChoiceGroup", nullptr);
  RadioButton& radioA = form.Add<RadioButton>("RadioA", &choice);
  RadioButton& radioB = form.Add<RadioButton>("RadioB", &choice);
  GlassButton& mute = form.Add<GlassButton>("MuteBtn", nullptr);
  GlassButton& plain = form.Add<GlassButton>("PlainGlassBtn", nullptr);
  PushButton& reset = form.Add<PushButton>("ResetBtn", nullptr);
  BitmapButton& page = form.Add<BitmapButton>("PageBtn", nullptr);
  Panel& graph = form.Add<Panel>("GraphPanel", nullptr);
  Image& surface = form.Add<Image>("Surface", &graph);
  Label& info = form.Add<Label>("InfoLabel", &graph);
  PageControl& pages = form.Add<PageControl>("Pages", nullptr);
  TabSheet& page0 = form.Add<TabSheet>("Page0", &pages);
  TabSheet& page1 = form.Add<TabSheet>("Page1", &pages);
  Label& onPage0 = form.Add<Label>("OnPage0", &page0);
  Label& onPage1 = form.Add<Label>("OnPage1", &page1);
  ListBox& list = form.Add<ListBox>("List", nullptr);
  KeyValueGrid& grid = form.Add<KeyValueGrid>("Grid", nullptr);
  FileList& files = form.Add<FileList>("Files", nullptr);
  Memo& memo = form.Add<Memo>("Memo", nullptr);
  ProgressBar& meter = form.Add<ProgressBar>("Meter", nullptr);
  ScrollBox& scroll = form.Add<ScrollBox>("Scroll", nullptr);
  Label& inScroll = form.Add<Label>("InScroll", &scroll);
  MenuItem& menu = form.Add<MenuItem>("FileMenu", nullptr);
  MenuItem& menuItem = form.Add<MenuItem>("OpenItem", &menu);

  std::map<std::string, int> calls;  // handler runs by "control.event"
  std::vector<int> keyDowns;
  std::vector<char32_t> keyPresses;
  std::vector<MouseCall> mouse;
  std::vector<int> wheel;
  bool wheelHandled = false;

  SampleForm() {
    title.SetBounds(8, 8, 140, 20);
    title.SetCaption("音乐 Music");
    freq.SetBounds(8, 36, 80, 22);
    gain.SetBounds(96, 36, 80, 22);
    type.SetBounds(184, 36, 110, 22);
    type.SetItems({"Parametric", "Low Shelf", "High Shelf"});
    type.SetItemIndex(0);
    bar.SetBounds(8, 66, 200, 24);
    bar.SetRange(0, 210);
    fader.SetBounds(300, 36, 30, 120);
    fader.SetRange(0, 100);
    pane.SetBounds(216, 66, 70, 22);
    bypass.SetBounds(8, 96, 100, 20);
    bypass.SetCaption("Bypass");
    choice.SetBounds(340, 8, 120, 76);
    choice.SetCaption("Choice");
    radioA.SetBounds(8, 20, 100, 20);
    radioA.SetCaption("A");
    radioB.SetBounds(8, 46, 100, 20);
    radioB.SetCaption("B");
    mute.SetBounds(8, 124, 60, 24);
    mute.SetCaption("Mute");
    mute.SetToggle(true);
    plain.SetBounds(76, 124, 60, 24);
    plain.SetCaption("Glass");
    reset.SetBounds(144, 124, 60, 24);
    reset.SetCaption("Reset");
    page.SetBounds(212, 124, 60, 24);
    page.SetCaption("Page");
    graph.SetBounds(8, 156, 260, 100);
    graph.SetBorderWidth(1);
    // Inside graph the surface covers x 10 to 210 and info starts at 210. A point at x 205 counted
    // from the surface's left edge is therefore graph x 215, 5 pixels into info.
    surface.SetBounds(10, 0, 200, 100);
    info.SetBounds(210, 10, 40, 40);
    info.SetCaption("i");
    pages.SetBounds(470, 8, 200, 120);
    page0.SetBounds(0, 10, 200, 110);  // below a tab strip of 10 pixels
    page1.SetBounds(0, 10, 200, 110);
    onPage0.SetBounds(4, 4, 100, 20);
    onPage0.SetCaption("zero");
    onPage1.SetBounds(4, 4, 100, 20);
    onPage1.SetCaption("one");
    list.SetBounds(470, 136, 120, 80);
    grid.SetBounds(600, 136, 180, 80);
    grid.SetTitles("Key", "Value");
    files.SetBounds(470, 224, 120, 60);
    memo.SetBounds(600, 224, 180, 60);
    meter.SetBounds(8, 270, 260, 16);
    scroll.SetBounds(280, 170, 180, 60);
    // Ends at x 360 in a box 180 wide, which gives the horizontal scroll bar somewhere to go.
    inScroll.SetBounds(300, 4, 60, 20);
    inScroll.SetCaption("far right");
    menu.SetCaption("File");
    menuItem.SetCaption("Open");

    // Attached after the setup above, so the values set there are not counted.
    Count(freq.OnChange, "FreqEdit.change");
    Count(freq.OnClick, "FreqEdit.click");
    Count(freq.OnEnter, "FreqEdit.enter");
    Count(freq.OnExit, "FreqEdit.exit");
    Count(gain.OnChange, "GainEdit.change");
    Count(gain.OnEnter, "GainEdit.enter");
    Count(gain.OnExit, "GainEdit.exit");
    Count(type.OnChange, "TypeBox.change");
    Count(bar.OnChange, "GainBar.change");
    Count(fader.OnChange, "VolBar.change");
    Count(bypass.OnClick, "BypassBox.click");
    Count(radioA.OnClick, "RadioA.click");
    Count(radioB.OnClick, "RadioB.click");
    Count(mute.OnClick, "MuteBtn.click");
    Count(plain.OnClick, "PlainGlassBtn.click");
    Count(reset.OnClick, "ResetBtn.click");
    Count(page.OnClick, "PageBtn.click");
    Count(list.OnClick, "List.click");
    Count(grid.OnClick, "Grid.click");
    Count(menuItem.OnClick, "OpenItem.click");
    // The EQ edits' key rules: digits, "-", ".", backspace and Enter only.
    freq.OnKeyDown = [this](Edit&, int& key) { keyDowns.push_back(key); };
    freq.OnKeyPress = [this](Edit&, char32_t& ch) {
      keyPresses.push_back(ch);
      const bool keep = ch == 8 || ch == 13 || ch == '-' || ch == '.' || (ch >= '0' && ch <= '9');
      // A zeroed character is dropped by the edit, while the list above still records it as typed.
      if (!keep) ch = 0;
    };
    for (Control* c : {static_cast<Control*>(&surface), static_cast<Control*>(&info),
                       static_cast<Control*>(&graph)}) {
      c->OnMouseDown = [this](Control& c, MouseButton b, int x, int y) {
        mouse.push_back({c.Name(), "down", static_cast<int>(b), false, x, y});
      };
      c->OnMouseMove = [this](Control& c, HeldButtons held, int x, int y) {
        mouse.push_back({c.Name(), "move", -1, held.right, x, y});
      };
      c->OnMouseUp = [this](Control& c, MouseButton b, int x, int y) {
        mouse.push_back({c.Name(), "up", static_cast<int>(b), false, x, y});
      };
    }
    // The answer comes from wheelHandled, so a test decides beforehand whether the form takes the
    // wheel.
    form.OnMouseWheel = [this](Form&, int delta, bool& handled) {
      wheel.push_back(delta);
      handled = wheelHandled;
    };
  }

  // Replaces whatever handler was there, so a test that assigns its own handler stops the count
  // for that key. The generic arguments let one lambda serve handlers with different parameter
  // lists.
  template <class Handler>
  void Count(Handler& handler, const std::string& key) {
    handler = [this, key](auto&...) { ++calls[key]; };
  }
  // Looks the key up without inserting it, so a handler that has not run gives 0 and calls gains
  // no empty entries.
  int Calls(const std::string& key) const {
    auto it = calls.find(key);
    return it == calls.end() ? 0 : it->second;
  }
};

// The sample form in a shown view.
class ViewTest : public ::testing::Test {
 protected:
  ViewTest() {
    s.form.Show();
    view = std::make_unique<FormView>(s.form);
    view->Window()->move(0, 0);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(view->Window()));
    view->Window()->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(view->Window()));
    // Start with no control focused and no handler run, whatever Qt focused on showing.
    if (QWidget* f = QApplication::focusWidget()) f->clearFocus();
    // The form keeps its own focused control besides Qt's. The counters are cleared last because
    // these focus changes may run exit handlers.
    s.form.UserFocus(nullptr);
    s.calls.clear();
  }
  // The view goes first, while the form it was built on still exists; the member order below gives
  // the same order.
  ~ViewTest() override { view.reset(); }

  template <class W>
  W* Widget(const std::string& name) const {
    return qobject_cast<W*>(view->WidgetOf(name));
  }

  SampleForm s;
  std::unique_ptr<FormView> view;
};

}  // namespace qv::test
