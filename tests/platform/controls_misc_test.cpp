// Bilingual texts, pages and showing, mouse events, file lists and form timers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/bilingual_text.h"
#include "platform/controls_button.h"
#include "platform/controls_container.h"
#include "platform/controls_data.h"
#include "platform/controls_text.h"
#include "platform/controls_timer.h"
#include "platform/form.h"
#include "platform/manual_clock.h"

namespace qv {
namespace {

// One table covers four control classes through Control pointers, which the form keeps valid. Only
// language 1 puts the Chinese text in the caption, and the other text always goes to the hint, so
// 2 behaves like 0.
TEST(BilingualText, LabelsAndMenuItemsOnlyWithChineseForLanguageOne) {
  Form form("f");
  Control* label = &form.Add<Label>("label", nullptr);
  Control* menu = &form.Add<MenuItem>("menu", nullptr);
  Control* button = &form.Add<PushButton>("button", nullptr);
  Control* glass = &form.Add<GlassButton>("glass", nullptr);
  struct Case {
    Control* control;
    int language;
    const char* caption;
    const char* hint;
  } cases[] = {
      {label, 1, "离线模式", "OffLine"},
      {label, 0, "OffLine", "离线模式"},
      {label, 2, "OffLine", "离线模式"},
      {menu, 1, "离线模式", "OffLine"},
      {button, 1, "", ""},
      {glass, 0, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control->Name() + " " + std::to_string(c.language));
    // The label keeps its texts from row to row. That is harmless because each call sets both
    // caption and hint, while the buttons stay empty since the call leaves them alone.
    SetBilingualText(*c.control, c.language, "OffLine", "离线模式");
    EXPECT_EQ(c.control->Caption(), c.caption);
    EXPECT_EQ(c.control->Hint(), c.hint);
  }
}

// The same rule for TextLabel, which carries its kind as a value. Starting from "old" and "older"
// shows that a kind outside the rule is left untouched and not blanked.
TEST(BilingualText, ATextComponentTakesTheLanguageShown) {
  struct Case {
    ComponentKind kind;
    int language;
    const char* caption;
    const char* hint;
  };
  const Case cases[] = {
      {ComponentKind::Label, 0, "Connect", "联机"}, {ComponentKind::Label, 1, "联机", "Connect"},
      {ComponentKind::Label, 2, "Connect", "联机"}, {ComponentKind::MenuItem, 1, "联机", "Connect"},
      {ComponentKind::Other, 1, "old", "older"},  // a button keeps its texts
  };
  for (const auto& c : cases) {
    TextLabel component(c.kind, "old", "older");
    SetBilingualText(component, c.language, "Connect", "联机");
    EXPECT_EQ(component.Caption(), c.caption);
    EXPECT_EQ(component.Hint(), c.hint);
  }
}

TEST(Pages, OnlyTheActivePageAndItsControlsShow) {
  Form form("f");
  auto& pages = form.Add<PageControl>("pages", nullptr);
  auto& p0 = form.Add<TabSheet>("p0", &pages);
  auto& p1 = form.Add<TabSheet>("p1", &pages);
  auto& onP1 = form.Add<Image>("img", &p1);
  // A child of the page control that is no tab sheet is not counted as a page, and it shows
  // whichever page is active.
  form.Add<Label>("not a page", &pages);
  EXPECT_EQ(pages.Pages().size(), 2u);
  // The first sheet added becomes active without any call.
  EXPECT_EQ(pages.ActivePage(), &p0);
  EXPECT_EQ(p1.PageIndex(), 1);
  EXPECT_FALSE(onP1.Showing());
  EXPECT_TRUE(form.Get<Label>("not a page").Showing());
  pages.SetActivePageIndex(1);
  EXPECT_TRUE(onP1.Showing());
  EXPECT_FALSE(p0.Showing());
  // There are only pages 0 and 1, so index 5 leaves page 1 active.
  pages.SetActivePageIndex(5);
  EXPECT_EQ(pages.ActivePageIndex(), 1);
  // Showing depends on the whole chain of parents: hiding the page control hides the image
  // although its own page is still the active one.
  pages.SetVisible(false);
  EXPECT_FALSE(onP1.Showing());
}

TEST(Mouse, EventsReachTheHandlersWithButtonAndPositionUnlessTheParentIsDisabled) {
  Form form("f");
  auto& panel = form.Add<Panel>("panel", nullptr);
  auto& marker = form.Add<Image>("EP1", &panel);
  std::vector<std::string> log;
  marker.OnMouseDown = [&](Control& c, MouseButton b, int x, int y) {
    log.push_back(c.Name() + " down " + std::to_string(static_cast<int>(b)) + " " +
                  std::to_string(x) + "," + std::to_string(y));
  };
  marker.OnMouseMove = [&](Control&, HeldButtons held, int x, int) {
    // The second of the three held flags is the right button, so the move below logs 1 for it.
    log.push_back("move " + std::to_string(held.right) + " " + std::to_string(x));
  };
  marker.OnMouseUp = [&](Control&, MouseButton, int, int) { log.push_back("up"); };
  marker.UserMouseDown(MouseButton::Right, 9, 4);
  marker.UserMouseMove({false, true, false}, 12, 4);
  marker.UserMouseUp(MouseButton::Right, 12, 4);
  // Disabling the parent is enough to stop the marker's events, so the left press adds no fourth
  // entry to the log.
  panel.SetEnabled(false);
  marker.UserMouseDown(MouseButton::Left, 1, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"EP1 down 1 9,4", "move 1 12", "up"}));
}

