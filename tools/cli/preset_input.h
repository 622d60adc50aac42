#pragma once
// A preset file named on the command line, read through the preset file code.
#include <optional>
#include <string>

#include "model/model.h"

namespace qv::cli {

// The words a preset file carries. A file need not carry every word of channels 1..17: every
// word it lacks is NotRead in the image.
struct PresetInput {
  Model words;
  bool Carries(ParamCode code) const;
};

// Reads the file (nothing is taken unless the whole file is sound). Nothing, with why: not a
// regular file, too large, unreadable, another processor's file, damaged.
std::optional<PresetInput> ReadPresetInput(const std::string& path, std::string& why);

// The words a full preset file holds: channels 1..17, indices 0 through the channel's parameter
// count.
bool InPresetFile(ParamCode code);

}  // namespace qv::cli
