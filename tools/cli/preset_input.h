#pragma once
// A preset file named on the command line, read through the preset file code.
#include <optional>
#include <string>

#include "model/model.h"

namespace qv::cli {

// Reads the file into model (channels 1..17; nothing is stored unless the whole file is sound).
// Returns false with why: not a regular file, too large, unreadable, another processor's file,
// damaged.
bool ReadPresetInput(const std::string& path, Model& model, std::string& why);

// The words a preset file holds: channels 1..17, indices 0 through the channel's parameter count.
bool InPresetFile(ParamCode code);

}  // namespace qv::cli
