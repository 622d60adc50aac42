// The real main window rendered: the EQ graph on Image1, the markers and axis labels, the pages in
// both languages, and the user's actions through real widgets reaching the window's logic (a
// band marker dragged, a frequency typed, arrow keys, the wheel). With QV_SCREENSHOT_DIR set, every
// page is saved there as a PNG in English and in Chinese.
#include "native/view_main_window.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <map>
#include <memory>
#include <string>

#include "eq/eq_graph.h"
#include "link/link.h"
#include "link/link_controller.h"
#include "link/link_ui.h"
#include "link/link_window.h"
#include "link/status_window.h"
#include "native/eq_painter.h"
#include "native/view_form.h"
#include "native/view_style.h"
#include "platform/controls.h"
#include "platform/manual_clock.h"
#include "platform/scripted_dialogs.h"
#include "program_look.h"
#include "ui/form_fixture.h"
#include "ui/form_main.h"
#include "ui/language.h"
#include "ui/main_window.h"
#include "ui/modes_buttons.h"
#include "ui/window_lifecycle.h"
#include "ui/window_link_ui.h"

namespace qv::test {
namespace {

class MainWindowViewTest : public ::testing::Test, protected WindowParts {
 protected:
  MainWindowViewTest() : WindowParts(std::make_unique<QtLabelMetrics>()) {
    view.SetClientSize({FormClientWidth, FormClientHeight});
    form.Show();
    lifecycle.FirstShow({folder.path().toStdString(), {}, "en_US"});
    view.Window()->move(0, 0);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(view.Window()));
    view.Window()->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(view.Window()));
  }

