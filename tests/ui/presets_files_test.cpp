// The preset file list of the system page on the real window: saving and loading through the
// buttons (channels 1..17, ChSystem untouched), offline and online, the questions, the refused
// and damaged files, the grid and the chosen name.
#include <filesystem>

#include "link/link_probe.h"
#include "storage/preset_fixture.h"
#include "ui/modes_fixture.h"

namespace qv::test {
namespace {

using qv::testing::FilledModel;
using qv::testing::PlainLinesOf;
using qv::testing::ReadWhole;
using qv::testing::SavedWords;
using qv::testing::TempFolder;
using qv::testing::WritePlainLines;
using qv::testing::WriteWhole;

// Compared with the number of lines in Memo2 after a load, one line for each word. It has to
// change whenever the saved length of one of these channels changes.
constexpr std::size_t DataLines = 1244;  // words of channels 1..17 in a file

// Works on real files in a temporary folder that belongs to the test. Files are saved and loaded
// through the same edit, grid and buttons a user has, and the results are read from the model, the
// files, the boxes and the recorded frames.
class PresetFilesTest : public ModesTest {
 protected:
  PresetFilesTest() {
    Get<PageControl>("MainPageControl").SetActivePageIndex(SystemPage);
    // Points the window at the temporary folder before anything is listed or saved.
    window.presetFiles.PresetFolder = folder.path();
    English(true);
  }
  std::filesystem::path File(const std::string& name) const {
    return folder.path() / (name + ".Nddt");
  }
  // Replaces the DeviceImage only; ChannelValues, the positions of the controls, stay as they are.
  void Fill(unsigned seed) { model.DeviceImage = FilledModel(seed).DeviceImage; }
  void SaveAs(const std::string& name) {
    Get<Edit>("FileEdit").SetText(name);
    Get<GlassButton>("AdvGlassButton8").Click();
  }
  // Chooses the listed file in the grid and loads it, answering the question.
  void LoadListed(const std::string& name, BoxAnswer answer = BoxAnswer::Yes) {
    const auto& names = window.presetFiles.PresetNames;
    const auto it = std::find(names.begin(), names.end(), name);
    // A failed ASSERT leaves only this helper and the calling test runs on, so the checks after a
    // call can fail as well.
    ASSERT_NE(it, names.end()) << name;
    // Row 0 is the grid's header, so the name at index 0 is in row 1.
    Get<KeyValueGrid>("ValueListEditor1").UserSelectRow(static_cast<int>(it - names.begin()) + 1);
    ASSERT_EQ(window.presetFiles.SelectedPresetName, name);
    // Queued after the row is chosen and before the click that asks.
    dialogs.Answer(answer);
    Get<GlassButton>("AdvGlassButton7").Click();
  }

