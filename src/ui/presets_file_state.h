#pragma once
// The state of the preset file list of the system page.
#include <filesystem>
#include <string>
#include <vector>

namespace qv {

struct PresetFileState {
  std::filesystem::path PresetFolder;    // set at the first showing, when the folders are made
  std::vector<std::string> PresetNames;  // the names of the last list refresh, in list order
  std::string SelectedPresetName;        // the name the load button loads
};

}  // namespace qv
