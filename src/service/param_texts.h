#pragma once
// The texts a parameter shows in the window, and the reading of such a text back into a
// position ("+6dB" on a gain). The program's entry fills it from the parameter model's texts, which
// the window and the tool share; the service only asks.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/param_codes.h"

namespace qv::service {

enum class Lang { English, Chinese };

class ParamTexts {
 public:
  virtual ~ParamTexts() = default;
  // What the window shows for the parameter at this position (word: its device word, which some
  // kinds read).
  virtual std::string Text(ParamCode code, int position, std::int32_t word, Lang lang) const = 0;
  // The position whose text this is, or the nearest one for a number with its unit; nothing when
  // the text does not name a value of the parameter.
  virtual std::optional<int> Entry(ParamCode code, std::string_view text) const = 0;
};

}  // namespace qv::service