  TempFolder folder;
};

TEST_F(PresetFilesTest, SavedFileLoadsBackChannelsOneToSeventeen) {
  struct Case {
    bool online;
  } cases[] = {{false}, {true}};
  for (const Case& c : cases) {
    const std::string name = c.online ? "Online" : "Offline";
    Fill(7);
    const Model saved = model;
    SaveAs(name);
    ASSERT_TRUE(std::filesystem::exists(File(name)));

    // Another seed overwrites the image, so a load that did nothing could not pass.
    Fill(8);
    // The file holds channels 1 to 17 only; the system channel must keep what the second fill gave
    // it.
    const auto systemBefore = model.DeviceImage[ChSystem];
    const auto positionsBefore = model.ChannelValues;
    serial.writes.clear();
    dialogs.Clear();
    // Set after the save, so the two cases differ only in how the load runs.
    Probe(link).LinkState = c.online ? LinkState::Online : LinkState::Offline;
    LoadListed(name);

    for (int ch = 1; ch <= MaxChannel; ++ch)
      EXPECT_EQ(SavedWords(model, ch), SavedWords(saved, ch)) << name << " channel " << ch;
    EXPECT_EQ(model.DeviceImage[ChSystem], systemBefore) << name;
    EXPECT_EQ(Get<Memo>("Memo2").Lines().size(), DataLines);
    ASSERT_EQ(dialogs.Shown.size(), 1u);  // only the question
    EXPECT_EQ(dialogs.Shown[0].text, "Sure Load Data:" + name + "?");
    EXPECT_EQ(dialogs.Shown[0].caption, "prompt");
    EXPECT_EQ(model.ChannelValues, positionsBefore) << name;  // the controls are not reloaded
    if (c.online) {
      // The link writes the image to the device block by block, from channel 1.
      EXPECT_EQ(Probe(link).LinkState, LinkState::Found);
      const auto blocks = FramesTo(RegBlockWrite);
      ASSERT_EQ(blocks.size(), 1u);
      // Bytes 6 and 7 are the two halves of the frame's value: the channel, then 0 for this first
      // block.
      EXPECT_EQ(blocks[0].bytes[6], ChFactory);
      EXPECT_EQ(blocks[0].bytes[7], 0);
    } else {
      EXPECT_EQ(Probe(link).LinkState, LinkState::Offline);
      // Offline the load ends in the model.
      EXPECT_TRUE(serial.writes.empty());
    }
  }
}

TEST_F(PresetFilesTest, LoadFailuresLeaveTheImageAsItWas) {
  Fill(3);
  SaveAs("Good");
  auto lines = PlainLinesOf(File("Good"));
  // Always a real change: a final '1' becomes '2' and anything else becomes '1'.
  lines[5].back() = lines[5].back() == '1' ? '2' : '1';  // one digit of a word changed
  WritePlainLines(File("Digit"), lines);
  lines = PlainLinesOf(File("Good"));
  // Every line left is still valid, so the fault can be found only from the file as a whole.
  lines.erase(lines.begin() + 9);
  WritePlainLines(File("Short"), lines);
  lines = PlainLinesOf(File("Good"));
  // The first line marks the format, which is why this file gets the format message and not the
  // one for damaged data.
  lines[0] = "Rulm 1";
  WritePlainLines(File("Other"), lines);
  // These files were written without the window, so they must be listed before LoadListed can find
  // them.
  RefreshPresetList(window);

  struct Case {
    const char* name;
    int language;
    const char* message;
  } cases[] = {
      {"Digit", 0, "Data file is corrupted!"}, {"Short", 0, "Data file is corrupted!"},
      {"Other", 0, "File format error!"},      {"Digit", 1, "数据文件损坏!"},
      {"Other", 1, "文件格式错误!"},
  };
  // Differs from what the files hold, so even a partly loaded file would show in the image.
  Fill(4);
  const Model before = model;
  for (const Case& c : cases) {
    dialogs.Clear();
    window.UiLanguage = c.language;
    LoadListed(c.name);
    // First the question, answered Yes, then the error: a file is checked only after the user
    // agrees.
    ASSERT_EQ(dialogs.Shown.size(), 2u) << c.name;
    EXPECT_EQ(dialogs.Shown[1].text, c.message) << c.name;
    EXPECT_EQ(model.DeviceImage, before.DeviceImage) << c.name;
  }
  // A refused file must not start the transfer to the device.
  EXPECT_EQ(Probe(link).LinkState, LinkState::Offline);
}

TEST_F(PresetFilesTest, LoadOfAFileThatIsGoneOrNotChosen) {
  Fill(5);
  SaveAs("Gone");
  // Removed after it was listed. The list is not read again, so the name can still be chosen and
  // the load itself has to notice that the file is gone.
  std::filesystem::remove(File("Gone"));
  const Model before = model;
  struct Case {
    int language;
    const char* message;
  } cases[] = {{0, "File not found!"}, {1, "文件不存在"}};
  for (const Case& c : cases) {
    dialogs.Clear();
    window.UiLanguage = c.language;
    LoadListed("Gone");
    ASSERT_EQ(dialogs.Shown.size(), 2u);
    EXPECT_EQ(dialogs.Shown[1].text, c.message);
  }
  // Answering No loads nothing and says nothing more.
  dialogs.Clear();
  SaveAs("Kept");
  LoadListed("Kept", BoxAnswer::No);
  // Saving under a new name shows no box, so the only one counted here is the load question.
  EXPECT_EQ(dialogs.Shown.size(), 1u);
  EXPECT_EQ(model.DeviceImage, before.DeviceImage);
}

TEST_F(PresetFilesTest, TheLoadQuestionIsAskedOnAChineseLocaleToo) {
  // This setting silences the questions of the device actions, but a load replaces the image being
  // edited and still asks.
  window.NonChineseLocale = 0;
  window.UiLanguage = 1;
  SaveAs("Asked");
  LoadListed("Asked", BoxAnswer::No);
  ASSERT_EQ(dialogs.Shown.size(), 1u);
  EXPECT_EQ(dialogs.Shown[0].text, "加载模式:Asked?");
  EXPECT_EQ(dialogs.Shown[0].caption, "提示");
}

TEST_F(PresetFilesTest, SavingOverAListedNameAsksFirst) {
  Fill(1);
  SaveAs("Night");
  const std::string first = ReadWhole(File("Night"));
  // Other contents, so that an overwrite changes the bytes of the file.
  Fill(2);
  struct Case {
    int language;
    BoxAnswer answer;
    bool replaced;
  } cases[] = {
      {0, BoxAnswer::Cancel, false}, {1, BoxAnswer::Cancel, false}, {0, BoxAnswer::Ok, true}};
  for (const Case& c : cases) {
    dialogs.Clear();
    window.UiLanguage = c.language;
    dialogs.Answer(c.answer);
    SaveAs("Night");
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Shown[0].buttons, BoxButtons::OkCancel);
    EXPECT_EQ(dialogs.Shown[0].text, c.language == 1 ? "文件已存在,覆盖它吗?"
                                                     : "File already exists, overwrite it anyway?");
    EXPECT_EQ(dialogs.Shown[0].caption, c.language == 1 ? "*系统提示*" : "*System Confirm*");
    // Compares whole files, so a cancelled save may not alter a single byte.
    EXPECT_EQ(ReadWhole(File("Night")) != first, c.replaced);
  }
  // Another case of the letters is another name: no question.
  dialogs.Clear();
  SaveAs("NIGHT");
  EXPECT_TRUE(dialogs.Shown.empty());
  EXPECT_TRUE(std::filesystem::exists(File("NIGHT")));
}

TEST_F(PresetFilesTest, RefusedNamesWriteNothing) {
  // Where "../evil" would end up if the name were simply joined to the folder.
  const auto outside = folder.path().parent_path() / "evil.Nddt";
  struct Case {
    const char* name;
    // An empty name is refused without a word; the others get one message each.
    std::size_t messages;
  } cases[] = {{"", 0}, {"../evil", 1}, {"a/b", 1}, {"tab\tname", 1}};
  for (const Case& c : cases) {
    dialogs.Clear();
    SaveAs(c.name);
    EXPECT_EQ(dialogs.Shown.size(), c.messages) << c.name;
    if (c.messages) {
      // True only when the text begins with these words, so the rest of the message is left open.
      EXPECT_EQ(dialogs.Shown[0].text.rfind("Invalid file name", 0), 0u) << c.name;
    }
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
  EXPECT_FALSE(std::filesystem::exists(outside));
}

TEST_F(PresetFilesTest, TheGridListsThePresetFilesAndAClickChoosesOne) {
  // The listed name ends at the first dot: e.x.Nddt appears as "e" and d.Nddt.bak as "d", while
  // c.txt is left out.
  for (const char* file : {"b.Nddt", "A.Nddt", "c.txt", "d.Nddt.bak", "e.x.Nddt"})
    WriteWhole(folder.path() / file, "");
  // A folder with the right ending must not be taken for a preset.
  std::filesystem::create_directory(folder.path() / "dir.Nddt");
  RefreshPresetList(window);

  // The keys count from 0, one less than the grid row.
  const std::vector<KeyValueGrid::Entry> rows{{"0", "A"}, {"1", "b"}, {"2", "d"}, {"3", "e"}};
  EXPECT_EQ(Get<KeyValueGrid>("ValueListEditor1").Rows(), rows);
  EXPECT_EQ(window.presetFiles.PresetNames, (std::vector<std::string>{"A", "b", "d", "e"}));
  // The grid's current row is 1, the first data row (key 0).
  EXPECT_EQ(Get<Edit>("FileEdit").Text(), "A");
  EXPECT_EQ(window.presetFiles.SelectedPresetName, "A");

  // The fixture does not show the window, so the flag is set by hand before the click that is to
  // move the focus to FileEdit.
  window.WindowShown = true;
  // Row 3 is index 2 of the names, "d".
  Get<KeyValueGrid>("ValueListEditor1").UserSelectRow(3);
  EXPECT_EQ(window.presetFiles.SelectedPresetName, "d");
  EXPECT_EQ(Get<Edit>("FileEdit").Text(), "d");
  EXPECT_TRUE(Get("FileEdit").Focused());

  // The name typed is saved; the grid keeps its row number, which now holds the new name.
  SaveAs("C");
  // "C" lands between "b" and "d", so the order ignores case; by byte value it would come right
  // after "A". It takes index 2, the row chosen before.
  EXPECT_EQ(window.presetFiles.PresetNames, (std::vector<std::string>{"A", "b", "C", "d", "e"}));
  EXPECT_EQ(Get<Edit>("FileEdit").Text(), "C");
  EXPECT_EQ(window.presetFiles.SelectedPresetName, "C");
}

}  // namespace
}  // namespace qv::test
