#pragma once
// Replacing a file so that a crash or a full disk mid-write leaves either the old file or the
// new one, never a damaged or missing file.
//
// The new content goes to a temporary file ".qv-save-XXXXXXXX.tmp" (eight hex digits) beside the
// target, which its writer holds locked while it exists. A writer killed outright (power loss,
// SIGKILL) can leave one behind: every later write into the same folder removes the temporary
// files of that pattern nobody holds, and SIGINT, SIGTERM and SIGHUP are held back while a
// temporary file exists, so that a program ended by one of them never leaves one.
#include <filesystem>
#include <string_view>

namespace qv {

// Writes the content to a new file beside the target, flushes it to the disk and renames it
// over the target. False when any step fails; the target is then as it was and the
// temporary file is removed.
bool WriteFileAtomically(const std::filesystem::path& target, std::string_view content);

// Whether a file name has the pattern of the temporary files above.
bool IsSaveTemporaryName(std::string_view name);

// Removes the temporary files of the pattern in the folder that no writer holds (left by a
// writer that was killed); returns how many it removed.
int RemoveStaleSaveTemporaries(const std::filesystem::path& folder);

}  // namespace qv