  QWidget* W(const std::string& name) const { return view.WidgetOf(name); }
  void Tick(int ms = EditTickMs) { clock.Advance(ms); }
  // Saves the window as <dir>/<name>.png when QV_SCREENSHOT_DIR names a folder.
  void Save(const std::string& name) {
    const QString dir = qEnvironmentVariable("QV_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QApplication::processEvents();
    EXPECT_TRUE(view.Window()->grab().save(dir + "/" + QString::fromStdString(name) + ".png"));
  }

  ProgramLook look_;
  QTemporaryDir folder;
  WindowLifecycle lifecycle{window};
  FormView view{form};
  MainWindowLook look{view, window.graph.Scene()};
};

TEST_F(MainWindowViewTest, GraphIsPaintedOnImage1) {
  const QImage img = W("Image1")->grab().toImage();
  ASSERT_EQ(img.size(), QSize(1078, 240));
  EXPECT_EQ(img.pixelColor(3, 10), QColor(21, 21, 21));     // background between the grid lines
  EXPECT_EQ(img.pixelColor(500, 239), QColor(80, 80, 80));  // the -30 dB row, drawn last
  // All bands at 0 dB after the first showing: the curve lies on the 0 dB row (y 68).
  const QColor onCurve = img.pixelColor(500, 68);
  EXPECT_GT(onCurve.red(), 200);
  EXPECT_LT(onCurve.blue(), 80);
}

TEST_F(MainWindowViewTest, MarkersAndAxisLabelsFollowTheScene) {
  const GraphScene& scene = window.graph.Scene();
  for (int i : {0, 11, MarkerHpf, MarkerLpf}) {
    SCOPED_TRACE(i);
    const std::string name = i == MarkerHpf   ? "HPF"
                             : i == MarkerLpf ? "LPF"
                                              : "EP" + std::to_string(i + 1);
    QWidget* marker = W(name);
    const SceneRect& r = scene.markers[static_cast<std::size_t>(i)].rect;
    EXPECT_TRUE(marker->isVisible());
    EXPECT_EQ(marker->geometry(), QRect(r.left, r.top, r.width, r.height));
    const QImage glyph = marker->grab().toImage();
    EXPECT_GT(glyph.pixelColor(glyph.width() / 2, 1).lightness(), 60);  // the ring's top
  }
  EXPECT_FALSE(W("EP13")->isVisible());  // the music channel has twelve bands

  QStringList texts;
  for (const auto& label : look.AxisLabels()) texts << label->text();
  for (const char* t : {"-30dB", "0dB", "12dB", "20Hz", "1KHz", "20KHz"}) {
    EXPECT_TRUE(texts.contains(t)) << t;
  }
  EXPECT_EQ(look.AxisLabels().size(), scene.axisLabels.size());
}

TEST_F(MainWindowViewTest, ChineseTextsHaveGlyphs) {
  const QFontMetrics metrics(ViewFont());
  for (char32_t c : {U'音', U'乐', U'话', U'筒', U'效', U'果', U'系', U'统'}) {
    EXPECT_TRUE(metrics.inFontUcs4(c)) << static_cast<unsigned>(c);
  }
}

TEST_F(MainWindowViewTest, EveryPageInBothLanguages) {
  const char* pages[] = {"MusPageBtn",  "MicPageBtn",  "EffPageBtn",
                         "OutPageBtn1", "OutPageBtn5", "SysPageBtn1"};
  for (const char* language : {"en", "zh"}) {
    for (const char* page : pages) {
      SCOPED_TRACE(std::string(language) + " " + page);
      QTest::mouseClick(W(page), Qt::LeftButton);
      const bool system = std::string(page) == "SysPageBtn1";
      EXPECT_EQ(W("EQAdvPanel")->isVisible(), !system);
      EXPECT_EQ(W("MainPageControl")->isVisible(), true);
      Save(std::string(language) + "_" + page);
    }
    QTest::mouseClick(W("AdvGlassButton2"), Qt::LeftButton);  // the language button
  }
  EXPECT_EQ(window.UiLanguage, 0);  // switched to Chinese and back
}

// A combo box's list opens in the program's look: its face, border and selected item. With
// QV_SCREENSHOT_DIR set, the open list is saved there.
TEST_F(MainWindowViewTest, ComboBoxListOpensInTheProgramsLook) {
  QComboBox* box = qobject_cast<QComboBox*>(W("MusModeBox1"));
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(box->isVisible());
  box->showPopup();
  QWidget* list = box->view()->window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
  QApplication::processEvents();
  const QImage img = list->grab().toImage();
  if (const QString dir = qEnvironmentVariable("QV_SCREENSHOT_DIR"); !dir.isEmpty()) {
    EXPECT_TRUE(img.save(dir + "/combo_list.png"));
  }
  // The list's own border at the window's edge (no frame around it) and its face under the items.
  EXPECT_EQ(img.pixelColor(0, img.height() / 2), QColor(74, 78, 85));
  EXPECT_EQ(img.pixelColor(3, img.height() - 3), QColor(32, 33, 36));
  box->hidePopup();
}

TEST_F(MainWindowViewTest, TypedFrequencyAndArrowKeysReachTheBand) {
  auto* edit = qobject_cast<QLineEdit*>(W("MusFreEdit1"));
  ASSERT_NE(edit, nullptr);
  QTest::mouseClick(edit, Qt::LeftButton);
  edit->selectAll();
  QTest::keyClicks(edit, "1000Hz");
  QTest::keyClick(edit, Qt::Key_Return);
  const int freqIndex = EqStart[ChMusic] + 1;
  EXPECT_EQ(model.ChannelValues[ChMusic][freqIndex], 1000);
  EXPECT_EQ(edit->text().toStdString(), form.Get<Edit>("MusFreEdit1").Text());
  QTest::keyClick(edit, Qt::Key_Up);  // one graph step up
  EXPECT_GT(model.ChannelValues[ChMusic][freqIndex], 1000);
  // The wheel while a band edit is selected steps it down again.
  const int before = model.ChannelValues[ChMusic][freqIndex];
  QWheelEvent wheel(QPointF(5, 5), edit->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(edit, &wheel);
  EXPECT_LT(model.ChannelValues[ChMusic][freqIndex], before);
}

// Clicking into an edit or tabbing into it selects its text, so that typing replaces the value; a
// further click places the caret, and Ctrl+A selects the whole text again.
TEST_F(MainWindowViewTest, ClickTabAndCtrlASelectTheWholeValue) {
  auto* edit = qobject_cast<QLineEdit*>(W("MusFreEdit2"));
  ASSERT_NE(edit, nullptr);
  QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(edit->hasFocus());
  EXPECT_EQ(edit->selectedText(), edit->text());
  QTest::keyClicks(edit, "2000");
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(model.ChannelValues[ChMusic][EqStart[ChMusic] + BandFields + 1], 2000);
  EXPECT_EQ(edit->text(), "2000Hz");

  QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_FALSE(edit->hasSelectedText());
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(edit->selectedText(), edit->text());

  QTest::keyClick(edit, Qt::Key_Tab);
  auto* next = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(next, nullptr);
  EXPECT_NE(next, edit);
  EXPECT_FALSE(next->text().isEmpty());
  EXPECT_EQ(next->selectedText(), next->text());
}

// In automatic mode the device owns the music EQ: its edits, boxes, bars, graph and markers are
// disabled and each looks different from its editable self; manual mode gives the look back.
TEST_F(MainWindowViewTest, LockedMusicEqLooksDisabledInAutomaticMode) {
  AttachModeButtons(window);
  const char* locked[] = {"MusFreEdit2",  "MusGainEdit2", "MusModeBox1",  "MusBypassCheck1",
                          "MusHPTypeBox", "MusHPFreEdit", "ComEQGainBar", "ComEQFreEdit",
                          "COMEQlabel",   "Image1",       "EP1"};
  QApplication::processEvents();
  std::map<std::string, QImage> editable;
  for (const char* name : locked) editable[name] = W(name)->grab().toImage();

  QTest::mouseClick(W("AutoModeBtn"), Qt::LeftButton);  // off-line: only locks the controls
  QApplication::processEvents();
  Save("en_automatic_mode");
  for (const char* name : locked) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(W(name)->isEnabled());
    EXPECT_NE(W(name)->grab().toImage(), editable[name]) << "looks editable";
  }

  QTest::mouseClick(W("ManulModeBtn"), Qt::LeftButton);
  QApplication::processEvents();
  for (const char* name : locked) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(W(name)->isEnabled());
    EXPECT_EQ(W(name)->grab().toImage(), editable[name]);
  }
}