// A mask must cover the whole name: "a?" takes "ab" but not "abc", and "a.Ndd" lacks the last
// letter. The closing star lets "a.Nddt.bak" through, a semicolon separates alternatives, and an
// empty mask matches nothing.
TEST(FileMask, WildcardsWithoutRegardToCase) {
  struct Case {
    const char* name;
    const char* mask;
    bool matches;
  } cases[] = {
      {"Room.Nddt", "*.Nddt*", true},
      {"room.NDDT", "*.Nddt*", true},
      {"a.Nddt.bak", "*.Nddt*", true},
      {"a.Ndd", "*.Nddt*", false},
      {"a.txt", "*.Nddt*;*.txt", true},
      {"ab", "a?", true},
      {"abc", "a?", false},
      {"x", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " ~ " + c.mask);
    EXPECT_EQ(MatchesFileMask(c.name, c.mask), c.matches);
  }
}

TEST(FileList, ListsMatchingOrdinaryFilesSortedWithoutRegardToCase) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / "qv_file_list_test";
  // Clears what an interrupted earlier run may have left, since extra files would change the
  // expected list.
  std::filesystem::remove_all(dir);
  // The subdirectory's name fits the mask on purpose, so the list must leave it out for being a
  // directory.
  std::filesystem::create_directories(dir / "sub.Nddt");
  // Each temporary stream closes at the end of its statement, so the files are complete on disk
  // before Reread.
  for (const char* n : {"b.Nddt", "A.nddt", "c.txt", "C.Nddt"}) std::ofstream(dir / n) << "x";

  Form form("f");
  auto& list = form.Add<FileList>("files", nullptr);
  list.SetDirectory(dir.string());
  list.SetMask("*.Nddt*");
  EXPECT_TRUE(list.Items().empty());  // not read until asked
  list.Reread();
  // Plain byte order would put "C.Nddt" before "b.Nddt"; ignoring case gives a, b, c.
  EXPECT_EQ(list.Items(), (std::vector<std::string>{"A.nddt", "b.Nddt", "C.Nddt"}));

  // A directory that does not exist gives an empty list, not an exception, and the three earlier
  // names must not linger.
  list.SetDirectory((dir / "missing").string());
  list.Reread();
  EXPECT_TRUE(list.Items().empty());
  std::filesystem::remove_all(dir);
}

TEST(FormTimer, TicksOnTheClockItWasGivenWhileRunning) {
  ManualClock clock;
  Form form("f");
  auto& timer = form.Add<TimerControl>("Timer1", nullptr, clock, 20);
  int ticks = 0;
  timer.OnTimer = [&](TimerControl& t) {
    // 100 ms at an interval of 20 has room for five ticks. Stopping inside the third must take
    // effect at once, so the count ends at 3.
    if (++ticks == 3) t.SetRunning(false);  // the edit tick switches itself off and on
  };
  // A new timer control is not running, so time passing here gives no ticks.
  clock.Advance(100);
  EXPECT_EQ(ticks, 0);
  timer.SetRunning(true);
  clock.Advance(100);
  EXPECT_EQ(ticks, 3);
  EXPECT_FALSE(timer.Running());
  EXPECT_EQ(timer.Interval(), 20);
}

// A memo that runs for hours (the debug memo under a noisy line) keeps only its newest lines.
TEST(Memo, KeepsItsNewestLines) {
  Form form("f");
  Memo& memo = form.Add<Memo>("memo", nullptr);
  // Enough lines to pass the upper bound several times, so trimming is repeated and not just tried
  // once.
  const std::size_t added = 3 * (Memo::LineLimit + Memo::TrimStep) + 7;
  for (std::size_t i = 0; i < added; ++i) {
    memo.AddLine(std::to_string(i));
    // Lines are dropped in batches, so the memo may run over LineLimit by up to TrimStep but no
    // further. ASSERT stops at the first breach instead of reporting every later line.
    ASSERT_LE(memo.Lines().size(), Memo::LineLimit + Memo::TrimStep);
  }
  ASSERT_GE(memo.Lines().size(), Memo::LineLimit);
  // The lines kept are the newest, in order.
  const std::size_t kept = memo.Lines().size();
  // Each line is its own number, so with n lines kept the first must be added - n and the last
  // added - 1. A gap or a swap shows up at once.
  for (std::size_t i = 0; i < kept; ++i)
    ASSERT_EQ(memo.Lines()[i], std::to_string(added - kept + i));

  std::vector<std::string> many;
  // One line over the limit: SetLines cuts straight to LineLimit and drops only "0", without the
  // slack that AddLine allows.
  for (std::size_t i = 0; i < Memo::LineLimit + 1; ++i) many.push_back(std::to_string(i));
  memo.SetLines(many);
  EXPECT_EQ(memo.Lines(), std::vector<std::string>(many.begin() + 1, many.end()));
}

}  // namespace
}  // namespace qv
