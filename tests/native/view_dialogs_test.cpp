// The message boxes: caption, text and buttons as asked, the answer of the button pressed, and the
// program's timers running while a box waits for the user.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "link/link_controller.h"
#include "link/link_messages.h"
#include "link/link_probe.h"
#include "native/qt_clock.h"
#include "native/qt_dialogs.h"
#include "qt_wait.h"
#include "sim/inproc/sim_processor.h"

namespace qv::test {
namespace {

TEST(QtDialogs, MessageBoxAnswersAsPressed) {
  struct Case {
    BoxButtons buttons;
    QMessageBox::StandardButtons offered;
    QMessageBox::StandardButton pressed;
    BoxAnswer answer;
  };
  const Case cases[] = {
      {BoxButtons::Ok, QMessageBox::Ok, QMessageBox::Ok, BoxAnswer::Ok},
      {BoxButtons::OkCancel, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok, BoxAnswer::Ok},
      {BoxButtons::OkCancel, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel,
       BoxAnswer::Cancel},
      {BoxButtons::OkCancel, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::NoButton,
       BoxAnswer::Cancel},
      {BoxButtons::YesNo, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, BoxAnswer::Yes},
      {BoxButtons::YesNo, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, BoxAnswer::No},
      {BoxButtons::YesNo, QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton, BoxAnswer::No},
  };
  QtDialogs dialogs("Software[Quelvox]");
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.pressed));
    bool checked = false;
    WhenBoxOpens(
        [&](QMessageBox& box) {
          checked = true;
          EXPECT_EQ(box.windowTitle(), QString::fromUtf8("提示"));
          EXPECT_EQ(box.text(), QString::fromUtf8("重置所有EQ参数?"));
          EXPECT_EQ(box.standardButtons(), c.offered);
        },
        c.pressed);
    EXPECT_EQ(dialogs.MessageBox("重置所有EQ参数?", "提示", c.buttons), c.answer);
    EXPECT_TRUE(checked);
  }
}

// The buttons read in the interface language, and still give the answer of the button pressed.
TEST(QtDialogs, ButtonsInTheInterfaceLanguage) {
  struct Case {
    bool chinese;
    BoxButtons buttons;
    QMessageBox::StandardButton pressed;
    std::vector<const char*> texts;  // the buttons' texts, in StandardButton order
    BoxAnswer answer;
  };
  const Case cases[] = {
      {true, BoxButtons::YesNo, QMessageBox::Yes, {"是", "否"}, BoxAnswer::Yes},
      {true, BoxButtons::OkCancel, QMessageBox::Cancel, {"确定", "取消"}, BoxAnswer::Cancel},
      {true, BoxButtons::Ok, QMessageBox::Ok, {"确定"}, BoxAnswer::Ok},
      {false, BoxButtons::YesNo, QMessageBox::No, {"&Yes", "&No"}, BoxAnswer::No},
      {false, BoxButtons::OkCancel, QMessageBox::Ok, {"OK", "Cancel"}, BoxAnswer::Ok},
  };
  QtDialogs dialogs("Software[Quelvox]");
  bool chinese = false;
  dialogs.SetChinese([&] { return chinese; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.texts.front());
    chinese = c.chinese;
    std::vector<QString> shown;
    WhenBoxOpens(
        [&](QMessageBox& box) {
          // With QV_SCREENSHOT_DIR set, each box is saved there (box_zh_2.png, ...).
          const QString dir = qEnvironmentVariable("QV_SCREENSHOT_DIR");
          if (!dir.isEmpty())
            box.grab().save(dir + (c.chinese ? "/box_zh_" : "/box_en_") +
                            QString::number(static_cast<int>(c.buttons)) + ".png");
          for (QMessageBox::StandardButton b :
               {QMessageBox::Ok, QMessageBox::Cancel, QMessageBox::Yes, QMessageBox::No})
            if (box.button(b)) shown.push_back(box.button(b)->text());
        },
        c.pressed);
    EXPECT_EQ(dialogs.MessageBox("重置所有EQ参数?", "提示", c.buttons), c.answer);
    std::vector<QString> expected;
    for (const char* t : c.texts) expected.push_back(QString::fromUtf8(t));
    EXPECT_EQ(shown, expected);
  }
  chinese = true;
  QString ok;
  WhenBoxOpens([&](QMessageBox& box) { ok = box.button(QMessageBox::Ok)->text(); },
               QMessageBox::Ok);
  dialogs.ShowMessage("保存成功!");
  EXPECT_EQ(ok, QString::fromUtf8("确定"));
}

TEST(QtDialogs, PlainMessageCarriesTheProgramTitle) {
  QtDialogs dialogs("Software[Quelvox]");
  QString title, text;
  WhenBoxOpens(
      [&](QMessageBox& box) {
        title = box.windowTitle();
        text = box.text();
      },
      QMessageBox::Ok);
  dialogs.ShowMessage("Link failure!");
  EXPECT_EQ(title, "Software[Quelvox]");
  EXPECT_EQ(text, "Link failure!");
}

TEST(QtDialogs, TimersRunWhileABoxIsOpen) {
  QtClock clock;
  std::unique_ptr<Timer> timer = clock.CreateTimer(5);
  int ticks = 0;
  timer->OnTimer = [&] { ++ticks; };
  timer->SetEnabled(true);
  int ticksWhenClosed = -1;
  auto* parent = new QWidget;
  QtDialogs dialogs("Software[Quelvox]", parent);
  WhenBoxOpens(
      [&](QMessageBox& box) {
        EXPECT_EQ(box.parentWidget(), parent);
        const int before = ticks;
        EXPECT_TRUE(WaitFor([&] { return ticks >= before + 3; }));
        ticksWhenClosed = ticks;
      },
      QMessageBox::Ok);
  dialogs.ShowMessage("Please wait");
  EXPECT_GE(ticksWhenClosed, 3);
  delete parent;
}

