/*
 * Checks dialogs that are answered by a script instead of a person. Boxes take queued answers in
 * order and fall back to a default once the queue is empty, while each dialog is recorded with its
 * text, caption, buttons and answer for later comparison.
 */
#include "platform/scripted_dialogs.h"

#include <gtest/gtest.h>

#include "platform/manual_clock.h"

namespace qv {
namespace {

TEST(ScriptedDialogs, RecordsEverythingAndAnswersFromTheQueueThenDefaults) {
  ScriptedDialogs d;
  d.Answer(BoxAnswer::Yes);
  d.Answer(BoxAnswer::Ok);
  d.ShowMessage("plain");  // takes no answer
  EXPECT_EQ(d.MessageBox("first", "Cap", BoxButtons::YesNo), BoxAnswer::Yes);
  EXPECT_EQ(d.MessageBox("second", "Cap2", BoxButtons::OkCancel), BoxAnswer::Ok);
  EXPECT_EQ(d.MessageBox("third", "", BoxButtons::OkCancel), BoxAnswer::Cancel);
  d.DefaultYesNo = BoxAnswer::Yes;
  EXPECT_EQ(d.MessageBox("fourth", "", BoxButtons::YesNo), BoxAnswer::Yes);

  EXPECT_EQ(d.Texts(), (std::vector<std::string>{"plain", "first", "second", "third", "fourth"}));
  ASSERT_EQ(d.Shown.size(), 5u);
  EXPECT_FALSE(d.Shown[0].isBox);
  EXPECT_TRUE(d.Shown[1].isBox);
  EXPECT_EQ(d.Shown[2].caption, "Cap2");
  EXPECT_EQ(d.Shown[2].buttons, BoxButtons::OkCancel);
  EXPECT_EQ(d.Shown[3].answer, BoxAnswer::Cancel);
  EXPECT_TRUE(d.ScriptErrors.empty());
}

TEST(ScriptedDialogs, AnswerTheButtonsCannotGiveIsAScriptError) {
  ScriptedDialogs d;
  d.Answer(BoxAnswer::Yes);
  // Yes does not fit an OK/Cancel box. It is still used up, the box returns its default, and its
  // text lands in ScriptErrors.
  EXPECT_EQ(d.MessageBox("q", "", BoxButtons::OkCancel), BoxAnswer::Cancel);
  EXPECT_EQ(d.ScriptErrors, (std::vector<std::string>{"q"}));
  EXPECT_EQ(d.PendingAnswers(), 0u);
}

TEST(ScriptedDialogs, TimersRunWhileABoxIsOpen) {
  ManualClock clock;
  auto t = clock.CreateTimer(100);
  int ticks = 0;
  t->OnTimer = [&] { ++ticks; };
  t->SetEnabled(true);
  ScriptedDialogs d;
  // Runs before ShowMessage returns; 250 ms at an interval of 100 gives ticks at 100 and 200.
  d.WhileOpen = [&](const ShownDialog&) { clock.Advance(250); };
  d.ShowMessage("wait");
  EXPECT_EQ(ticks, 2);
}

}  // namespace
}  // namespace qv
