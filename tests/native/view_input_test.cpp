// The form view from the user's side: clicks, keys, slider moves, combo choices, the wheel and
// the mouse on real widgets reach the controls' handlers, and a refused action leaves the widget
// showing the control's state.
#include "native/view_input.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QWheelEvent>

#include "view_fixture.h"

namespace qv::test {
namespace {

void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
// Check and radio boxes react on their indicator and text only.
void ClickBox(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(8, w->height() / 2)); }

TEST_F(ViewTest, ButtonClicksRunTheirHandlers) {
  struct Case {
    const char* name;
    const char* handler;
  };
  for (const Case& c : {Case{"ResetBtn", "ResetBtn.click"}, Case{"PageBtn", "PageBtn.click"},
                        Case{"PlainGlassBtn", "PlainGlassBtn.click"}}) {
    SCOPED_TRACE(c.name);
    Click(view->WidgetOf(c.name));
    EXPECT_EQ(s.Calls(c.handler), 1);
  }
  // A plain glass button only clicks: its widget does not stay checked.
  EXPECT_FALSE(Widget<QPushButton>("PlainGlassBtn")->isChecked());
  EXPECT_FALSE(s.plain.Down());
}

TEST_F(ViewTest, ToggleGlassButtonFlipsDownThenClicks) {
  bool downInHandler = false;
  // Takes the place of the counting handler and reads the state from inside the click: the button
  // must already be down when its handler runs.
  s.mute.OnClick = [&](GlassButton& b) { downInHandler = b.Down(); };
  Click(view->WidgetOf("MuteBtn"));
  EXPECT_TRUE(s.mute.Down());
  EXPECT_TRUE(downInHandler);
  EXPECT_TRUE(Widget<QPushButton>("MuteBtn")->isChecked());
  Click(view->WidgetOf("MuteBtn"));
  EXPECT_FALSE(s.mute.Down());
  EXPECT_FALSE(Widget<QPushButton>("MuteBtn")->isChecked());
}

TEST_F(ViewTest, CheckAndRadioClicks) {
  ClickBox(view->WidgetOf("BypassBox"));
  EXPECT_TRUE(s.bypass.Checked());
  EXPECT_EQ(s.Calls("BypassBox.click"), 1);

  // The caption is the single letter A, so the centre of this 100 pixel wide button would lie
  // right of the text, where a click does nothing; 8 pixels in hits the indicator.
  ClickBox(view->WidgetOf("RadioA"));
  ClickBox(view->WidgetOf("RadioB"));
  EXPECT_TRUE(s.radioB.Checked());
  EXPECT_FALSE(s.radioA.Checked());
  EXPECT_FALSE(Widget<QRadioButton>("RadioA")->isChecked());
  EXPECT_EQ(s.Calls("RadioB.click"), 1);
  // A click on the checked button changes nothing; the widget stays checked.
  ClickBox(view->WidgetOf("RadioB"));
  EXPECT_EQ(s.Calls("RadioB.click"), 1);
  EXPECT_TRUE(Widget<QRadioButton>("RadioB")->isChecked());
}

TEST_F(ViewTest, RefusedClickLeavesTheWidgetAsTheControlIs) {
  // A box whose handler puts its tick back: the widget must follow the control, not Qt.
  s.bypass.OnClick = [](CheckBox& b) { b.SetChecked(false); };
  // Qt ticks the box itself before the control hears of the click. The handler then unticks the
  // control, and the view has to carry that back to the widget.
  ClickBox(view->WidgetOf("BypassBox"));
  EXPECT_FALSE(s.bypass.Checked());
  EXPECT_FALSE(Widget<QCheckBox>("BypassBox")->isChecked());
}

TEST_F(ViewTest, ComboChoiceRunsChangeEvenForTheSameItem) {
  auto* box = Widget<QComboBox>("TypeBox");
  QTest::keyClick(box, Qt::Key_Down);
  EXPECT_EQ(s.type.ItemIndex(), 1);
  EXPECT_EQ(s.Calls("TypeBox.change"), 1);
  // QComboBox sends activated for every pick by the user, even of the current item, but
  // currentIndexChanged only for a new one. The second count therefore shows that the view follows
  // activated.
  emit box->activated(1);  // the popup's pick of the current item
  EXPECT_EQ(s.Calls("TypeBox.change"), 2);
}

TEST_F(ViewTest, SliderMovesReachTheTrackBar) {
  auto* slider = Widget<QSlider>("GainBar");
  QTest::keyClick(slider, Qt::Key_Right);
  EXPECT_EQ(s.bar.Position(), 1);
  slider->triggerAction(QAbstractSlider::SliderPageStepAdd);
  // The first 1 is the arrow key's step; a page adds 21, a tenth of the fixture's 210.
  EXPECT_EQ(s.bar.Position(), 1 + 21);
  EXPECT_EQ(s.Calls("GainBar.change"), 2);
  QTest::keyClick(slider, Qt::Key_End);
  EXPECT_EQ(s.bar.Position(), 210);
}

TEST_F(ViewTest, TrackBarHandlerPinningItsBarIsShown) {
  s.bar.OnChange = [](TrackBar& b) {
    // SetPosition runs OnChange again from inside itself. The second run sees 100, which is not
    // above 100, so it ends there. Qt had moved the slider to 210, and the view must pull it back.
    if (b.Position() > 100) b.SetPosition(100);
  };
  Widget<QSlider>("GainBar")->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(s.bar.Position(), 100);
  EXPECT_EQ(Widget<QSlider>("GainBar")->value(), 100);
}

TEST_F(ViewTest, TypingIntoAnEditGoesThroughTheKeyHandlers) {
  auto* line = Widget<QLineEdit>("FreqEdit");
  Click(line);
  EXPECT_EQ(s.Calls("FreqEdit.enter"), 1);
  EXPECT_EQ(s.Calls("FreqEdit.click"), 1);
  QTest::keyClicks(line, "1000Hz");
  EXPECT_EQ(s.freq.Text(), "1000");  // the letters are discarded as typed
  EXPECT_EQ(line->text(), "1000");
  EXPECT_EQ(s.keyPresses, (std::vector<char32_t>{'1', '0', '0', '0', 'H', 'z'}));
  s.keyPresses.clear();
  s.keyDowns.clear();
  QTest::keyClick(line, Qt::Key_Return);
  QTest::keyClick(line, Qt::Key_Up);
  QTest::keyClick(line, Qt::Key_Left);
  QTest::keyClick(line, Qt::Key_Backspace);
  EXPECT_EQ(s.keyDowns, (std::vector<int>{13, 38, 37, 8}));
  EXPECT_EQ(s.keyPresses, (std::vector<char32_t>{13, 8}));
  // The left arrow moved the caret (keys are not consumed): backspace removed the second "0".
  EXPECT_EQ(s.freq.Text(), "100");
  EXPECT_EQ(line->text(), "100");
}

TEST_F(ViewTest, TypingOverASelectionReplacesIt) {
  s.freq.SetText("250");
  auto* line = Widget<QLineEdit>("FreqEdit");
  line->setFocus();
  line->selectAll();
  // SetText has already counted one change. Typing 8 over the selected 250 must add a single one,
  // not one for deleting and one for inserting, and the refused x adds none.
  const int changesBefore = s.Calls("FreqEdit.change");
  QTest::keyClicks(line, "8x");
  EXPECT_EQ(s.freq.Text(), "8");
  EXPECT_EQ(line->text(), "8");
  EXPECT_EQ(s.Calls("FreqEdit.change"), changesBefore + 1);
}

TEST_F(ViewTest, InputMethodTextPassesTheKeyFilter) {
  auto* line = Widget<QLineEdit>("FreqEdit");
  line->setFocus();
  QInputMethodEvent composing(QString::fromUtf8("一"), {});
  QApplication::sendEvent(line, &composing);
  EXPECT_EQ(s.freq.Text(), "");  // nothing while composing
  QInputMethodEvent commit;
  // A commit arrives as one string without key presses, so its characters have to be put through
  // OnKeyPress one by one: 1 and 2 pass, the character between them is discarded.
  commit.setCommitString(QString::fromUtf8("1一2"));
  QApplication::sendEvent(line, &commit);
  EXPECT_EQ(s.freq.Text(), "12");
  EXPECT_EQ(line->text(), "12");
}

TEST_F(ViewTest, KeyHandlerMayTakeAKey) {
  s.freq.OnKeyDown = [](Edit&, int& key) {
    if (key == 38) key = 0;
  };
  s.freq.SetText("12");
  auto* line = Widget<QLineEdit>("FreqEdit");
  line->setFocus();
  // Starts between 1 and 2 so that the result tells whether Home arrived: from position 0 Delete
  // removes the 1 and leaves 2, from here it would remove the 2 and leave 1.
  line->setCursorPosition(1);
  QTest::keyClick(line, Qt::Key_Home);
  QTest::keyClick(line, Qt::Key_Up);  // taken: nothing else happens
  QTest::keyClick(line, Qt::Key_Delete);
  EXPECT_EQ(s.freq.Text(), "2");
}

TEST_F(ViewTest, FocusMovesAreReported) {
  Click(view->WidgetOf("FreqEdit"));
  Click(view->WidgetOf("GainEdit"));
  EXPECT_EQ(s.Calls("FreqEdit.exit"), 1);
  EXPECT_EQ(s.Calls("GainEdit.enter"), 1);
  EXPECT_EQ(s.form.FocusedControl(), &s.gain);
}

TEST_F(ViewTest, ListAndGridSelection) {
  s.list.SetItems({"a", "b", "c"});
  s.grid.AddRow("ID", "1");
  s.grid.AddRow("Name", "x");
  auto* list = Widget<QListWidget>("List");
  // Item views receive mouse events on their viewport, and visualItemRect is given in its
  // coordinates, so the click goes there and not to the list widget.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(1)).center());
  EXPECT_EQ(s.list.ItemIndex(), 1);
  EXPECT_EQ(s.Calls("List.click"), 1);
  auto* grid = Widget<QTableWidget>("Grid");
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                    grid->visualItemRect(grid->item(1, 0)).center());
  EXPECT_EQ(s.grid.Row(), 2);
  EXPECT_EQ(s.Calls("Grid.click"), 1);
}

