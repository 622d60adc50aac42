/*
 * Keeps the preset grid, the chosen name and FileEdit in step, and moves settings between the
 * model and the preset folder. RefreshPresetList fills PresetNames, which SavePresetButton then
 * searches for a name already in use. The name chosen by a refresh or a row click is the one
 * LoadPresetButton opens, while a save takes its name from FileEdit.
 */
#include "ui/presets_files.h"

#include "storage/preset_file.h"
#include "storage/preset_list.h"
#include "storage/text_util.h"
#include "ui/modes_dialogs.h"
#include "ui/undo_history.h"

namespace qv {
namespace {

void Tell(MainWindow& w, const StorageText& text) {
  qv::Tell(w, std::string(text.chinese), std::string(text.english));
}

std::string Text(const MainWindow& w, const StorageText& text) {
  return std::string(w.UiLanguage == 1 ? text.chinese : text.english);
}

}  // namespace

void RefreshPresetList(MainWindow& w) {
  PresetFileState& files = w.presetFiles;
  KeyValueGrid& grid = w.Get<KeyValueGrid>("ValueListEditor1");
  grid.ClearRows();
  files.PresetNames = ListPresetNames(files.PresetFolder);
  for (std::size_t i = 0; i < files.PresetNames.size(); ++i)
    grid.AddRow(std::to_string(i), files.PresetNames[i]);
  files.SelectedPresetName = NameAfterRefresh(files.PresetNames, grid.Row());
  w.Get<Edit>("FileEdit").SetText(files.SelectedPresetName);
}

void ChoosePresetFile(MainWindow& w) {
  const KeyValueGrid& grid = w.Get<KeyValueGrid>("ValueListEditor1");
  // Row() counts from 1. Row 0 gives -1, which as std::size_t is larger than the row count, so the
  // bounds test below also covers it and the name becomes empty.
  const auto row = static_cast<std::size_t>(grid.Row() - 1);
  const std::string value = row < grid.Rows().size() ? grid.Rows()[row].value : std::string();
  w.presetFiles.SelectedPresetName = StemOf(value);
  Edit& edit = w.Get<Edit>("FileEdit");
  edit.SetText(w.presetFiles.SelectedPresetName);
  if (w.WindowShown) edit.SetFocus();
}

void LoadPresetButton(MainWindow& w) {
  const std::string name = w.presetFiles.SelectedPresetName;
  const std::string question =
      w.UiLanguage == 1 ? LoadQuestionChinese(name) : LoadQuestionEnglish(name);
  if (w.dialogs.MessageBox(question, BoxCaption(w, std::string(storage_text::LoadCaption)),
                           BoxButtons::YesNo) == BoxAnswer::No)
    return;
  if (name.empty()) {  // nothing chosen: there is no such file
    Tell(w, MessageFor(PresetStatus::NotFound));
    return;
  }
  const PresetLoadResult result = LoadPresetFile(w.presetFiles.PresetFolder, name, w.model);
  // The listing is handled apart from the status, so a load that fails can still show a new one.
  if (result.listingReplaced) w.Get<Memo>("Memo2").SetLines(result.listing);
  if (result.status == PresetStatus::Ok) {
    // Clear also drops any step still open. Closing that step later would compare the loaded words
    // with the old ones and record the whole file as one undo step.
    if (w.undo) w.undo->Clear(UndoHistory::Reason::FileLoad);
    w.link.WriteAll();
  } else {
    Tell(w, MessageFor(result.status));
  }
}

void SavePresetButton(MainWindow& w) {
  const std::string name = w.Get<Edit>("FileEdit").Text();
  // The names come from the last refresh, not from the folder itself; a name that is not listed
  // skips the question.
  if (PresetNameTaken(w.presetFiles.PresetNames, name) &&
      w.dialogs.MessageBox(Text(w, storage_text::OverwriteQuestion),
                           Text(w, storage_text::OverwriteCaption),
                           BoxButtons::OkCancel) != BoxAnswer::Ok)
    return;
  if (name.empty()) return;
  const PresetStatus status = SavePresetFile(w.presetFiles.PresetFolder, name, w.model);
  if (status != PresetStatus::Ok) Tell(w, MessageFor(status));
  RefreshPresetList(w);
}

void AttachPresetFiles(MainWindow& w) {
  w.Get<KeyValueGrid>("ValueListEditor1").OnClick = [&w](KeyValueGrid&) { ChoosePresetFile(w); };
  w.Get<GlassButton>("AdvGlassButton7").OnClick = [&w](GlassButton&) { LoadPresetButton(w); };
  w.Get<GlassButton>("AdvGlassButton8").OnClick = [&w](GlassButton&) { SavePresetButton(w); };
}

}  // namespace qv
