#pragma once
// A parameter named on the command line: a ParamCode in decimal or 0x hex, or channel/index.
#include <optional>
#include <string>
#include <string_view>

#include "model/param_codes.h"

namespace qv::cli {

// A code of channel 0..17 with an index inside the channel's row of device words; nothing (and
// why) for anything else.
std::optional<ParamCode> ParseCode(std::string_view text, std::string& why);

// Whether the code names a parameter of its channel (what dump lists).
bool CarriesParameter(ParamCode code);

// Whether set may write the code, and the position range it takes; why explains a refusal.
struct SetRange {
  bool allowed = false;
  int min = 0;
  int max = 0;
  std::string why;
};
SetRange SettableRange(ParamCode code);

}  // namespace qv::cli
