// The band edits on the real window: selecting an edit, typing with the character filter and
// Enter, leaving, the arrow keys, the mouse wheel and the common EQ track bars.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "eq_edit_fixture.h"
#include "link/link_probe.h"
#include "ui/eq_edit_names.h"
#include "ui/language.h"

namespace qv::test {
namespace {

class EqEntryTest : public EqEditTest {
 protected:
  // Clicks the edit, empties it and types keys; returns the edit.
  Edit& Retype(const std::string& name, const std::string& keys) {
    Edit& edit = Get<Edit>(name);
    edit.UserClick();
    edit.UserSetText("");
    Type(edit, keys);
    return edit;
  }
  // Gives the edit the stored value typed, committed with Enter, and forgets what was sent.
  Edit& Commit(const std::string& name, const std::string& keys) {
    Edit& edit = Retype(name, keys);
    edit.UserKeyPress(CharEnter);
    tcp.sent.clear();
    return edit;
  }
};

TEST_F(EqEntryTest, TheHundredAndTenEditsShareTheEditHandlers) {
  const std::vector<std::string> names = EqEditNames();
  EXPECT_EQ(names.size(), 110u);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const Edit* edit = form.Find<Edit>(name);
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->OnClick && edit->OnExit && edit->OnKeyDown && edit->OnKeyPress);
  }
}

TEST_F(EqEntryTest, ClickSelectsTheEditAndFollowsTheBandWithoutSending) {
  Edit& gain = Get<Edit>("MusGainEdit3");
  window.eqEdit.BandEditSelected = false;
  gain.UserClick();
  EXPECT_EQ(&CurrentEdit(), &gain);
  EXPECT_EQ(form.FocusedControl(), &gain);
  EXPECT_TRUE(window.eqEdit.BandEditSelected);
  EXPECT_EQ(window.values.LastGoodText, gain.Text());
  EXPECT_EQ(window.values.LastEditCode, Band(2, 2)) << "the tick redraws the band";
  EXPECT_EQ(Get("ComEQGainBar").Tag(), Band(2, 2)) << "the common panel follows";
  EXPECT_EQ(Get("EQP3Grop").Tag(), 1) << "the band is marked";
  EXPECT_TRUE(SentFrames().empty());
  EXPECT_FALSE(Probe(link).NoSend) << "NoSend is restored";
}

struct TypedCase {
  const char* edit;
  int band, field;
  const char* keys;
  const char* shownBeforeEnter;
  const char* shownAfter;
  int stored;  // -1: the entry is rejected, nothing is stored or sent
};

TEST_F(EqEntryTest, TypedTextIsFilteredAndCommittedByEnter) {
  const TypedCase cases[] = {
      {"MusFreEdit1", 0, 1, "1000Hz", "1000", "1000Hz", 1000},
      {"MusFreEdit1", 0, 1, "12a", "12", "20Hz", 20},
      {"MusFreEdit1", 0, 1, "25000", "25000", "20000Hz", 20000},
      {"MusGainEdit2", 1, 2, "-3.5dB", "-3.5", "-3.6dB", 132},
      {"MusQEdit4", 3, 3, "2", "2", "2.00", 37},
      {"MusQEdit4", 3, 3, "-", "-", nullptr, -1},
      {"MusFreEdit5", 4, 1, "1.2.3", "1.2.3", nullptr, -1},
  };
  for (const TypedCase& c : cases) {
    SCOPED_TRACE(std::string(c.edit) + " <- " + c.keys);
    const std::string before = Get<Edit>(c.edit).Text();
    const int storedBefore = model.Value(Band(c.band, c.field));
    tcp.sent.clear();
    Edit& edit = Retype(c.edit, c.keys);
    EXPECT_EQ(edit.Text(), c.shownBeforeEnter);
    EXPECT_TRUE(SentFrames().empty()) << "typing alone sends nothing";
    edit.UserKeyPress(CharEnter);
    EXPECT_EQ(edit.Text(), c.shownAfter ? c.shownAfter : before);
    if (c.stored < 0) {
      EXPECT_TRUE(SentFrames().empty());
      EXPECT_EQ(model.Value(Band(c.band, c.field)), storedBefore);
    } else {
      EXPECT_EQ(SentFrames(), (Sent{{Band(c.band, c.field), c.stored}}));
      EXPECT_EQ(model.Value(Band(c.band, c.field)), c.stored);
    }
  }
}

