// Forms: ownership and lookup, observers, close and wheel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls_button.h"
#include "platform/controls_choice.h"
#include "platform/controls_container.h"
#include "platform/controls_text.h"
#include "platform/form.h"

namespace qv {
namespace {

// Turns every notice into a short string, so a test can compare the full sequence, including the
// absence of extra notices. It must be removed or outlive its use by the form, which is given only
// its address.
struct Recorder : FormObserver {
  std::vector<std::string> log;
  // Optional reaction, run after the notice is logged but while it is still being delivered. Tests
  // use it to act on the form from inside a notification.
  std::function<void(Control&, Property)> onChange;
  void ControlChanged(Control& c, Property p) override {
    log.push_back(c.Name() + ":" + std::to_string(static_cast<int>(p)));
    if (onChange) onChange(c, p);
  }
  void FormChanged(Form& f, FormProperty p) override {
    log.push_back(f.Name() + ":form" + std::to_string(static_cast<int>(p)));
  }
  void ControlAdded(Control& c) override { log.push_back("added " + c.Name()); }
};

// Builds the same text as ControlChanged above. The two formats have to change together or the
// comparisons fail.
std::string Entry(const char* name, Property p) {
  return std::string(name) + ":" + std::to_string(static_cast<int>(p));
}

TEST(Form, OwnsControlsByNameInCreationOrder) {
  Form form("main");
  auto& panel = form.Add<Panel>("panel", nullptr);
  auto& bar = form.Add<TrackBar>("bar", &panel);
  // An empty name is allowed and still takes its place among the form's controls and the panel's
  // children.
  form.Add<Label>("", &panel);  // anonymous
  auto& edit = form.Add<Edit>("edit", &panel);

  EXPECT_EQ(form.Find<TrackBar>("bar"), &bar);
  // Find answers null both for an unknown name and for a name of another class, whereas Get throws
  // out_of_range for the wrong class.
  EXPECT_EQ(form.Find<Edit>("bar"), nullptr);
  EXPECT_EQ(form.Find("nothing"), nullptr);
  EXPECT_EQ(&form.Get<Edit>("edit"), &edit);
  EXPECT_THROW(form.Get<Label>("edit"), std::out_of_range);
  // A name is taken for the whole form whatever the class, so a label cannot reuse the track bar's
  // name.
  EXPECT_THROW(form.Add<Label>("bar", nullptr), std::logic_error);
  Form other("other");
  // A parent must belong to the same form; the panel belongs to main.
  EXPECT_THROW(other.Add<Label>("x", &panel), std::logic_error);

  std::vector<std::string> names;
  for (Control* c : form.Controls()) names.push_back(c->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"panel", "bar", "", "edit"}));
  ASSERT_EQ(panel.Children().size(), 3u);
  EXPECT_EQ(panel.Children()[2], &edit);
  EXPECT_EQ(edit.Parent(), &panel);
}

TEST(Form, ObserversHearEveryRealChangeFromCodeAndUser) {
  Form form("main");
  Recorder all;
  form.AddObserver(&all);
  auto& bar = form.Add<TrackBar>("bar", nullptr);
  bar.SetRange(0, 20);
  Recorder own;
  // Joining after SetRange and leaving before SetEnabled, this observer misses both, while the
  // form's observer hears them. A control's own observers and the form's are told side by side.
  bar.AddObserver(&own);
  bar.SetPosition(3);
  bar.SetPosition(3);  // no change, no notice
  bar.UserSetPosition(4);
  bar.SetCaption("x");
  // The tag leaves no entry in either log, so code that depends on it gets no notice of a change.
  bar.SetTag(5);  // data, not shown
  form.SetCaption("Title");
  form.Show();
  bar.RemoveObserver(&own);
  bar.SetEnabled(false);

  EXPECT_EQ(own.log, (std::vector<std::string>{Entry("bar", Property::Position),
                                               Entry("bar", Property::Position),
                                               Entry("bar", Property::Caption)}));
  EXPECT_EQ(all.log,
            (std::vector<std::string>{
                "added bar", Entry("bar", Property::Range), Entry("bar", Property::Position),
                Entry("bar", Property::Position), Entry("bar", Property::Caption), "main:form0",
                "main:form1", Entry("bar", Property::Enabled)}));
}

