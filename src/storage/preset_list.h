#pragma once
// The preset files of the preset folder, as the system page lists them.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// The stems (the text before the first ".") of the ordinary files whose names match "*.Nddt*",
// sorted by file name without regard to case. A missing or unreadable folder gives no names.
// The list grows with the folder; the grid row i shows element i.
std::vector<std::string> ListPresetNames(const std::filesystem::path& presetFolder);

// The name shown after a refresh: the grid keeps its current row number, and the name of the row
// before it is chosen; empty when there is no such row.
std::string NameAfterRefresh(const std::vector<std::string>& presetNames, int currentRow);

// The overwrite check of the save button: an exact, case-sensitive match in the list.
bool PresetNameTaken(const std::vector<std::string>& presetNames, std::string_view name);

}  // namespace qv
