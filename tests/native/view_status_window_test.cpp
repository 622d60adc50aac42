// The status window and the link window as real windows: what they show of their models, when
// they show, and that closing the link window only hides it, in the program's look. With
// QV_SCREENSHOT_DIR set, the status window at 50% and the link window with its history are saved
// there.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include "native/link_window_view.h"
#include "native/status_window_view.h"
#include "native/view_meter.h"
#include "platform/manual_clock.h"
#include "program_look.h"

namespace qv::test {
namespace {

// Fills the models by hand and checks what the real widgets make of them. The status view is
// pushed: each Show() call applies the model it is given, visibility included. The link view stays
// tied to one LinkWindow, which reaches it through the OnChanged hook when Changed() runs, while
// closing the window, choosing a port or typing writes back into the model. The meter is also
// tested alone, for its lit count and its colours.
TEST(StatusWindowView, ShowsTheModelAndRaisesWithoutMoving) {
  const ProgramLook look;
  QWidget main;
  // A known rectangle for the centring check further down; its centre is near (500, 400).
  main.setGeometry(100, 100, 800, 600);
  main.show();
  StatusWindowView view(&main);
  QWidget* w = view.Window();
  EXPECT_FALSE(w->isVisible());  // hidden until the first busy report
  EXPECT_EQ(w->size(), QSize(313, 65));
  EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

  StatusWindowModel status;
  status.label = "Status:Connecting ...";
  status.visible = true;
  view.Show(status);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->windowTitle(), "Device Status");
  EXPECT_EQ(view.LinkLabel()->text(), "Status:Connecting ...");
  EXPECT_EQ(view.WaitLabel()->text(), "Please wait, this can take a few seconds.");
  EXPECT_EQ(view.Meter()->Value(), 0);
  EXPECT_EQ(view.Meter()->size(), QSize(260, 16));
  // Centred on the main window the first time.
  EXPECT_LE((w->frameGeometry().center() - main.frameGeometry().center()).manhattanLength(), 40);

  // Far from the main window's centre, so a second centring by the next Show() could not go
  // unnoticed.
  w->move(20, 30);
  // Read back instead of assumed, since a window system may place the window somewhere other than
  // asked.
  const QPoint moved = w->pos();
  status.percent = 50;
  status.label = "状态:Download";
  status.waitSentence = WaitSentenceChinese;
  view.Show(status);
  EXPECT_EQ(w->pos(), moved);
  EXPECT_EQ(view.Meter()->Value(), 50);
  EXPECT_EQ(view.WaitLabel()->text(), QString::fromUtf8(WaitSentenceChinese));
  if (const QString dir = qEnvironmentVariable("QV_SCREENSHOT_DIR"); !dir.isEmpty()) {
    EXPECT_TRUE(w->grab().save(dir + "/status_window.png"));
  }

  // A model that hides the window is still applied in full: the meter takes the new value although
  // nobody sees it. 106 is kept as it is, and only the number of lit segments stops at the full
  // count.
  status.visible = false;
  status.percent = 106;
  view.Show(status);
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(view.Meter()->Value(), 106);
}

TEST(SegmentedMeter, LightsSegmentsInProportion) {
  SegmentedMeter meter;
  meter.resize(260, 16);
  struct Case {
    int value;
    int lit;  // of 25 segments
  };
  // The table counts in 25ths, so its numbers mean nothing for another segment count; the
  // assertion stops the test before it runs.
  ASSERT_EQ(meter.SegmentCount(), 25);
  // The counts match value * 25 / 100 rounded up and held within 0 to 25. 1 gives 0.25 and lights
  // one segment, 4 gives exactly 1, 50 gives 12.5 and lights 13, and 99 gives 24.75 and already
  // lights all 25. Values outside 0 to 100 end at the nearer limit.
  for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{4, 1}, Case{50, 13}, Case{99, 25},
                        Case{100, 25}, Case{106, 25}, Case{-5, 0}}) {
    meter.SetValue(c.value);
    EXPECT_EQ(meter.LitSegments(), c.lit) << c.value;
  }
}

TEST(SegmentedMeter, PaintsGreenOnSilver) {
  SegmentedMeter meter;
  meter.resize(260, 16);
  // Half way lights 13 of the 25 segments, which end a little past the middle of the 260 pixels,
  // so x = 250 is well into the unlit part.
  meter.SetValue(50);
  const QImage img = meter.grab().toImage();
  EXPECT_EQ(img.pixelColor(5, 8), SegmentedMeter::Segment);  // first segment
  EXPECT_EQ(img.pixelColor(250, 8), SegmentedMeter::Track);  // beyond the lit part
  EXPECT_EQ(img.pixelColor(11, 8), SegmentedMeter::Track);   // the gap between two segments
}

class LinkWindowViewTest : public ::testing::Test {
 protected:
  ProgramLook look_;
  // Must stay above the model, which takes the clock in its constructor; members are built in the
  // order of declaration and destroyed in reverse.
  ManualClock clock;
  // Outlives the views, which are locals of the tests, so a view can still reach its model while
  // it is being destroyed.
  LinkWindow model{clock};
};