TEST(Form, AViewUpdatingAWidgetCannotEchoTheChangeBack) {
  // A view that reacts to a programmatic change by "moving its widget", which would send the
  // widget's change back as a user action: that must not reach the handlers.
  Form form("main");
  auto& bar = form.Add<TrackBar>("bar", nullptr);
  bar.SetRange(0, 100);
  auto& combo = form.Add<ComboBox>("combo", nullptr);
  combo.SetItems({"a", "b"});
  int barChanges = 0, comboChanges = 0;
  bar.OnChange = [&](TrackBar&) { ++barChanges; };
  combo.OnChange = [&](ComboBox&) { ++comboChanges; };
  Recorder view;
  view.onChange = [&](Control& c, Property) {
    // The extra step makes the echo a real change: if it got through, the position would leave 50
    // and notify again.
    if (&c == &bar) bar.UserSetPosition(bar.Position() + 1);
    // A combo box runs OnChange even for the item already selected, so a leaked echo would show in
    // comboChanges.
    if (&c == &combo) combo.UserSelect(combo.ItemIndex());
    form.UserWheel(1);
    form.UserClose();
  };
  bool wheeled = false;
  form.OnMouseWheel = [&](Form&, int, bool&) { wheeled = true; };
  // The form must be visible first, since UserClose hides a form without an OnClose handler, and
  // that is how a leaked close would show.
  form.Show();
  form.AddObserver(&view);

  bar.SetPosition(50);
  combo.SetItemIndex(1);
  EXPECT_EQ(bar.Position(), 50);
  // The handler for the code change still runs once. Only user actions made during the
  // notification are dropped.
  EXPECT_EQ(barChanges, 1);  // the code change only
  EXPECT_EQ(comboChanges, 0);
  EXPECT_FALSE(wheeled);
  EXPECT_TRUE(form.Visible());
  // The notifying state has to end with the notice, otherwise the user's move to 60 below would be
  // swallowed too.
  EXPECT_FALSE(form.Notifying());

  form.RemoveObserver(&view);
  bar.UserSetPosition(60);  // outside a notification the user's action goes through
  EXPECT_EQ(barChanges, 2);
}

TEST(Form, AnObserverMayRemoveAnotherDuringANotice) {
  Form form("main");
  auto& label = form.Add<Label>("l", nullptr);
  Recorder first, second;
  // Changes the observer list while the form is going through it. The removal counts for the
  // notice in progress, so second hears nothing, and first, which joined earlier, hears it once.
  first.onChange = [&](Control&, Property) { form.RemoveObserver(&second); };
  form.AddObserver(&first);
  form.AddObserver(&second);
  label.SetCaption("x");
  EXPECT_EQ(first.log.size(), 1u);
  EXPECT_TRUE(second.log.empty());
}

TEST(Form, CloseAndWheelGoThroughTheirHandlers) {
  Form form("main");
  form.Show();
  EXPECT_EQ(form.UserClose(), CloseAction::Hide);
  EXPECT_FALSE(form.Visible());

  form.Show();
  // The handler receives the proposed action by reference, Hide by default, and may change it.
  // None keeps the form open, while Quit hides it and reports Quit to the caller.
  form.OnClose = [](Form&, CloseAction& a) { a = CloseAction::None; };
  EXPECT_EQ(form.UserClose(), CloseAction::None);
  EXPECT_TRUE(form.Visible());
  form.OnClose = [](Form&, CloseAction& a) { a = CloseAction::Quit; };
  EXPECT_EQ(form.UserClose(), CloseAction::Quit);
  EXPECT_FALSE(form.Visible());

  EXPECT_FALSE(form.UserWheel(120));  // no handler: not handled
  std::vector<int> deltas;
  form.OnMouseWheel = [&](Form&, int d, bool& handled) {
    deltas.push_back(d);
    // The handler's flag becomes UserWheel's result, so a delta of 0 reaches the handler and is
    // logged but comes back as not handled.
    handled = d != 0;
  };
  EXPECT_TRUE(form.UserWheel(-120));
  EXPECT_FALSE(form.UserWheel(0));
  EXPECT_EQ(deltas, (std::vector<int>{-120, 0}));
}

}  // namespace
}  // namespace qv