TEST_F(ViewTest, FileListSelectionIsTheUsersChoice) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const char* name : {"a.Nddt", "b.Nddt"}) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  s.files.SetDirectory(dir.path().toStdString());
  s.files.SetMask("*.Nddt");
  s.files.Reread();
  auto* list = Widget<QListWidget>("Files");
  // Asserted, not expected: item(1) below would be a null pointer if the list had fewer than two
  // files.
  ASSERT_EQ(list->count(), 2);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(1)).center());
  EXPECT_EQ(s.files.ItemIndex(), 1);
}

TEST_F(ViewTest, MenuItemTriggers) {
  view->ActionOf(s.menuItem)->trigger();
  EXPECT_EQ(s.Calls("OpenItem.click"), 1);
}

TEST_F(ViewTest, HiddenOrDisabledControlsIgnoreUserActions) {
  // The surface is not disabled itself; it lies in the graph panel, and disabling a parent covers
  // its children.
  s.graph.SetEnabled(false);
  QTest::mouseClick(view->WidgetOf("Surface"), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(s.mouse.empty());
  s.choice.SetVisible(false);
  // Sends the signal by hand, past Qt's own filtering of hidden widgets, so the view or the
  // control has to refuse it.
  emit Widget<QRadioButton>("RadioA")->clicked();  // as a click that slipped through
  EXPECT_FALSE(s.radioA.Checked());
  EXPECT_FALSE(Widget<QRadioButton>("RadioA")->isChecked());
}

// Builds a vertical wheel turn at a point of w and delivers it at once. sendEvent goes through the
// usual Qt path, on which a wheel event that a widget does not accept is passed on to its parents.
void SendWheel(QWidget* w, QPoint at, int delta) {
  QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
  QApplication::sendEvent(w, &e);
}

TEST_F(ViewTest, WheelGoesToTheFormFirst) {
  struct Case {
    bool handled;
    int delta;
    bool sliderMoves;
  };
  // The order matters: the bar starts at 0, and the unhandled turn moves it up. The last pass then
  // has room to move down, so its standing still shows that the form took the wheel.
  for (const Case& c : {Case{true, 120, false}, Case{false, 120, true}, Case{true, -120, false}}) {
    SCOPED_TRACE(c.delta);
    s.wheel.clear();
    s.wheelHandled = c.handled;
    const int before = s.bar.Position();
    auto* slider = Widget<QSlider>("GainBar");
    SendWheel(slider, slider->rect().center(), c.delta);
    EXPECT_EQ(s.wheel, std::vector<int>{c.delta});  // once, not again for each parent
    EXPECT_EQ(s.bar.Position() != before, c.sliderMoves);
    EXPECT_EQ(slider->value(), s.bar.Position());
  }
  // An unhandled wheel does not change a combo box's item.
  s.wheelHandled = false;
  // Downwards from item 0, where a plain QComboBox would go to the next item; upwards there would
  // be nothing to change.
  SendWheel(view->WidgetOf("TypeBox"), QPoint(5, 5), -120);
  EXPECT_EQ(s.type.ItemIndex(), 0);
  EXPECT_EQ(s.Calls("TypeBox.change"), 0);
}

TEST_F(ViewTest, LeftDragStaysWithThePressedSurface) {
  QWidget* surface = view->WidgetOf("Surface");
  QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(10, 20));
  QTest::mouseMove(surface, QPoint(15, 25));
  // Over the info label, the moves still belong to the surface, in its own pixels.
  QTest::mouseMove(surface, QPoint(205, 30));
  QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(205, 30));
  const int left = static_cast<int>(MouseButton::Left);
  const std::vector<MouseCall> expected = {{"Surface", "down", left, false, 10, 20},
                                           {"Surface", "move", -1, false, 15, 25},
                                           {"Surface", "move", -1, false, 205, 30},
                                           {"Surface", "up", left, false, 205, 30}};
  EXPECT_EQ(s.mouse, expected);
}