// A box opened from inside a timer's tick: that timer and the others keep ticking while the box
// is open (keep-alives and the queue drain go on under "Save Successfully!"), and what follows the
// box in the tick runs only after the box is closed.
TEST(QtDialogs, TimersRunWhileABoxOpenedInsideATickIsOpen) {
  QtClock clock;
  auto parent = std::make_unique<QWidget>();
  QtDialogs dialogs("Software[Quelvox]", parent.get());
  std::unique_ptr<Timer> hold = clock.CreateTimer(5);
  std::unique_ptr<Timer> other = clock.CreateTimer(5);
  int holdTicks = 0, otherTicks = 0, boxes = 0;
  bool afterBoxRan = false;
  int holdTicksWhileOpen = 0, otherTicksWhileOpen = 0;
  other->OnTimer = [&] { ++otherTicks; };
  hold->OnTimer = [&] {
    ++holdTicks;
    if (boxes > 0) return;  // later ticks are plain ones
    ++boxes;
    dialogs.ShowMessage("Save Successfully!");
    afterBoxRan = true;
  };
  WhenBoxOpens(
      [&](QMessageBox&) {
        const int hold0 = holdTicks, other0 = otherTicks;
        EXPECT_TRUE(WaitFor([&] { return holdTicks >= hold0 + 3 && otherTicks >= other0 + 3; }));
        holdTicksWhileOpen = holdTicks - hold0;
        otherTicksWhileOpen = otherTicks - other0;
        EXPECT_FALSE(afterBoxRan) << "the rest of the tick waits for the box";
      },
      QMessageBox::Ok);
  hold->SetEnabled(true);
  other->SetEnabled(true);
  ASSERT_TRUE(WaitFor([&] { return afterBoxRan; }));
  EXPECT_EQ(boxes, 1);
  EXPECT_GE(holdTicksWhileOpen, 3) << "the timer whose tick opened the box";
  EXPECT_GE(otherTicksWhileOpen, 3);
  // Disabled while its tick was waiting in the queue: that tick is dropped.
  hold->SetEnabled(false);
  const int stopped = holdTicks;
  Settle(30);
  EXPECT_EQ(holdTicks, stopped);
}

// The link's own box on the real clock and dialogs: "Save Successfully!" opens from inside the
// HoldTimer tick that took the processor's acknowledgement, once the processor has saved and the
// link is online again; while it is open the keep-alive goes on and is answered.
TEST(QtDialogs, LinkSaveBoxKeepsTheLinkAlive) {
  class EnglishMachine : public NullLinkUi {
   public:
    int NonChineseLocale() const override { return 1; }
  };
  QtClock clock;
  sim::InProcessConfig config;
  config.device.busyMs = 150;
  sim::SimProcessor processor(clock, config);
  Model model;
  EnglishMachine ui;
  Link link(model, ui);
  model.hooks = &link;
  link.Attach(nullptr, nullptr, &processor.tcp());
  LinkWindow window(clock);
  LinkController controller(link, window);
  auto parent = std::make_unique<QWidget>();
  QtDialogs dialogs("Software[Quelvox]", parent.get());
  LinkMessages messages(link, dialogs);
  link.AddObserver(messages);

  // Linked over TCP without the whole download: hello, acknowledgement, online.
  window.IPstrEdit = "127.0.0.1";
  window.IPPortStrEdit = "5000";
  Probe(link).Transport = Transport::Tcp;
  controller.TcpBtnClick();
  ASSERT_TRUE(WaitFor([&] { return processor.tcp().IsActive(); }));
  LinkProbe::SendLinkCommand(link, LinkHello);
  ASSERT_TRUE(WaitFor([&] { return Probe(link).StatusSeen; }));
  controller.HandleLinkEvent(LinkEvent::Online);
  ASSERT_EQ(link.State(), LinkState::Online);

  QString caption, text;
  bool savedBehindTheBox = false, onlineBehindTheBox = false, aliveWhileOpen = false;
  WhenBoxOpens(
      [&](QMessageBox& box) {
        caption = box.windowTitle();
        text = box.text();
        savedBehindTheBox = processor.device().SlotName(1).substr(0, 4) == "Club";
        onlineBehindTheBox = link.State() == LinkState::Online;
        const auto handled = processor.device().counters().handled;
        aliveWhileOpen =
            WaitFor([&] { return processor.device().counters().handled >= handled + 3; });
      },
      QMessageBox::Ok);
  link.SaveSlot(1, "Club", "Club            ");
  ASSERT_TRUE(WaitFor([&] { return !text.isEmpty(); }));
  EXPECT_EQ(text, "Save Successfully!");
  EXPECT_EQ(caption, "Confirm");
  EXPECT_TRUE(savedBehindTheBox);
  EXPECT_TRUE(onlineBehindTheBox);
  EXPECT_TRUE(aliveWhileOpen) << "keep-alives answered while the box was open";
  Settle(200);
  EXPECT_EQ(link.State(), LinkState::Online);
  EXPECT_LT(Probe(link).WaitPeriods, 3);
  link.RemoveObserver(messages);
  model.hooks = nullptr;
}

}  // namespace
}  // namespace qv::test
