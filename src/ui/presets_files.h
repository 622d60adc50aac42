#pragma once
// The preset file list of the system page: the grid of the files in the preset folder, the
// choice of a file, and the load and save buttons with their questions. Loading a file replaces
// DeviceImage channels 1..17 and, while online, writes them to the device (link event 6).
#include "ui/main_window.h"

namespace qv {

// Lists the preset files into ValueListEditor1 and PresetNames. The grid keeps its current row
// number; the name now in that row is shown in FileEdit and chosen (empty when there is none).
void RefreshPresetList(MainWindow& w);
// A click on a grid row chooses its file.
void ChoosePresetFile(MainWindow& w);
// AdvGlassButton7: asks, then loads the chosen file.
void LoadPresetButton(MainWindow& w);
// AdvGlassButton8: saves the current settings under FileEdit's name (asking before replacing
// a listed file), then lists the folder again.
void SavePresetButton(MainWindow& w);

void AttachPresetFiles(MainWindow& w);

}  // namespace qv