TEST_F(MainWindowViewTest, DraggedMarkerChangesTheBandOnTheFollowingTicks) {
  QWidget* marker = W("EP1");
  const int freqIndex = EqStart[ChMusic] + 1;
  const int gainIndex = EqStart[ChMusic] + 2;
  const int freqBefore = model.ChannelValues[ChMusic][freqIndex];
  const int gainBefore = model.ChannelValues[ChMusic][gainIndex];
  const QPoint grab(9, 9);
  QTest::mousePress(marker, Qt::LeftButton, {}, grab);
  QTest::mouseMove(marker, grab + QPoint(60, -40));                // right and up
  EXPECT_EQ(model.ChannelValues[ChMusic][freqIndex], freqBefore);  // nothing before the tick
  Tick();
  Tick();
  QTest::mouseRelease(marker, Qt::LeftButton, {}, grab + QPoint(60, -40));
  EXPECT_GT(model.ChannelValues[ChMusic][freqIndex], freqBefore);
  EXPECT_GT(model.ChannelValues[ChMusic][gainIndex], gainBefore);
  // The tick's redraw put the marker (and its widget) on the band's new values.
  const SceneRect& r = window.graph.Scene().markers[0].rect;
  EXPECT_EQ(marker->geometry(), QRect(r.left, r.top, r.width, r.height));
  Save("en_dragged_band1");
}

}  // namespace
}  // namespace qv::test
