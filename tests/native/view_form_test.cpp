// The form view from the program's side: widgets are made for the controls, parented and placed
// as declared, and follow every change made from code without running any handler beyond the
// ones the controls run themselves.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStackedWidget>
#include <QTableWidget>
#include <functional>

#include "native/view_meter.h"
#include "view_fixture.h"

namespace qv::test {
namespace {

// Walks a table of controls and checks for each row the widget's class, its place, its parent and
// the lookup back from widget to control.
TEST_F(ViewTest, MakesOneWidgetPerControlParentedAndPlacedAsDeclared) {
  struct Case {
    const char* name;
    const char* widgetClass;
    const char* parentName;  // the control whose widget holds it; nullptr: the window's client
  };
  const Case cases[] = {
      {"Title", "QLabel", nullptr},
      {"FreqEdit", "QLineEdit", nullptr},
      {"TypeBox", "QComboBox", nullptr},
      {"GainBar", "QSlider", nullptr},
      {"GainPane", "QLabel", nullptr},
      {"BypassBox", "QCheckBox", nullptr},
      {"RadioA", "QRadioButton", "ChoiceGroup"},
      {"ChoiceGroup", "QGroupBox", nullptr},
      {"MuteBtn", "QPushButton", nullptr},
      {"ResetBtn", "QPushButton", nullptr},
      {"PageBtn", "QPushButton", nullptr},
      {"GraphPanel", "QLabel", nullptr},
      {"Surface", "qv::PaintedSurface", "GraphPanel"},
      {"InfoLabel", "QLabel", "GraphPanel"},
      {"Pages", "QStackedWidget", nullptr},
      {"OnPage1", "QLabel", "Page1"},
      {"List", "QListWidget", nullptr},
      {"Grid", "QTableWidget", nullptr},
      {"Files", "QListWidget", nullptr},
      {"Memo", "QPlainTextEdit", nullptr},
      {"Meter", "qv::SegmentedMeter", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget* w = view->WidgetOf(c.name);
    ASSERT_NE(w, nullptr);
    // inherits accepts subclasses, so a row holds even if the view uses a class of its own derived
    // from the Qt one. The two rows with qv:: names skip this check and are held to the remaining
    // ones.
    if (std::string(c.widgetClass).starts_with("Q")) {
      EXPECT_TRUE(w->inherits(c.widgetClass)) << w->metaObject()->className();
    }
    const Control& control = *s.form.Find(c.name);
    // Geometry is relative to the parent widget, as bounds are to the parent control, so RadioA
    // must read (8, 20, 100, 20) and not its place in the window.
    EXPECT_EQ(w->geometry(),
              QRect(control.Left(), control.Top(), control.Width(), control.Height()));
    QWidget* expectedParent = c.parentName ? view->WidgetOf(c.parentName) : nullptr;
    if (expectedParent) {
      EXPECT_EQ(w->parentWidget(), expectedParent);
    } else {
      EXPECT_EQ(w->window(), view->Window());
      EXPECT_EQ(view->ControlOf(w->parentWidget()), nullptr);
    }
    EXPECT_EQ(view->ControlOf(w), &control);
  }
  EXPECT_EQ(Widget<QStackedWidget>("Pages")->count(), 2);
  // The client area holds the top-level controls (the grid reaches furthest right).
  EXPECT_GE(view->Window()->width(), s.grid.Left() + s.grid.Width());
  // Menu items are actions, the child in its parent's menu.
  QAction* file = view->ActionOf(s.menu);
  ASSERT_NE(file, nullptr);
  ASSERT_NE(file->menu(), nullptr);
  EXPECT_TRUE(file->menu()->actions().contains(view->ActionOf(s.menuItem)));
  EXPECT_EQ(view->ActionOf(s.menuItem)->text(), "Open");
}

TEST_F(ViewTest, PagesLieWhereTheirBoundsSay) {
  auto* stack = Widget<QStackedWidget>("Pages");
  // Qt applies layout changes from the event loop; activating the layout here applies them at
  // once, so the geometry read next is current.
  stack->layout()->activate();
  // A stock stacked layout gives the current page the full 200 by 120 of the stack. The page must
  // keep its own bounds instead, 10 pixels down and 110 high.
  EXPECT_EQ(view->WidgetOf("Page0")->geometry(), QRect(0, 10, 200, 110));
  s.pages.SetActivePageIndex(1);
  stack->layout()->activate();
  EXPECT_EQ(view->WidgetOf("Page1")->geometry(), QRect(0, 10, 200, 110));
}

// A page not shown yet has no widgets; asking for one of them makes the page's widgets from their
// controls' state (changes made meanwhile included), and they stay when the page is shown.
TEST_F(ViewTest, HiddenPagesWidgetsAreMadeWhenFirstNeeded) {
  ASSERT_EQ(s.pages.ActivePage(), &s.page0);
  const int made = view->WidgetCount();
  s.onPage1.SetCaption("changed while hidden");
  s.onPage1.SetBounds(6, 8, 120, 20);
  EXPECT_EQ(view->WidgetCount(), made);

  auto* label = Widget<QLabel>("OnPage1");
  ASSERT_NE(label, nullptr);
  // Page1 holds a single control, so the lookup adds exactly one widget. It takes the caption and
  // bounds set while the page was hidden, not the fixture's.
  EXPECT_EQ(view->WidgetCount(), made + 1);
  EXPECT_EQ(label->text(), "changed while hidden");
  EXPECT_EQ(label->geometry(), QRect(6, 8, 120, 20));
  EXPECT_FALSE(label->isVisible());

  s.pages.SetActivePageIndex(1);
  EXPECT_TRUE(label->isVisible());
  // Going back and forth must reuse the widgets: the count stays, and the lookup returns the
  // pointer got before the page was shown.
  s.pages.SetActivePageIndex(0);
  s.pages.SetActivePageIndex(1);
  EXPECT_EQ(view->WidgetCount(), made + 1);
  EXPECT_EQ(Widget<QLabel>("OnPage1"), label);
}

TEST_F(ViewTest, LabelLinesBreakAtCr) {
  s.info.SetCaption("3.2dB\rQ:4.00\r1000.00Hz");
  EXPECT_EQ(Widget<QLabel>("InfoLabel")->text(), "3.2dB\nQ:4.00\n1000.00Hz");
}

TEST_F(ViewTest, TallTrackBarsAreVertical) {
  EXPECT_EQ(Widget<QSlider>("GainBar")->orientation(), Qt::Horizontal);
  EXPECT_EQ(Widget<QSlider>("VolBar")->orientation(), Qt::Vertical);
  // From 200 by 24 to 24 by 200: the orientation has to be worked out again when the bounds
  // change, not just when the slider is made.
  s.bar.SetBounds(8, 66, 24, 200);
  EXPECT_EQ(Widget<QSlider>("GainBar")->orientation(), Qt::Vertical);
}

// One change from code: what it does, what the widget then shows, and which handler runs how often
// (the controls' own rules; the view adds nothing).
struct CodeChange {
  const char* what;
  std::function<void(SampleForm&)> change;
  std::function<bool(const FormView&, SampleForm&)> shown;
  const char* handler;  // nullptr: no handler of interest
  int runs;
};

class ViewCodeChangeTest : public ViewTest, public ::testing::WithParamInterface<CodeChange> {};

// Runs one row on a fresh form and view: change the control, look at the widget, then compare the
// counters. Only the row's handler may have run, and exactly as often as stated; a widget signal
// that came back as a user action would show up as an extra run.
TEST_P(ViewCodeChangeTest, WidgetFollowsWithoutEcho) {
  const CodeChange& c = GetParam();
  const std::map<std::string, int> before = s.calls;
  c.change(s);
  EXPECT_TRUE(c.shown(*view, s));
  if (c.handler) {
    EXPECT_EQ(s.Calls(c.handler), c.runs);
  }
  // Nothing else ran: the widget's own signals were blocked while it was updated.
  for (const auto& [key, n] : s.calls) {
    if (c.handler && key == c.handler) continue;
    EXPECT_EQ(n, before.count(key) ? before.at(key) : 0) << key;
  }
  // Runs the event loop for 20 ms. A signal handled later would raise the row's count only now,
  // which the checks above would miss.
  QTest::qWait(20);  // queued notifications, if any, would arrive now
  if (c.handler) {
    EXPECT_EQ(s.Calls(c.handler), c.runs);
  }
}

// Every row gets its own ViewTest object, so rows do not depend on each other or on their order.
// In these rows edit text, bar position, a tick and focus set from code run a handler, while item
// indexes, the glass button's state and the button face do not; that difference belongs to the
// controls.
const CodeChange codeChanges[] = {
    {"edit text", [](SampleForm& f) { f.freq.SetText("1000.00"); },
     [](const FormView& v, SampleForm&) {
       return qobject_cast<QLineEdit*>(v.WidgetOf("FreqEdit"))->text() == "1000.00";
     },
     "FreqEdit.change", 1},
    {"edit read-only and masked",
     [](SampleForm& f) {
       f.freq.SetReadOnly(true);
       f.freq.SetPasswordChar(U'*');
     },
     [](const FormView& v, SampleForm&) {
       auto* e = qobject_cast<QLineEdit*>(v.WidgetOf("FreqEdit"));
       return e->isReadOnly() && e->echoMode() == QLineEdit::Password;
     },
     "FreqEdit.change", 0},
    {"combo item", [](SampleForm& f) { f.type.SetItemIndex(2); },
     [](const FormView& v, SampleForm&) {
       return qobject_cast<QComboBox*>(v.WidgetOf("TypeBox"))->currentIndex() == 2;
     },
     "TypeBox.change", 0},
    {"combo items replaced",
     [](SampleForm& f) {
       f.type.SetItems({"参量均衡", "低棚架"});
     },
     [](const FormView& v, SampleForm&) {
       auto* b = qobject_cast<QComboBox*>(v.WidgetOf("TypeBox"));
       // The index was 0 before. QComboBox selects its first item by itself when an empty box is
       // filled, so the view has to put the selection back to -1.
       return b->count() == 2 && b->itemText(1) == QString::fromUtf8("低棚架") &&
              b->currentIndex() == -1;
     },
     "TypeBox.change", 0},
    {"track bar position", [](SampleForm& f) { f.bar.SetPosition(150); },
     [](const FormView& v, SampleForm&) {
       return qobject_cast<QSlider*>(v.WidgetOf("GainBar"))->value() == 150;
     },
     "GainBar.change", 1},
    {"track bar range pulls the position in",
     [](SampleForm& f) {
       f.bar.SetPosition(150);
       // Position 150 lies inside the fixture's range of 0 to 210 and counts once; the new top of
       // 100 moves it to 100 and counts again, hence 2 runs.
       f.bar.SetRange(0, 100);
     },
     [](const FormView& v, SampleForm&) {
       auto* b = qobject_cast<QSlider*>(v.WidgetOf("GainBar"));
       return b->maximum() == 100 && b->value() == 100;
     },
     "GainBar.change", 2},
    {"check box", [](SampleForm& f) { f.bypass.SetChecked(true); },
     [](const FormView& v, SampleForm&) {
       return qobject_cast<QCheckBox*>(v.WidgetOf("BypassBox"))->isChecked();
     },
     "BypassBox.click", 1},
    {"radio button unchecks its sibling",
     [](SampleForm& f) {
       f.radioA.SetChecked(true);
       // Forgets RadioA's own click, so the check for other handlers shows that unticking RadioA
       // through its sibling does not run RadioA's handler.
       f.calls.clear();
       f.radioB.SetChecked(true);
     },
     [](const FormView& v, SampleForm&) {
       return qobject_cast<QRadioButton*>(v.WidgetOf("RadioB"))->isChecked() &&
              !qobject_cast<QRadioButton*>(v.WidgetOf("RadioA"))->isChecked();
     },
     "RadioB.click", 1},
    {"glass button down", [](SampleForm& f) { f.mute.SetDown(true); },
     [](const FormView& v, SampleForm&) {
       return qobject_cast<QPushButton*>(v.WidgetOf("MuteBtn"))->isChecked();
     },
     "MuteBtn.click", 0},
    {"bitmap button face", [](SampleForm& f) { f.page.SetFace(ButtonFace::Down); },
     [](const FormView& v, SampleForm&) {
       return qobject_cast<QPushButton*>(v.WidgetOf("PageBtn"))->property("qvFace").toString() ==
              "down";
     },
     "PageBtn.click", 0},
    {"captions of label, button, group and menu",
     [](SampleForm& f) {
       f.title.SetCaption("Music");
       f.reset.SetCaption("EQ重置");
       f.choice.SetCaption("Mic");
       f.menuItem.SetCaption("打开");
     },
     [](const FormView& v, SampleForm& f) {
       return qobject_cast<QLabel*>(v.WidgetOf("Title"))->text() == "Music" &&
              qobject_cast<QPushButton*>(v.WidgetOf("ResetBtn"))->text() ==
                  QString::fromUtf8("EQ重置") &&
              qobject_cast<QGroupBox*>(v.WidgetOf("ChoiceGroup"))->title() == "Mic" &&
              v.ActionOf(f.menuItem)->text() == QString::fromUtf8("打开");
     },
     nullptr, 0},
    {"hint is not shown", [](SampleForm& f) { f.title.SetHint("音乐"); },
     [](const FormView& v, SampleForm&) {
       auto* l = qobject_cast<QLabel*>(v.WidgetOf("Title"));
       return l->text() == QString::fromUtf8("音乐 Music") && l->toolTip().isEmpty();
     },
     nullptr, 0},
    {"visible and enabled",
     [](SampleForm& f) {
       f.choice.SetVisible(false);
       f.reset.SetEnabled(false);
     },
     [](const FormView& v, SampleForm&) {
       return !qobject_cast<QGroupBox*>(v.WidgetOf("ChoiceGroup"))->isVisible() &&
              !qobject_cast<QRadioButton*>(v.WidgetOf("RadioA"))->isVisible() &&
              !qobject_cast<QPushButton*>(v.WidgetOf("ResetBtn"))->isEnabled();
     },
     nullptr, 0},
    {"bounds", [](SampleForm& f) { f.pane.SetBounds(10, 20, 30, 40); },
     [](const FormView& v, SampleForm&) {
       return qobject_cast<QLabel*>(v.WidgetOf("GainPane"))->geometry() == QRect(10, 20, 30, 40);
     },
     nullptr, 0},
    {"page control shows the active page only",
     [](SampleForm& f) { f.pages.SetActivePageIndex(1); },
     [](const FormView& v, SampleForm&) {
       return qobject_cast<QStackedWidget*>(v.WidgetOf("Pages"))->currentWidget() ==
                  v.WidgetOf("Page1") &&
              qobject_cast<QLabel*>(v.WidgetOf("OnPage1"))->isVisible() &&
              !qobject_cast<QLabel*>(v.WidgetOf("OnPage0"))->isVisible();
     },
     nullptr, 0},
    {"list items and selection",
     [](SampleForm& f) {
       f.list.SetItems({"a", "b", "c"});
       f.list.SetItemIndex(2);
     },
     [](const FormView& v, SampleForm&) {
       auto* l = qobject_cast<QListWidget*>(v.WidgetOf("List"));
       return l->count() == 3 && l->currentRow() == 2;
     },
     "List.click", 0},
    {"grid rows and current row (title row counted)",
     [](SampleForm& f) {
       f.grid.AddRow("ID", "0042");
       f.grid.AddRow("Version", "1.2");
       // The grid counts its title row as 0, so row 2 is the second added one. QTableWidget keeps
       // titles in a separate header, which makes it row 1 there.
       f.grid.SetRow(2);
     },
     [](const FormView& v, SampleForm&) {
       auto* g = qobject_cast<QTableWidget*>(v.WidgetOf("Grid"));
       return g->rowCount() == 2 && g->item(1, 1)->text() == "1.2" && g->currentRow() == 1 &&
              g->horizontalHeaderItem(1)->text() == "Value";
     },
     "Grid.click", 0},
    {"memo lines",
     [](SampleForm& f) {
       f.memo.AddLine("first");
       f.memo.AddLine("second");
     },
     [](const FormView& v, SampleForm&) {
       return qobject_cast<QPlainTextEdit*>(v.WidgetOf("Memo"))->toPlainText() == "first\nsecond";
     },
     nullptr, 0},
    {"memo replaced",
     [](SampleForm& f) {
       f.memo.AddLine("old");
       f.memo.SetLines({"x", "y"});
     },
     [](const FormView& v, SampleForm&) {
       return qobject_cast<QPlainTextEdit*>(v.WidgetOf("Memo"))->toPlainText() == "x\ny";
     },
     nullptr, 0},
    {"memo added to after a replace, empty lines kept",
     [](SampleForm& f) {
       f.memo.SetLines({"x"});
       f.memo.AddLine("");
       f.memo.AddLine("y");
       // Clearing in the middle leaves two lines, an empty one and z, so the text must be a
       // newline followed by z. A view that took an empty text to mean no lines would lose the
       // first.
       f.memo.ClearLines();
       f.memo.AddLine("");
       f.memo.AddLine("z");
     },
     [](const FormView& v, SampleForm&) {
       return qobject_cast<QPlainTextEdit*>(v.WidgetOf("Memo"))->toPlainText() == "\nz";
     },
     nullptr, 0},
    {"memo shows the newest lines it keeps",
     [](SampleForm& f) {
       // Writes more than twice LineLimit and TrimStep together, so old lines have to be dropped
       // on the way. The expected text is built from the control's own Lines(), so the row holds
       // whatever the two constants are and compares the complete text, not just the last line.
       for (std::size_t i = 0; i < 2 * (Memo::LineLimit + Memo::TrimStep) + 3; ++i)
         f.memo.AddLine("line " + std::to_string(i));
     },
     [](const FormView& v, SampleForm& f) {
       QStringList lines;
       for (const std::string& l : f.memo.Lines()) lines << QString::fromStdString(l);
       return qobject_cast<QPlainTextEdit*>(v.WidgetOf("Memo"))->toPlainText() == lines.join('\n');
     },
     nullptr, 0},
    {"meter", [](SampleForm& f) { f.meter.SetPosition(40); },
     [](const FormView& v, SampleForm&) {
       return static_cast<SegmentedMeter*>(v.WidgetOf("Meter"))->Value() == 40;
     },
     nullptr, 0},
    {"scroll position", [](SampleForm& f) { f.scroll.SetHorzScrollPosition(100); },
     [](const FormView& v, SampleForm&) {
       // The label in the box ends at x 360 and the box is 180 wide, so 100 lies within the scroll
       // range; a QScrollBar would clamp a value beyond it.
       return qobject_cast<QScrollArea*>(v.WidgetOf("Scroll"))->horizontalScrollBar()->value() ==
              100;
     },
     nullptr, 0},
    {"font and back colour",
     [](SampleForm& f) {
       f.title.SetFontColour({0, 114, 227});
       f.reset.SetBackColour(Rgb{0, 128, 255});
     },
     [](const FormView& v, SampleForm&) {
       return v.WidgetOf("Title")->palette().color(QPalette::WindowText) == QColor(0, 114, 227) &&
              // The button's face beside its caption: the back colour (shaded by the style
              // without the program's look).
              [&v] {
                // Renders the button to an image and samples 4 pixels from its left edge at half
                // its height of 24, clear of the centred caption. The limits are loose because the
                // style may shade the set (0, 128, 255).
                const QColor face = v.WidgetOf("ResetBtn")->grab().toImage().pixelColor(4, 12);
                return face.blue() > 200 && face.red() < 120;
              }();
     },
     nullptr, 0},
    {"black text stands for the theme's colour",
     [](SampleForm& f) {
       // Sets another colour first, so that black arrives as a real change and has to undo the
       // colour the widget was given before.
       f.title.SetFontColour({1, 1, 1});
       f.title.SetFontColour({0, 0, 0});
     },
     [](const FormView& v, SampleForm&) {
       const QWidget* title = v.WidgetOf("Title");
       return title->palette().color(QPalette::WindowText) ==
              title->parentWidget()->palette().color(QPalette::WindowText);
     },
     nullptr, 0},
    {"cursor", [](SampleForm& f) { f.surface.SetCursor(CursorShape::Cross); },
     [](const FormView& v, SampleForm&) {
       return v.WidgetOf("Surface")->cursor().shape() == Qt::CrossCursor;
     },
     nullptr, 0},
    {"focus from code", [](SampleForm& f) { f.gain.SetFocus(); },
     [](const FormView& v, SampleForm&) {
       return qobject_cast<QLineEdit*>(v.WidgetOf("GainEdit"))->hasFocus();
     },
     "GainEdit.enter", 1},
    {"menu item checked", [](SampleForm& f) { f.menuItem.SetChecked(true); },
     [](const FormView& v, SampleForm& f) { return v.ActionOf(f.menuItem)->isChecked(); },
     "OpenItem.click", 0},
};

INSTANTIATE_TEST_SUITE_P(Changes, ViewCodeChangeTest, ::testing::ValuesIn(codeChanges),
                         [](const auto& info) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, so "edit read-only and masked" becomes
                           // edit_read_only_and_masked. Two rows whose texts turn into the same
                           // name would clash. The cast is needed because isalnum takes no
                           // negative character values, which a plain char can hold.
                           std::string n;
                           for (char ch : std::string(info.param.what))
                             n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return n;
                         });

// The parent panel is already on screen, and Qt leaves a child added to a visible parent hidden
// until it is shown, so the view has to show the widget as well as make it.
TEST_F(ViewTest, ControlAddedLaterGetsItsWidget) {
  Label& late = s.form.Add<Label>("Late", &s.graph);
  late.SetBounds(1, 2, 30, 12);
  late.SetCaption("late");
  auto* w = Widget<QLabel>("Late");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->parentWidget(), view->WidgetOf("GraphPanel"));
  EXPECT_EQ(w->text(), "late");
  EXPECT_TRUE(w->isVisible());
}

TEST_F(ViewTest, ImagePainterAndInvalidate) {
  int paints = 0;
  QSize painted;
  view->SetPainter("Surface", [&](QPainter&, QSize size) {
    ++paints;
    painted = size;
  });
  // Lets the paints caused by setting the painter pass first, so that the count taken next serves
  // as the baseline for Invalidate.
  QTest::qWait(20);
  const int first = paints;
  s.surface.Invalidate();
  // Qt merges repaint requests and paints from the event loop, so the test waits for one more
  // paint, for 2 seconds at most, and does not ask for an exact number.
  EXPECT_TRUE(QTest::qWaitFor([&] { return paints > first; }, 2000));
  EXPECT_EQ(painted, QSize(200, 100));
}

TEST_F(ViewTest, FormCaptionAndVisibility) {
  s.form.SetCaption("Software[Quelvox] English");
  EXPECT_EQ(view->Window()->windowTitle(), "Software[Quelvox] English");
  s.form.Hide();
  EXPECT_FALSE(view->Window()->isVisible());
  s.form.Show();
  EXPECT_TRUE(view->Window()->isVisible());
}

// Closes the window as a user would and lets the form's OnClose choose the outcome. The form's
// visibility and the window's must agree afterwards, and OnClosed is told only about a close that
// went through: not for None, once with the action for Hide and for Quit.
TEST_F(ViewTest, CloseRequestGoesThroughTheForm) {
  struct Case {
    CloseAction set;
    bool staysOpen;
  };
  for (const Case& c : {Case{CloseAction::None, true}, Case{CloseAction::Hide, false},
                        Case{CloseAction::Quit, false}}) {
    s.form.Show();
    std::vector<CloseAction> reported;
    view->OnClosed = [&](CloseAction a) { reported.push_back(a); };
    s.form.OnClose = [&](Form&, CloseAction& a) { a = c.set; };
    view->Window()->close();
    EXPECT_EQ(view->Window()->isVisible(), c.staysOpen);
    EXPECT_EQ(s.form.Visible(), c.staysOpen);
    if (c.staysOpen) {
      EXPECT_TRUE(reported.empty());
    } else {
      EXPECT_EQ(reported, std::vector<CloseAction>{c.set});
    }
  }
}

}  // namespace
}  // namespace qv::test
