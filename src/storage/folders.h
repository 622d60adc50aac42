#pragma once
// The program's folders and the preparation done at the window's first showing.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

struct StorageFolders {
  std::filesystem::path ExeDir;        // the folder of the program file
  std::filesystem::path ModeRoot;      // ExeDir/Mode, or the user's data folder (see below)
  std::filesystem::path PresetFolder;  // ModeRoot/KModeFile: holds every preset file
};

// The folders beside the program file.
StorageFolders FoldersBeside(const std::filesystem::path& exeDir);

// Where the user's data goes when the program's folder cannot be written (an installed program).
struct UserDataDirs {
  std::string xdgDataHome;  // $XDG_DATA_HOME, may be empty
  std::string home;         // $HOME, may be empty
};
UserDataDirs UserDataDirsFromEnvironment();

// $XDG_DATA_HOME/Quelvox/Mode, or ~/.local/share/Quelvox/Mode when XDG_DATA_HOME is unset or
// relative; nullopt when neither gives an absolute folder.
std::optional<std::filesystem::path> FallbackModeRoot(const UserDataDirs& dirs);

struct StorageSetup {
  StorageFolders folders;
  bool usingFallback = false;  // ModeRoot is the user's data folder
  bool writable = false;       // PresetFolder exists and a file can be created in it
  std::string localeFlag;      // e.g. "0409"
  std::uint8_t NonChineseLocale = 1;
};

// Creates ModeRoot and PresetFolder when missing (beside the program, or in the user's data
// folder when the program's folder cannot be written) and derives the locale flag from the
// user's locale name. Failures are not reported here: later loads find no file and saves fail.
// Switching the window to English is the window's part of its first showing.
StorageSetup PrepareStorage(const std::filesystem::path& exeDir, const UserDataDirs& dirs,
                            std::string_view localeName);

}  // namespace qv
