// Typing into edits and moving the focus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls_text.h"
#include "platform/form.h"

namespace qv {
namespace {

// Plays the user's keys, clicks and focus changes on a Form's controls and checks the text, the
// handler calls and their order. A key passes through OnKeyPress, which gets it by reference and
// may set it to 0 to discard it, before it can change the text; UserKeyPress returns what the
// handler left. The focus tests record enter, exit and click events in one log, so that their
// order is checked along with their number.
struct EditFixture : ::testing::Test {
  Form form{"f"};
  Edit& edit = form.Add<Edit>("edit", nullptr);
  void Type(const std::u32string& keys) {
    for (char32_t k : keys) edit.UserKeyPress(k);
  }
};

TEST_F(EditFixture, KeyFilterDiscardsCharactersBeforeTheyReachTheText) {
  // The EQ edits' filter: backspace, Enter, "-", "." and digits pass.
  int enters = 0;
  edit.OnKeyPress = [&](Edit&, char32_t& c) {
    if (c == 13) ++enters;
    const bool pass = c == 8 || c == 13 || c == U'-' || c == U'.' || (c >= U'0' && c <= U'9');
    if (!pass) c = 0;
  };
  Type(U"12a");
  EXPECT_EQ(edit.Text(), "12");
  EXPECT_EQ(edit.UserKeyPress(U'x'), 0u);
  EXPECT_EQ(edit.UserKeyPress(13), 13u);
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(edit.Text(), "12");  // Enter inserts nothing
  // One backspace more than there are characters: the third finds the text empty and changes
  // nothing.
  Type(U"\b\b\b");
  EXPECT_EQ(edit.Text(), "");
}

TEST_F(EditFixture, TypingKeepsToMaxLengthAndBackspaceRemovesWholeCharacters) {
  // The limit counts characters and not bytes: 音量 takes six bytes in UTF-8 yet fits a limit of 2.
  struct Case {
    const char* start;
    int maxLength;
    std::u32string keys;
    const char* expected;
  } cases[] = {
      {"", 6, U"1234567", "123456"},
      {"音量", 0, U"\b", "音"},
      {"", 2, U"音量大", "音量"},
      {"abc", 2, U"d", "abc"},  // code set a longer text; typing cannot add more
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    // The limit of the previous case still holds here. The last case sets three characters under a
    // limit of 2 and keeps them, so SetText does not shorten.
    edit.SetText(c.start);
    edit.SetMaxLength(c.maxLength);
    Type(c.keys);
    EXPECT_EQ(edit.Text(), c.expected);
  }
  edit.SetMaxLength(3);
  // Text entered by the user is cut to the limit, unlike text set by code.
  edit.UserSetText("abcdef");
  EXPECT_EQ(edit.Text(), "abc");
}

TEST_F(EditFixture, KeyDownPassesTheKeyToTheHandler) {
  std::vector<int> keys;
  edit.OnKeyDown = [&](Edit&, int& k) { keys.push_back(k); };
  EXPECT_EQ(edit.UserKeyDown(38), 38);
  edit.UserKeyDown(40);
  EXPECT_EQ(keys, (std::vector<int>{38, 40}));
  // A disabled edit answers 0 and does not call the handler, so the list stays at two keys.
  edit.SetEnabled(false);
  EXPECT_EQ(edit.UserKeyDown(39), 0);
  EXPECT_EQ(keys.size(), 2u);
}

TEST(Focus, MovesFromCodeAndByClickWithExitBeforeEnter) {
  Form form("f");
  auto& a = form.Add<Edit>("a", nullptr);
  auto& b = form.Add<Edit>("b", nullptr);
  auto& label = form.Add<Label>("label", nullptr);
  std::vector<std::string> log;
  for (Edit* e : {&a, &b}) {
    e->OnEnter = [&](Control& c) { log.push_back("enter " + c.Name()); };
    e->OnExit = [&](Control& c) { log.push_back("exit " + c.Name()); };
    e->OnClick = [&](Edit& c) { log.push_back("click " + c.Name()); };
  }
  a.SetFocus();
  a.SetFocus();  // already focused: nothing
  // The click moves the focus first, so the log gets the exit of a, the enter of b and only then
  // the click.
  b.UserClick();
  label.SetFocus();  // cannot take focus
  b.SetVisible(false);
  a.SetFocus();
  a.SetEnabled(false);
  // Being visible again does not give b the focus back; the log has no second enter for it.
  b.SetVisible(true);
  a.SetFocus();  // disabled now
  form.UserFocus(nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"enter a", "exit a", "enter b", "click b", "exit b",
                                           "enter a", "exit a"}));
  EXPECT_EQ(form.FocusedControl(), nullptr);
}

TEST(Focus, AnExitHandlerThatMovesTheFocusWins) {
  Form form("f");
  auto& a = form.Add<Edit>("a", nullptr);
  auto& b = form.Add<Edit>("b", nullptr);
  auto& c = form.Add<Edit>("c", nullptr);
  int bEntered = 0;
  b.OnEnter = [&](Control&) { ++bEntered; };
  a.SetFocus();
  // Set after a has the focus, so it runs inside b.SetFocus(). The nested call gives the focus to
  // c, and the outer one must notice this and stop before it enters b.
  a.OnExit = [&](Control&) { c.SetFocus(); };
  b.SetFocus();
  EXPECT_TRUE(c.Focused());
  EXPECT_EQ(bEntered, 0);
}

}  // namespace
}  // namespace qv