// A refused entry puts the accepted value back and says why, with the range of the edit's value,
// in the interface language; an accepted one says nothing.
TEST_F(EqEntryTest, RefusedEntrySaysWhyInTheInterfaceLanguage) {
  struct Case {
    const char* edit;
    const char* keys;
    int language;
    const char* message;  // nullptr: nothing is shown
  };
  const Case cases[] = {
      {"MusFreEdit5", "1.2.3", 0, "Enter a number from 20Hz to 20000Hz!"},
      {"MusGainEdit2", "-", 0, "Enter a number from -30.0dB to 12.0dB!"},
      {"MusFreEdit5", "--", 1, "请输入一个数值（20Hz 至 20000Hz）!"},
      {"MusFreEdit5", "1000", 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.edit) + " <- " + c.keys);
    ApplyLanguage(window, c.language);
    dialogs.Clear();
    Edit& edit = Get<Edit>(c.edit);
    const std::string before = edit.Text();
    Retype(c.edit, c.keys);
    edit.UserKeyPress(CharEnter);
    if (!c.message) {
      EXPECT_TRUE(dialogs.Texts().empty());
      continue;
    }
    EXPECT_EQ(edit.Text(), before);
    EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{c.message});
  }
  // Leaving an edit with a refused entry says it too.
  ApplyLanguage(window, 0);
  dialogs.Clear();
  Retype("MusQEdit3", "-");
  Get<Edit>("MusFreEdit3").UserClick();
  ASSERT_EQ(dialogs.Texts().size(), 1u);
  EXPECT_TRUE(dialogs.Texts()[0].starts_with("Enter a number from ")) << dialogs.Texts()[0];
}

TEST_F(EqEntryTest, LeavingCommitsTypedTextOnly) {
  // Typed and left for another edit: committed.
  Edit& first = Retype("MusFreEdit1", "500");
  Get<Edit>("MusFreEdit2").UserClick();
  EXPECT_EQ(first.Text(), "500Hz");
  EXPECT_EQ(SentFrames(), (Sent{{Band(0, 1), 500}}));

  // Left unchanged: nothing to send.
  tcp.sent.clear();
  Get<Edit>("MusGainEdit2").UserClick();
  Get<Edit>("MusQEdit2").UserClick();
  EXPECT_TRUE(SentFrames().empty());

  // Emptied and left: the last accepted text comes back.
  Edit& q = Get<Edit>("MusQEdit2");
  const std::string accepted = q.Text();
  q.UserSetText("");
  Get<Edit>("MusFreEdit3").UserClick();
  EXPECT_EQ(q.Text(), accepted);
  EXPECT_TRUE(SentFrames().empty());
}

TEST_F(EqEntryTest, TypingIntoAnEditReachedWithoutAClickFallsBackToItsOwnValue) {
  Edit& second = Get<Edit>("MusFreEdit2");
  const std::string own = second.Text();
  ASSERT_NE(own, Get<Edit>("MusFreEdit1").Text());
  form.UserFocus(&second);  // the keyboard's way in: no click
  second.UserSetText("");
  Type(second, "-");
  second.UserKeyPress(CharEnter);
  EXPECT_EQ(&CurrentEdit(), &second);
  EXPECT_EQ(second.Text(), own);
  EXPECT_TRUE(SentFrames().empty());
}

struct StepCase {
  const char* edit;
  int band, field;
  const char* start;  // typed and committed first
  int key;
  const char* shown;
  int stored;
};

TEST_F(EqEntryTest, ArrowKeysStepTheCurrentEditAndPassTheKeyOn) {
  const StepCase cases[] = {
      {"MusFreEdit1", 0, 1, "1000", KeyUp, "1015Hz", 1015},
      {"MusFreEdit1", 0, 1, "1000", KeyRight, "1015Hz", 1015},
      {"MusFreEdit1", 0, 1, "100", KeyDown, "99Hz", 99},
      {"MusFreEdit1", 0, 1, "100", KeyLeft, "99Hz", 99},
      {"MusFreEdit1", 0, 1, "20", KeyDown, "20Hz", 20},
      {"MusGainEdit1", 0, 2, "0", KeyUp, "0.2dB", 151},
      {"MusGainEdit1", 0, 2, "0", KeyLeft, "-0.2dB", 149},
      {"MusQEdit1", 0, 3, "8", KeyRight, "8.50", 62},
      {"MusQEdit1", 0, 3, "8", KeyDown, "7.60", 60},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(std::string(c.edit) + " from " + c.start + " key " + std::to_string(c.key));
    Edit& edit = Commit(c.edit, c.start);
    EXPECT_EQ(edit.UserKeyDown(c.key), c.key);
    EXPECT_EQ(edit.Text(), c.shown);
    EXPECT_EQ(SentFrames(), (Sent{{Band(c.band, c.field), c.stored}}));
  }
  tcp.sent.clear();
  EXPECT_EQ(Get<Edit>("MusQEdit1").UserKeyDown(65), 65);
  EXPECT_TRUE(SentFrames().empty()) << "other keys do nothing";
}

TEST_F(EqEntryTest, WheelStepsTheSelectedEditUntilABandBypassBoxIsClicked) {
  Edit& gain = Commit("MusGainEdit1", "0");
  struct {
    int delta;
    const char* shown;
  } const turns[] = {{120, "0.2dB"}, {240, "0.4dB"}, {0, "0.4dB"}, {-120, "0.2dB"}};
  for (const auto& t : turns) {
    EXPECT_TRUE(form.UserWheel(t.delta)) << "handled, also for delta 0";
    EXPECT_EQ(gain.Text(), t.shown) << t.delta;
  }
  EXPECT_EQ(SentFrames().size(), 3u);

  Get<CheckBox>("MusBypassCheck1").UserClick();
  tcp.sent.clear();
  EXPECT_FALSE(form.UserWheel(120)) << "the wheel keeps its default handling";
  EXPECT_EQ(gain.Text(), "0.2dB");
  EXPECT_TRUE(SentFrames().empty());

  gain.UserClick();
  EXPECT_TRUE(form.UserWheel(120));
  EXPECT_EQ(gain.Text(), "0.4dB");
}

