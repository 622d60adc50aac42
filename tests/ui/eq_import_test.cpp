// A filter file imported into the channel on the graph: the preview shows the file's and the
// imported curves and the snaps while nothing is sent; Apply sends the changed band fields as one
// undo step and the graph then draws the curve the preview showed; Cancel, a refused file and a
// locked music EQ leave the device and the stores alone.
#include "ui/eq_import.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "eq_edit_fixture.h"
#include "ui/modes_buttons.h"
#include "ui/undo_history.h"

namespace qv::test {
namespace {

// Stands in for the file dialogs: it answers with what the test has set and records what it was
// asked. An empty path or target is the answer of a user who cancels.
class ScriptedChooser : public FilterFileChooser {
 public:
  // The count lets a test prove that no file was asked for, which the returned path alone could
  // not show.
  std::optional<std::string> ChooseFilterFile(int language) override {
    ++asked;
    askedLanguage = language;
    return path;
  }
  // Records the suggested name even when the answer is a cancel.
  std::optional<Target> ChooseExportFile(int, const std::string& suggested) override {
    suggestedName = suggested;
    return target;
  }
  std::optional<std::string> path;
  std::optional<Target> target;
  std::string suggestedName;
  int asked = 0;
  // Starts at a value that is neither interface language used here (0 or 1), so a call that never
  // came cannot pass for one in English.
  int askedLanguage = -1;
};

// A room-measurement program's export for the music channel: notes, a disabled filter, an empty
// slot, a shelf by slope, CRLF line ends.
const std::string RewMusic =
    "Filter Settings file\r\n"
    "\r\n"
    "Room EQ V5.20.13\r\n"
    "Dated: 21 Dec 2026 10:14:03\r\n"
    "\r\n"
    "Notes:Room 3, music left\r\n"
    "\r\n"
    "Equaliser: Generic\r\n"
    "Filter  1: ON  PK       Fc   63.4 Hz  Gain  -5.13 dB  Q  4.10\r\n"
    "Filter  2: ON  PK       Fc   125 Hz   Gain  -3.0 dB  Q  2.00\r\n"
    "Filter  3: ON  LS       Fc   80.0 Hz  Gain   2.0 dB\r\n"
    "Filter  4: OFF PK       Fc   300 Hz   Gain   2.0 dB  Q  1.41\r\n"
    "Filter  5: ON  PK       Fc  1000 Hz   Gain   1.5 dB  Q  1.41\r\n"
    "Filter  6: ON  HS 12dB  Fc  8000 Hz   Gain  -2.5 dB\r\n"
    "Filter  7: OFF None\r\n";

// Puts import, export and undo on the real window over the recording transport. The members are
// built in the order they are declared, so the chooser must stay above the import and export that
// are given it.
class EqImportTest : public EqEditTest {
 protected:
  // Runs after all the members below are built, so frames from the window's setup or from
  // attaching these parts are not counted.
  EqImportTest() { tcp.sent.clear(); }

  // Writes text to a file in the test folder and lets the chooser pick it.
  void Pick(const std::string& name, const std::string& text) {
    const std::string path = (folder.path() / name).string();
    // Binary mode keeps the CRLF line ends as written. The stream is a temporary, so the file is
    // flushed and closed at the end of this statement, before an import reads it.
    std::ofstream(path, std::ios::binary) << text;
    chooser.path = path;
  }
  void Click(const char* name) { Get<GlassButton>(name).UserClick(); }
  bool PanelShown() { return Get(EqImportPanelName).Visible(); }
  // Reduces the frames to the last word sent for each code, which is what the device ends up
  // holding for the codes that were sent.
  std::map<ParamCode, int> DeviceWords() const {
    std::map<ParamCode, int> last;
    for (const QueueSlot& s : SentFrames()) last[s.code] = s.word;
    return last;
  }

