#pragma once
// Replacing a file so that a crash or a full disk mid-write leaves either the old file or the
// new one, never a damaged or missing file.
#include <filesystem>
#include <string_view>

namespace qv {

// Writes the content to a new file beside the target, flushes it to the disk and renames it
// over the target. False when any step fails; the target is then as it was and the
// temporary file is removed. The temporary file's name starts with ".qv-save-".
bool WriteFileAtomically(const std::filesystem::path& target, std::string_view content);

}  // namespace qv