TEST_F(LinkWindowViewTest, HiddenUntilSyncedAndClosingOnlyHides) {
  LinkWindowView view(model);
  EXPECT_FALSE(view.Window()->isVisible());  // not shown before the window's creation ran
  view.Sync();
  EXPECT_TRUE(view.Window()->isVisible());  // a developer machine: the window stays up
  EXPECT_EQ(view.Window()->windowTitle(), QString::fromUtf8("系统"));
  // Here the change runs from the widget to the model: closing clears the model's flag, which
  // keeps the two in step for the next update.
  view.Window()->close();
  EXPECT_FALSE(model.visible);
  EXPECT_FALSE(view.Window()->isVisible());
  // Setting the flag alone does not tell the view; Changed() carries it over. Hide() below needs
  // no such call after it.
  model.visible = true;
  model.Changed();
  EXPECT_TRUE(view.Window()->isVisible());
  model.Hide();
  EXPECT_FALSE(view.Window()->isVisible());
}

TEST_F(LinkWindowViewTest, ShowsTheModelAndWritesTheUsersChoices) {
  LinkWindowView view(model);
  model.ComComboBox1.items = {"ttyUSB0", "/dev/pts/3"};
  model.ComComboBox1.Select(0);
  model.IPstrEdit = "127.0.0.1";
  model.IPPortStrEdit = "5000";
  model.LinkDeviceLaber = "TCP";
  // The fields above are plain assignments, so one call after the last of them brings the widgets
  // up to date.
  model.Changed();
  EXPECT_EQ(view.Ports()->count(), 2);
  EXPECT_EQ(view.Ports()->currentIndex(), 0);
  EXPECT_EQ(view.Host()->text(), "127.0.0.1");
  EXPECT_EQ(view.Trying()->text(), "TCP");

  // Moves the choice from entry 0 to entry 1, and the view stores the new index in the model.
  QTest::keyClick(view.Ports(), Qt::Key_Down);
  EXPECT_EQ(model.ComComboBox1.selected, 1);
  // Without the selection the typed digits would be added to the 5000 already there. No Enter
  // follows, so the model takes the text from typing alone.
  view.Port()->selectAll();
  QTest::keyClicks(view.Port(), "5001");
  EXPECT_EQ(model.IPPortStrEdit, "5001");

  // Separate counters, so that a button wired to another button's callback would leave one count
  // at 0 and another at 2.
  int connects = 0, disconnects = 0, tcps = 0;
  view.OnConnect = [&] { ++connects; };
  view.OnDisconnect = [&] { ++disconnects; };
  view.OnTcpConnect = [&] { ++tcps; };
  QTest::mouseClick(view.ConnectButton(), Qt::LeftButton);
  QTest::mouseClick(view.DisconnectButton(), Qt::LeftButton);
  QTest::mouseClick(view.TcpButton(), Qt::LeftButton);
  EXPECT_EQ(connects, 1);
  EXPECT_EQ(disconnects, 1);
  EXPECT_EQ(tcps, 1);
}

// The link window's texts follow the main window's language, in both directions.
TEST_F(LinkWindowViewTest, TextsFollowTheLanguage) {
  LinkWindowView view(model);
  struct Case {
    int language;
    const char *title, *connect, *disconnect, *tcp;
  };
  const Case cases[] = {{0, "System", "Connect", "Disconnect", "TCP connect"},
                        {1, "系统", "连接", "断开", "TCP连接"},
                        {0, "System", "Connect", "Disconnect", "TCP connect"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    model.language = c.language;
    model.Changed();
    EXPECT_EQ(view.Window()->windowTitle(), QString::fromUtf8(c.title));
    EXPECT_EQ(view.ConnectButton()->text(), QString::fromUtf8(c.connect));
    EXPECT_EQ(view.DisconnectButton()->text(), QString::fromUtf8(c.disconnect));
    EXPECT_EQ(view.TcpButton()->text(), QString::fromUtf8(c.tcp));
    // The group boxes are found by searching the window, and only the presence of the title is
    // checked, so their number and order may change freely.
    QStringList titles;
    for (const QGroupBox* group : view.Window()->findChildren<QGroupBox*>())
      titles << group->title();
    EXPECT_TRUE(titles.contains(QString::fromUtf8(c.language == 1 ? "端口设置" : "Port settings")));
  }
}

TEST_F(LinkWindowViewTest, HistoryShowsTheNewestLineSelected) {
  LinkWindowView view(model);
  view.Sync();
  for (int i = 0; i < 3; ++i) model.AddHistoryLine("W 01  aa bb " + std::to_string(i));
  QListView* list = view.History();
  // Waits for up to 2000 ms with the event loop running, so the rows need not be in the list by
  // the time AddHistoryLine returns. Three lines make row 2 the newest.
  EXPECT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount() == 3; }, 2000));
  EXPECT_EQ(list->currentIndex().row(), 2);
  EXPECT_EQ(list->currentIndex().data().toString(), "W 01  aa bb 2");
  if (const QString dir = qEnvironmentVariable("QV_SCREENSHOT_DIR"); !dir.isEmpty()) {
    EXPECT_TRUE(view.Window()->grab().save(dir + "/link_window.png"));
  }
}

TEST_F(LinkWindowViewTest, GivesTheChangeHookBack) {
  {
    // The constructor installs the hook and the destructor has to clear it. The model lives on
    // after this block, and a hook left behind would call into a destroyed view.
    LinkWindowView view(model);
    EXPECT_TRUE(static_cast<bool>(model.OnChanged));
  }
  EXPECT_FALSE(static_cast<bool>(model.OnChanged));
  model.AddHistoryLine("after the view");  // nothing left to call
}

}  // namespace
}  // namespace qv::test