// The wheel steps only the band the user chose, only while an EQ page shows it and only when the
// band can be edited: not the last band a download loaded, not a hidden band under the System
// page, not the locked music EQ in automatic mode.
TEST_F(EqEntryTest, WheelStepsOnlyTheUsersShownAndEditableBand) {
  struct Case {
    const char* what;
    std::function<void()> after;  // what happens after the user chose MusGainEdit3
    bool steps;
  };
  const Case cases[] = {
      {"a download refreshed every channel", [&] { RefreshChannel(window, AllChannels); }, true},
      {"the music channel was read again", [&] { RefreshChannel(window, ChMusic); }, true},
      {"the System page is shown", [&] { Select("SysPageBtn1"); }, false},
      {"automatic mode locks the music EQ",
       [&] {
         model.DeviceImage[ChMusic][3] = 0;
         RefreshChannel(window, AllChannels);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Select("MusPageBtn");
    model.DeviceImage[ChMusic][3] = 1;  // manual
    RefreshChannel(window, AllChannels);
    Edit& gain = Commit("MusGainEdit3", "0");
    c.after();
    tcp.sent.clear();
    const auto values = model.ChannelValues;
    EXPECT_EQ(form.UserWheel(120), c.steps);
    if (c.steps) {
      EXPECT_EQ(&CurrentEdit(), &gain);
      EXPECT_EQ(gain.Text(), "0.2dB");
      EXPECT_EQ(SentFrames(), (Sent{{Band(2, 2), 151}}));
    } else {
      EXPECT_TRUE(SentFrames().empty());
      EXPECT_EQ(model.ChannelValues, values) << "no band moved";
    }
  }
}

struct BarCase {
  const char* bar;
  int position;
  const char* edit;
  int field;
  const char* shown;
};

TEST_F(EqEntryTest, CommonBarsEditTheBandLikeATypedValue) {
  const BarCase cases[] = {
      {"ComEQFreBar", 2000, "MusFreEdit1", 1, "2000Hz"},
      {"ComEQGainBar", 160, "MusGainEdit1", 2, "2.0dB"},
      {"ComEQQValueBar", 37, "MusQEdit1", 3, "2.00"},
  };
  for (const BarCase& c : cases) {
    SCOPED_TRACE(c.bar);
    Get<Edit>("MusQEdit1").UserClick();  // any edit of band 1 binds the bars to it
    window.values.CurrentEdit = &Get<Edit>("Example");
    tcp.sent.clear();
    Get<TrackBar>(c.bar).UserSetPosition(c.position);
    Edit& edit = Get<Edit>(c.edit);
    EXPECT_EQ(&CurrentEdit(), &edit);
    EXPECT_EQ(edit.Text(), c.shown);
    EXPECT_EQ(window.values.LastGoodText, c.shown);
    EXPECT_EQ(SentFrames(), (Sent{{Band(0, c.field), c.position}}));
  }
}

// After a refresh the common panel shows the band last edited as the channel being edited now
// holds it: the values a download brought, and after a scene switch the other music channel's
// band. A notch on its bar then moves that band from there.
TEST_F(EqEntryTest, CommonPanelShowsTheCurrentChannelsBandAfterARefresh) {
  struct Case {
    const char* what;
    int disco;  // scene word after the change
    int channel;
  };
  const Case cases[] = {{"a download brought +6.0 dB", 0, ChMusic},
                        {"the scene switched to Disco", 1, ChMusicDisco}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    model.DeviceImage[ChMusic][4] = 0;
    RefreshChannel(window, ChMusic);
    Commit("MusGainEdit4", "0");
    const int index = EqStart[ChMusic] + BandFields * 3 + 2;
    model.DeviceImage[static_cast<std::size_t>(c.channel)][index] = 180;  // +6.0 dB
    model.DeviceImage[ChMusic][4] = c.disco;
    RefreshChannel(window, c.disco ? ChMusic : AllChannels);
    ASSERT_EQ(model.CurrentEqChannel, c.channel);

    TrackBar& bar = Get<TrackBar>("ComEQGainBar");
    EXPECT_EQ(bar.Tag(), MakeCode(c.channel, index));
    EXPECT_EQ(bar.Position(), 180);
    EXPECT_EQ(Get<Edit>("ComEQGainEdit").Text(), "6.0dB");
    EXPECT_EQ(Get("COMEQlabel").Caption(), "4");
    tcp.sent.clear();
    bar.UserSetPosition(181);
    EXPECT_EQ(SentFrames(), (Sent{{MakeCode(c.channel, index), 181}}));
    EXPECT_EQ(Get<Edit>("MusGainEdit4").Text(), "6.2dB");
  }
}

}  // namespace
}  // namespace qv::test
