#pragma once
// Word-by-word comparison of two parameter sets over a chosen set of codes.
#include <functional>
#include <optional>
#include <vector>

#include "model/model.h"

namespace qv::cli {

// A word that cannot come from a device (words are 16-bit): marks what a read has not brought.
inline constexpr std::int32_t NotRead = -1;

struct WordDifference {
  ParamCode code = 0;
  std::optional<int> a, b;  // nothing: NotRead
};

// The codes of channels 1..17 for which keep(code) holds and the two images differ, in order.
std::vector<WordDifference> CompareWords(const Model& a, const Model& b,
                                         const std::function<bool(ParamCode)>& keep);

// Every code of channels 1..17 a full preset file holds that a block read also brings back.
bool RestoreCompared(ParamCode code);

}  // namespace qv::cli
