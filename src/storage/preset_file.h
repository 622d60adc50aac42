#pragma once
// Mode preset files ("<name>.Nddt" in the preset folder): the DeviceImage words of channels
// 1..17, one enciphered line each, after two header lines that name the processor type and
// before a line count and a checksum. ChSystem is never saved nor loaded.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "link/hid_devices.h"
#include "link/wire_protocol.h"
#include "model/model.h"
#include "storage/storage_texts.h"

namespace qv {

// A file names the processor it belongs to by the USB product ID and the model identifier of
// the hello (link/hid_devices.h, link/wire_protocol.h). They are compared with those constants,
// not with a connected device, so a file written by any installation is accepted.

inline constexpr std::string_view PresetExtension = ".Nddt";

enum class PresetStatus {
  Ok,
  UnsafeName,   // the name could leave the preset folder; nothing was read or written
  NotFound,     // the file cannot be opened
  FormatError,  // the header names another processor (or other cipher constants)
  Corrupted,    // count, checksum, fields or codes are wrong; DeviceImage unchanged
  WriteFailed,  // the file could not be written; an existing file is as it was
};

// The message for a status other than Ok.
StorageText MessageFor(PresetStatus status);

// A name is refused when it is empty or holds "/", "\", "..", or a control character.
bool IsSafePresetName(std::string_view name);

std::filesystem::path PresetPath(const std::filesystem::path& presetFolder, std::string_view name);
// The file that holds the preset of that name: "<name>.Nddt" when it exists, otherwise a file of
// the folder named "<name>" and the extension in another case ("<name>.NDDT", copied from another
// system); PresetPath when there is neither.
std::filesystem::path ExistingPresetPath(const std::filesystem::path& presetFolder,
                                         std::string_view name);

struct PresetLoadResult {
  PresetStatus status = PresetStatus::NotFound;
  // The body was examined: the words listing (Memo2) is replaced by `listing`, one line per
  // data line read ("%.4X" code, a space, the word in decimal).
  bool listingReplaced = false;
  std::vector<std::string> listing;
  // When Ok: the codes of the words the file carried, in line order. A file need not carry every
  // channel (the smallest holds none); the words it lacks keep whatever the image held.
  std::vector<ParamCode> codes;
};

// Checks the line count, the order of the codes (whole channels of 1..17, ascending, each over
// its indices 0..ParamCount in order), the words (16-bit) and the checksum of the plain lines
// 0..last and, only when everything is right, stores every word into DeviceImage in line order.
// The caller has checked the header.
PresetLoadResult VerifyPresetBody(const std::vector<std::string>& lines, std::size_t last,
                                  Model& model);

// The plain lines of a file holding the model's channels 1..17.
std::vector<std::string> PresetPlainLines(const Model& model);
// The whole file: the enciphered lines, each ending with CR LF.
std::string FormatPresetFile(const Model& model);
// Reads the content of a file into the model (header, then VerifyPresetBody).
PresetLoadResult ParsePresetFile(std::string_view content, Model& model);

// Reads "<name>.Nddt" of the preset folder into the model. When the result is Ok the caller
// raises link event 6, which writes channels 1..17 to the device while online.
PresetLoadResult LoadPresetFile(const std::filesystem::path& presetFolder, std::string_view name,
                                Model& model);

// Writes the model's channels 1..17 as "<name>.Nddt", replacing an existing file atomically.
PresetStatus SavePresetFile(const std::filesystem::path& presetFolder, std::string_view name,
                            const Model& model);

}  // namespace qv