  ScriptedChooser chooser;
  UndoHistory undo{window, clock};
  EqImport import{window, chooser};
  // AttachEqExport is a plain call, so a comma expression runs it during member initialisation;
  // the bool only gives it a place in the order.
  bool exportAttached = (AttachEqExport(window, chooser), true);
};

// Follows one import through preview, language switch, Apply and Undo, each stage compared with
// copies taken before the file was picked.
TEST_F(EqImportTest, PreviewShowsBothCurvesThenApplySendsTheBandsAsOneUndoStep) {
  ASSERT_EQ(model.CurrentEqChannel, ChMusic);
  // These are copies, not references: Apply changes the originals, and the undo at the end is
  // measured against them.
  const auto wordsBefore = model.DeviceImage;
  const auto valuesBefore = model.ChannelValues;
  const std::vector<ScenePoint> curveBefore = window.graph.Scene().curve;
  const std::vector<BandPositions> bandsBefore = ReadBands(model, ChMusic);

  Pick("room3_music.txt", RewMusic);
  Click(EqImportButtonName);
  // On failure the text of the refusal box is printed, since a refused file is the likeliest
  // reason for no preview.
  ASSERT_TRUE(import.Previewing()) << (dialogs.Last() ? dialogs.Last()->text : "");
  EXPECT_EQ(chooser.asked, 1);
  EXPECT_EQ(chooser.askedLanguage, window.UiLanguage);

  // The preview: nothing sent, nothing stored, both curves on the graph over the channel's own.
  EXPECT_TRUE(SentFrames().empty());
  EXPECT_EQ(model.DeviceImage, wordsBefore);
  EXPECT_EQ(model.ChannelValues, valuesBefore);
  // Kept as a reference, so the later checks through scene see the graph as it is after Apply and
  // after Undo.
  const GraphScene& scene = window.graph.Scene();
  EXPECT_EQ(scene.curve, curveBefore);
  ASSERT_EQ(scene.previewImported.size(), static_cast<std::size_t>(GraphPoints));
  ASSERT_EQ(scene.previewRequested.size(), static_cast<std::size_t>(GraphPoints));
  // Guards the later curve checks: if the import matched the old curve, they would prove nothing.
  EXPECT_NE(scene.previewImported, curveBefore);
  EXPECT_TRUE(PanelShown());
  EXPECT_FALSE(Get("CurvyPanel1").Enabled()) << "the channel stays while the preview shows";
  EXPECT_FALSE(Get(EqImportButtonName).EffectivelyEnabled());
  EXPECT_FALSE(Get(EqExportButtonName).EffectivelyEnabled());
  // The file lists seven filters. The disabled filter 4 is counted, the empty slot 7 is not, which
  // leaves six.
  EXPECT_EQ(Get(EqImportTitleName).Caption(),
            "Import preview: room3_music.txt (REW filter settings, 6 filters) into Music");
  // A copy, because Apply ends the preview and the plan is compared with the stored bands
  // afterwards.
  const ImportPlan plan = *import.Plan();
  EXPECT_EQ(plan.channel, ChMusic);
  EXPECT_GT(plan.largestDifferenceDb, 0.0);
  // rfind with position 0 tests for a prefix, so the decibel figure that follows is left open.
  EXPECT_EQ(Get(EqImportDifferenceName)
                .Caption()
                .rfind("7 values snapped to the device's steps; "
                       "largest difference from the file's "
                       "curve, 20 Hz to 20 kHz: ",
                       0),
            0u);
  EXPECT_EQ(plan.snaps.size(), 7u);
  const std::vector<std::string>& lines = Get<ListBox>(EqImportListName).Items();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "line 9: frequency 63.4 Hz -> 63 Hz");
  auto has = [&](const std::string& text) {
    for (const std::string& l : lines)
      if (l.find(text) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(has("line 9: frequency 63.4 Hz -> 63 Hz"));
  // Gain moves in steps of 0.2 dB from -30: -5.13 dB is position 124.35, which rounds to 124, that
  // is -5.2 dB.
  EXPECT_TRUE(has("line 9: gain -5.13 dB -> -5.2 dB"));
  // The six filters take bands 1 to 6 of the twelve, and the rest are switched out of the curve
  // instead of keeping their old settings.
  EXPECT_TRUE(has("bands 7..12 are not in the file: bypassed"));
  EXPECT_TRUE(has("# Room 3, music left"));
  // The window's own texts follow a language switch.
  Click("AdvGlassButton2");
  ASSERT_EQ(window.UiLanguage, 1);
  EXPECT_EQ(Get(EqImportTitleName).Caption(),
            "导入预览：room3_music.txt（REW 滤波器设置，6 个滤波器）→ 音 乐");
  // Only the wording changes with the language; the count of 7 is the same as in English.
  EXPECT_EQ(Get(EqImportDifferenceName).Caption().rfind("7 个数值已调整为设备的步进；", 0), 0u);
  EXPECT_EQ(Get(EqImportApplyName).Caption(), "应用");
  Click("AdvGlassButton2");
  // Copied before Apply, which empties the preview curve.
  const std::vector<ScenePoint> previewed = scene.previewImported;

  Click(EqImportApplyName);
  EXPECT_FALSE(import.Previewing());
  EXPECT_FALSE(PanelShown());
  EXPECT_TRUE(Get("CurvyPanel1").Enabled());
  EXPECT_TRUE(scene.previewImported.empty());
  // What was sent is what the plan holds, field by field, and only the fields that changed.
  const std::vector<BandPositions> stored = ReadBands(model, ChMusic);
  // Compares whole bands, so bands that the file does not mention are checked too.
  EXPECT_EQ(stored, plan.bands);
  std::map<ParamCode, int> expected;
  // Takes the expected word from the store for each code that was sent. This proves that device
  // and store agree, but not that the right fields were sent; the count below covers that.
  for (const QueueSlot& s : SentFrames()) expected[s.code] = model.Word(s.code);
  EXPECT_EQ(DeviceWords(), expected);
  int changedFields = 0;
  for (std::size_t b = 0; b < bandsBefore.size(); ++b) {
    const BandPositions& x = bandsBefore[b];
    const BandPositions& y = stored[b];
    // Each comparison adds 0 or 1, so a band contributes between 0 and 5 fields.
    changedFields += (x.mode != y.mode) + (x.frequency != y.frequency) + (x.gain != y.gain) +
                     (x.q != y.q) + (x.shelfQ != y.shelfQ);
  }
  // Equal counts mean that no unchanged field was sent and none was sent twice.
  EXPECT_EQ(SentFrames().size(), static_cast<std::size_t>(changedFields));
  // The graph now draws exactly the curve the preview showed, and the editors show the bands.
  EXPECT_EQ(scene.curve, previewed);
  EXPECT_EQ(Get<Edit>("MusFreEdit1").Text(), "63Hz");
  EXPECT_EQ(Get<Edit>("MusGainEdit1").Text(), "-5.2dB");

  // One undo step takes the whole import back, on the device as well.
  EXPECT_EQ(undo.UndoSteps(), 1u);
  // Cleared so that the frames counted below belong to the undo alone: it has to send back as many
  // fields as the import changed.
  tcp.sent.clear();
  Click("UndoBtn");
  EXPECT_EQ(model.DeviceImage, wordsBefore);
  EXPECT_EQ(scene.curve, curveBefore);
  EXPECT_EQ(SentFrames().size(), static_cast<std::size_t>(changedFields));
}

// Compares every store, the curve and the undo list with their state before the import, because a
// preview must leave no trace once it is cancelled.
TEST_F(EqImportTest, CancelSendsAndStoresNothing) {
  const auto wordsBefore = model.DeviceImage;
  const auto valuesBefore = model.ChannelValues;
  const std::vector<ScenePoint> curveBefore = window.graph.Scene().curve;
  Pick("room3_music.txt", RewMusic);
  Click(EqImportButtonName);
  ASSERT_TRUE(import.Previewing());
  // Gives the tick ten chances to send or store something from the previewed bands.
  clock.Advance(10 * EditTickMs);  // the edit tick runs under the preview

  Click(EqImportCancelName);
  EXPECT_FALSE(import.Previewing());
  EXPECT_FALSE(PanelShown());
  EXPECT_TRUE(SentFrames().empty());
  EXPECT_EQ(model.DeviceImage, wordsBefore);
  EXPECT_EQ(model.ChannelValues, valuesBefore);
  EXPECT_EQ(window.graph.Scene().curve, curveBefore);
  EXPECT_TRUE(window.graph.Scene().previewImported.empty());
  EXPECT_TRUE(window.graph.Scene().previewRequested.empty());
  EXPECT_TRUE(Get("CurvyPanel1").Enabled());
  EXPECT_TRUE(Get(EqImportButtonName).EffectivelyEnabled());
  EXPECT_EQ(undo.UndoSteps(), 0u) << "nothing to undo";
  EXPECT_TRUE(dialogs.Shown.empty());
}

TEST_F(EqImportTest, ARefusedFileNamesItsLineAndSendsNothing) {
  std::string thirteen = "Filter Settings file\n";
  for (int i = 1; i <= 13; ++i)
    thirteen += "Filter " + std::to_string(i) + ": ON PK Fc " + std::to_string(100 * i) +
                " Hz Gain 1 dB Q 1\n";
  // says holds only the start of the message, up to the part that identifies the line and the
  // cause.
  struct Case {
    const char* name;
    std::string text;
    const char* says;
  } cases[] = {
      {"unknown type",
       "Filter Settings file\nFilter  1: ON  PK Fc 63 Hz Gain -5 dB Q 4\n"
       "Filter  2: ON  BP Fc 500 Hz Gain 1 dB Q 2\n",
       "Cannot import f.txt: line 3: unknown filter type 'BP'"},
      {"more filters than bands", thirteen, "Cannot import f.txt: line 14: filter 13 is one more"},
      {"frequency out of range", "Filter: ON PK Fc 25000 Hz Gain -3 dB Q 1.41\n",
       "Cannot import f.txt: line 1: frequency"},
      {"gain out of range", "Preamp: -3 dB\nFilter: ON PK Fc 100 Hz Gain 15 dB Q 1.41\n",
       "Cannot import f.txt: line 2: gain"},
      {"no filters", "Filter Settings file\nNotes: nothing yet\n",
       "Cannot import f.txt: the file holds no filters"},
  };
  const auto wordsBefore = model.DeviceImage;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The box from the case before would otherwise be counted in the check for exactly one.
    dialogs.Clear();
    Pick("f.txt", c.text);
    Click(EqImportButtonName);
    EXPECT_FALSE(import.Previewing());
    EXPECT_FALSE(PanelShown());
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Shown[0].text.rfind(c.says, 0), 0u) << dialogs.Shown[0].text;
    EXPECT_NE(dialogs.Shown[0].text.find("Nothing was sent."), std::string::npos);
    EXPECT_TRUE(window.graph.Scene().previewImported.empty());
  }
  EXPECT_TRUE(SentFrames().empty());
  EXPECT_EQ(model.DeviceImage, wordsBefore);