TEST_F(ViewTest, RightDragIsNotCaptured) {
  QWidget* surface = view->WidgetOf("Surface");
  QTest::mousePress(surface, Qt::RightButton, {}, QPoint(100, 20));
  QTest::mouseMove(surface, QPoint(110, 20));
  QTest::mouseMove(surface,
                   QPoint(205, 30));  // over InfoLabel, which starts at x 200 (local 5, 20)
  QTest::mouseRelease(surface, Qt::RightButton, {}, QPoint(205, 30));
  const int right = static_cast<int>(MouseButton::Right);
  // The release goes to the control under the mouse at that point, so the press and its release
  // are reported for different controls. Graph x is 205 + 10 = 215, less the label's 210 gives 5;
  // y is 30 less 10, so 20.
  const std::vector<MouseCall> expected = {{"Surface", "down", right, false, 100, 20},
                                           {"Surface", "move", -1, true, 110, 20},
                                           {"InfoLabel", "move", -1, true, 5, 20},
                                           {"InfoLabel", "up", right, false, 5, 20}};
  EXPECT_EQ(s.mouse, expected);
}

TEST_F(ViewTest, HoverReachesOnlyTheControlUnderTheMouse) {
  QWidget* panel = view->WidgetOf("GraphPanel");
  QTest::mouseMove(panel, QPoint(5, 50));   // the panel's own margin
  // Sent to the panel's widget, but the surface has to report it, at 60 - 10 = 50 across since it
  // starts at x 10. The panel must not report the same move too.
  QTest::mouseMove(panel, QPoint(60, 50));  // over the surface (local 50, 50)
  const std::vector<MouseCall> expected = {{"GraphPanel", "move", -1, false, 5, 50},
                                           {"Surface", "move", -1, false, 50, 50}};
  EXPECT_EQ(s.mouse, expected);
}

