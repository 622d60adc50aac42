#pragma once
// Parameters as people read them: channel and parameter names from the parameter index map, and
// the text a word shows in the window (the parameter model's shown values), for the dump, get, diff
// and restore reports.
#include <string>

#include "model/param_codes.h"
#include "model/param_value_text.h"

namespace qv::cli {

std::string ChannelName(int channel);
// The meaning of the index, with the band number for EQ band fields; "(no parameter)" for an
// index that carries none.
std::string ParamName(ParamCode code);
// What the window shows for the word, in the language asked for. Output mixer words hold both
// scenes: "Sing X, Disco Y".
std::string WordText(ParamCode code, int word, TextLanguage lang);
// "ch/idx" of a code.
std::string CodeText(ParamCode code);
// The words a block read brings back: channel 0..17, index 0..83.
bool ReadBack(ParamCode code);

}  // namespace qv::cli
