// Undo and redo of the user's changes: a drag, a wheel burst, a burst of one track bar's moves
// and each typed entry are one step each; undo sends the old values back and the window shows
// them again; a download or a preset file load empties the history and says so.
#include "ui/undo_history.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "eq_edit_fixture.h"

namespace qv::test {
namespace {

// What the device was sent and what the window shows of the music EQ.
struct Looks {
  decltype(Model::DeviceImage) words;
  std::vector<std::string> texts;
  std::vector<std::pair<int, int>> markers;
  std::vector<ScenePoint> curve;
  bool operator==(const Looks&) const = default;
};

class UndoTest : public EqEditTest {
 protected:
  Looks Take() {
    Looks l{model.DeviceImage, {}, {}, window.graph.Scene().curve};
    for (int b = 1; b <= 12; ++b) {
      for (const char* kind : {"MusFreEdit", "MusGainEdit", "MusQEdit"})
        l.texts.push_back(Get<Edit>(kind + std::to_string(b)).Text());
    }
    for (std::string_view name : MarkerNames) {
      const Control& m = Get(std::string(name));
      l.markers.emplace_back(m.Left(), m.Top());
    }
    return l;
  }
  // The last word sent for each code, as the device holds it.
  std::map<ParamCode, int> DeviceWords() const {
    std::map<ParamCode, int> last;
    for (const QueueSlot& s : SentFrames()) last[s.code] = s.word;
    return last;
  }
  void Tick() { clock.Advance(EditTickMs); }
  void Drag(int band, int dx, int dy) {
    Control& m = Get(std::string(MarkerNames[static_cast<std::size_t>(band)]));
    const int c = m.Height() / 2;
    m.UserMouseDown(MouseButton::Left, c, c);
    for (int i = 1; i <= 4; ++i) {
      m.UserMouseMove(LeftHeld, c + dx / 4, c + dy / 4);
      Tick();
    }
    m.UserMouseUp(MouseButton::Left, c, c);
    MoveOver(m, {}, m.Left() + 40, m.Top());  // the mouse goes on, unpressed
    Tick();
  }
  void Click(const char* button) { Get<GlassButton>(button).UserClick(); }
  std::string History() { return Get("HistoryLabel").Caption(); }

  UndoHistory undo{window, clock};
};

TEST_F(UndoTest, ADragThenUndoLeavesDeviceAndWindowAsBefore) {
  const Looks before = Take();
  const std::map<ParamCode, int> original = {{Band(4, 1), model.Word(Band(4, 1))},
                                             {Band(4, 2), model.Word(Band(4, 2))}};
  Drag(4, 120, -60);
  const Looks dragged = Take();
  ASSERT_NE(dragged, before);
  ASSERT_GE(SentFrames().size(), 2u) << "the drag sent its frequency and gain";

  tcp.sent.clear();
  Click("UndoBtn");
  EXPECT_EQ(Take(), before);
  EXPECT_EQ(DeviceWords(), original) << "the device got the values from before the drag";
  EXPECT_EQ(History(), "Undone: 2 changes");
  EXPECT_EQ(undo.UndoSteps(), 0u) << "the whole drag was one step";

  Click("RedoBtn");
  EXPECT_EQ(Take(), dragged);
  EXPECT_EQ(undo.RedoSteps(), 0u);
  EXPECT_FALSE(Get("RedoBtn").Enabled());
  EXPECT_FALSE(undo.Redo());
  EXPECT_EQ(History(), "Nothing to redo");
}

TEST_F(UndoTest, BurstsAndEntriesAreOneStepEach) {
  const Looks start = Take();
  // A typed entry.
  Edit& freq = Get<Edit>("MusFreEdit1");
  freq.UserClick();
  freq.UserSetText("");
  Type(freq, "1000\r");
  Tick();  // the edit tick draws the change before the next action
  const Looks typed = Take();
  // A burst of wheel turns on the gain edit, then one more after a pause.
  Get<Edit>("MusGainEdit2").UserClick();
  for (int i = 0; i < 5; ++i) {
    form.UserWheel(120);
    clock.Advance(100);
  }
  const Looks wheeled = Take();
  clock.Advance(2 * UndoHistory::BurstMs);
  form.UserWheel(120);
  // A burst of moves of the common Q bar.
  TrackBar& q = Get<TrackBar>("ComEQQValueBar");
  for (int p : {20, 30, 40, 50}) {
    q.UserSetPosition(p);
    clock.Advance(50);
  }
  const Looks barred = Take();
  ASSERT_NE(barred, wheeled);

  Click("UndoBtn");  // the bar burst
  Click("UndoBtn");  // the lone wheel turn
  EXPECT_EQ(Take(), wheeled) << "the turn after the pause was a step of its own";
  Click("UndoBtn");  // the wheel burst
  EXPECT_EQ(Take(), typed);
  Click("UndoBtn");  // the typed entry
  EXPECT_EQ(Take(), start);
  EXPECT_EQ(undo.UndoSteps(), 0u);
  EXPECT_FALSE(Get("UndoBtn").Enabled());
  EXPECT_FALSE(undo.Undo());
  EXPECT_EQ(History(), "Nothing to undo");
  for (int i = 0; i < 4; ++i) Click("RedoBtn");
  EXPECT_EQ(Take(), barred);
}

TEST_F(UndoTest, ADownloadOrAFileLoadClearsTheHistory) {
  Drag(2, 60, 30);
  Click("UndoBtn");
  Drag(3, -60, 30);
  ASSERT_TRUE(undo.UndoSteps() + undo.RedoSteps() > 0 || Get("UndoBtn").Enabled());
  ui.RefreshChannel(AllChannels);  // every channel read from the device
  EXPECT_EQ(undo.UndoSteps(), 0u);
  EXPECT_EQ(undo.RedoSteps(), 0u);
  EXPECT_EQ(History(), "History cleared: device read");
  EXPECT_FALSE(Get("UndoBtn").Enabled());
  EXPECT_FALSE(Get("RedoBtn").Enabled());
  const Looks now = Take();
  Click("UndoBtn");
  EXPECT_EQ(Take(), now) << "nothing from before the download comes back";

  undo.Clear(UndoHistory::Reason::FileLoad);
  EXPECT_EQ(History(), "History cleared: preset loaded");
}

}  // namespace
}  // namespace qv::test