// Needs no form, so it is a plain test. The keypad flag separates keys that share a Qt code: 5
// gives 53 on the main row and 101 on the keypad, minus 189 and 109. An unknown key gives 0, the
// value a key handler also uses to take a key.
TEST(ViewKeys, VirtualKeyCodes) {
  struct Case {
    int qt;
    bool keypad;
    int vk;
  };
  const Case cases[] = {
      {Qt::Key_Left, false, 37},     {Qt::Key_Up, false, 38},      {Qt::Key_Right, false, 39},
      {Qt::Key_Down, false, 40},     {Qt::Key_Return, false, 13},  {Qt::Key_Enter, true, 13},
      {Qt::Key_Backspace, false, 8}, {Qt::Key_Delete, false, 46},  {Qt::Key_5, false, 53},
      {Qt::Key_5, true, 101},        {Qt::Key_A, false, 65},       {Qt::Key_Minus, false, 189},
      {Qt::Key_Minus, true, 109},    {Qt::Key_Period, false, 190}, {Qt::Key_F5, false, 116},
      {Qt::Key_unknown, false, 0}};
  for (const Case& c : cases) EXPECT_EQ(VirtualKeyOf(c.qt, c.keypad), c.vk) << c.qt;
}

}  // namespace
}  // namespace qv::test
