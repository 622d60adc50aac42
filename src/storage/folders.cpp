/*
 * Chooses the folder where presets are kept and finds out by trial whether it can be written.
 * PrepareStorage tries the folder beside the program first, then one in the user's data directory,
 * and adds the locale settings to the result.
 */
#include "storage/folders.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <random>

#include "storage/locale_flag.h"

namespace qv {
namespace fs = std::filesystem;
namespace {

// Creates the folder and checks that a file can be made in it (the folder may exist on a
// read-only medium, or belong to another user).
bool MakeWritableFolder(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  // Decides alone, so the error from create_directories needs no separate check.
  if (!fs::is_directory(folder, ec)) return false;
  std::random_device random;
  const fs::path probe = folder / (".qv-probe-" + std::to_string(random()));
  // O_EXCL makes the open fail if the name exists, so the probe never touches someone's file.
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

}  // namespace

StorageFolders FoldersBeside(const fs::path& exeDir) {
  StorageFolders f;
  f.ExeDir = exeDir;
  f.ModeRoot = exeDir / "Mode";
  f.PresetFolder = f.ModeRoot / "KModeFile";
  return f;
}

UserDataDirs UserDataDirsFromEnvironment() { return {Env("XDG_DATA_HOME"), Env("HOME")}; }

// A relative XDG_DATA_HOME is ignored, as the XDG specification asks, and HOME is tried:
// "/home/user" gives "/home/user/.local/share/Quelvox/Mode".
std::optional<fs::path> FallbackModeRoot(const UserDataDirs& dirs) {
  fs::path base;
  if (!dirs.xdgDataHome.empty() && fs::path(dirs.xdgDataHome).is_absolute()) {
    base = dirs.xdgDataHome;
  } else if (!dirs.home.empty() && fs::path(dirs.home).is_absolute()) {
    base = fs::path(dirs.home) / ".local" / "share";
  } else {
    return std::nullopt;
  }
  return base / "Quelvox" / "Mode";
}

StorageSetup PrepareStorage(const fs::path& exeDir, const UserDataDirs& dirs,
                            std::string_view localeName) {
  StorageSetup setup;
  setup.folders = FoldersBeside(exeDir);
  setup.writable = MakeWritableFolder(setup.folders.PresetFolder);
  // The folders are replaced only after the fallback has passed the same test. If both fail, they
  // still point beside the program and writable stays false.
  if (!setup.writable) {
    if (const auto root = FallbackModeRoot(dirs)) {
      const fs::path presets = *root / "KModeFile";
      if (MakeWritableFolder(presets)) {
        setup.folders.ModeRoot = *root;
        setup.folders.PresetFolder = presets;
        setup.usingFallback = true;
        setup.writable = true;
      }
    }
  }
  setup.localeFlag = LocaleFlag(localeName);
  setup.NonChineseLocale = NonChineseLocaleFor(setup.localeFlag);
  return setup;
}

}  // namespace qv
