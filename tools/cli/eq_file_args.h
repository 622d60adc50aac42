#pragma once
// What eq-import and eq-export share: the channel named on the command line, the channel whose
// EQ an output uses, and reading and writing filter files.
#include <optional>
#include <string>
#include <string_view>

#include "model/model.h"

namespace qv::cli {

// A channel with EQ bands: its number (2..17) or its name ("music", "mic 1", "mic1", "echo",
// "output CH3", "out3"); nothing (and why) for anything else.
std::optional<int> ParseEqChannel(std::string_view text, std::string& why);

// The channel whose bands hold the EQ of channel: an output's group leader, else itself.
int EqOwner(const Model& model, int channel);

std::optional<std::string> ReadTextFile(const std::string& path, std::string& why);

}  // namespace qv::cli