  dialogs.Clear();
  // This file was never written, so reading fails before there is a line to name.
  chooser.path = (folder.path() / "missing.txt").string();
  Click(EqImportButtonName);
  ASSERT_EQ(dialogs.Shown.size(), 1u);
  EXPECT_EQ(dialogs.Shown[0].text,
            "Cannot import missing.txt: the file cannot be read. Nothing was sent.");
}

// Two ways to stop before a preview: a cancel is silent, while a locked EQ explains itself.
TEST_F(EqImportTest, AChooserCancelledOrALockedMusicEqAsksNothingMore) {
  chooser.path.reset();
  Click(EqImportButtonName);
  EXPECT_EQ(chooser.asked, 1);
  EXPECT_FALSE(import.Previewing());
  EXPECT_TRUE(dialogs.Shown.empty());

  // Automatic mode locks the music EQ: the box says so and no file is asked for.
  model.DeviceImage[ChMusic][ManualModeCode & 255] = 0;
  // A valid file is ready, so the lock alone can stop the import. The lock word was set in the
  // device image without a refresh, so the click has to look at the current mode.
  Pick("room3_music.txt", RewMusic);
  Click(EqImportButtonName);
  // Still 1 from the cancelled attempt: the lock is tested before the chooser is opened.
  EXPECT_EQ(chooser.asked, 1);
  EXPECT_FALSE(import.Previewing());
  ASSERT_EQ(dialogs.Shown.size(), 1u);
  EXPECT_EQ(dialogs.Shown[0].text,
            "The music EQ is locked in automatic mode: switch to manual mode first.");
  EXPECT_TRUE(SentFrames().empty());
}

// Covers a channel with fewer bands and the other file format, where a preamp line comes first and
// filters carry no numbers.
TEST_F(EqImportTest, TheEffectChannelTakesItsFiveBandsAndTheButtonsFollowTheGraph) {
  Select("EffPageBtn");
  ASSERT_EQ(model.CurrentEqChannel, ChEcho);
  EXPECT_TRUE(Get(EqFilePanelName).Visible());
  Pick("echo.txt",
       "Preamp: -2 dB\n"
       "Filter: ON PK Fc 250 Hz Gain -4 dB Q 2\n"
       "Filter: ON HS Fc 6000 Hz Gain -3 dB\n");
  Click(EqImportButtonName);
  ASSERT_TRUE(import.Previewing());
  // The plan holds all the bands of the channel, not just the two the file names.
  EXPECT_EQ(import.Plan()->bands.size(), 5u);
  EXPECT_EQ(Get(EqImportTitleName)
                .Caption()
                .rfind("Import preview: echo.txt (equaliser "
                       "configuration, 2 filters) into ",
                       0),
            0u);
  Click(EqImportApplyName);
  // Filters without numbers fill the bands in file order. The preamp line takes no band, so the
  // first filter lands in band 1.
  EXPECT_EQ(ReadBands(model, ChEcho)[0].frequency, 250);
  // Mode 2 is what the HS filter of the second line becomes.
  EXPECT_EQ(ReadBands(model, ChEcho)[1].mode, 2);
  EXPECT_EQ(Get<Edit>("EchoFreEdit1").Text(), "250Hz");

  // The system page has no graph: the filter file buttons go with it.
  Select("SysPageBtn1");
  EXPECT_FALSE(Get("EQAdvPanel").Visible());
  EXPECT_FALSE(Get(EqFilePanelName).Visible());
}

// A preview belongs to the channel it was made for. When the scene switch puts another channel on
// the graph it must close without applying, or its bands could end up in the wrong channel.
TEST_F(EqImportTest, ASceneSwitchClosesTheMusicPreview) {
  Pick("room3_music.txt", RewMusic);
  Click(EqImportButtonName);
  ASSERT_TRUE(import.Previewing());
  const auto music = ReadBands(model, ChMusic);
  // The fixture does not attach the mode buttons, so this has to come before the click.
  AttachModeButtons(window);
  Get<BitmapButton>("DiscoModeBtn").UserClick();  // the graph now shows the Disco scene's music EQ
  ASSERT_EQ(model.CurrentEqChannel, ChMusicDisco);
  EXPECT_FALSE(import.Previewing());
  EXPECT_FALSE(PanelShown());
  EXPECT_TRUE(window.graph.Scene().previewImported.empty());
  EXPECT_EQ(ReadBands(model, ChMusic), music);
  // Looks at the index alone, whatever the channel, and rejects the whole range of twelve bands.
  for (const QueueSlot& s : SentFrames()) {  // the scene word, no band field
    const int index = IndexOf(s.code);
    EXPECT_FALSE(index >= EqStart[ChMusic] && index < EqStart[ChMusic] + BandFields * 12) << s.code;
  }
}

// The first import puts the bands on the device's own steps. From there, export and import must be
// lossless in both formats: no snaps, equal bands and nothing to send.
TEST_F(EqImportTest, AnExportedChannelImportsAgainExactly) {
  Pick("room3_music.txt", RewMusic);
  Click(EqImportButtonName);
  Click(EqImportApplyName);
  const std::vector<BandPositions> tuned = ReadBands(model, ChMusic);
  for (FilterFormat format : {FilterFormat::Rew, FilterFormat::EqualiserConfig}) {
    SCOPED_TRACE(static_cast<int>(format));
    dialogs.Clear();
    // Both formats write to the same path, so the second export also has to replace the first file
    // completely.
    const std::string path = (folder.path() / "exported.txt").string();
    chooser.target = FilterFileChooser::Target{path, format};
    Click(EqExportButtonName);
    EXPECT_EQ(chooser.suggestedName, "Music_eq.txt");
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Shown[0].text, std::string("12 bands of Music saved to exported.txt (") +
                                         (format == FilterFormat::Rew ? "REW filter settings"
                                                                      : "equaliser configuration") +
                                         ").");

    // Cleared before the second import, so the empty list after Apply speaks for that import
    // alone.
    tcp.sent.clear();
    chooser.path = path;
    Click(EqImportButtonName);
    ASSERT_TRUE(import.Previewing());
    EXPECT_TRUE(import.Plan()->snaps.empty());
    // Checked on the plan and again on the store after Apply, since an empty list of frames alone
    // would not show that the file was read correctly.
    EXPECT_EQ(import.Plan()->bands, tuned);
    EXPECT_EQ(Get(EqImportDifferenceName).Caption().rfind("No value snapped; ", 0), 0u);
    Click(EqImportApplyName);
    EXPECT_TRUE(SentFrames().empty()) << "nothing differs from the device";
    EXPECT_EQ(ReadBands(model, ChMusic), tuned);
  }

  // A file that cannot be written says so.
  dialogs.Clear();
  // The folder "no" does not exist and opening a file for writing does not create folders, so the
  // export fails. The message gives just the file name, not the path.
  chooser.target =
      FilterFileChooser::Target{(folder.path() / "no" / "such.txt").string(), FilterFormat::Rew};
  Click(EqExportButtonName);
  ASSERT_EQ(dialogs.Shown.size(), 1u);
  EXPECT_EQ(dialogs.Shown[0].text, "Cannot write such.txt: nothing was saved.");
}

}  // namespace
}  // namespace qv::test
