#pragma once
// The window's own value texts for the room service: the value display's conversion by the
// parameter's kind, the item of an option box, the chosen button's value, and the reverse, a
// shown text ("+6dB", "Off", "AUX") back to its position.
#include "service/param_texts.h"

namespace qv::roomd {

class WindowTexts : public service::ParamTexts {
 public:
  std::string Text(ParamCode code, int position, std::int32_t word,
                   service::Lang lang) const override;
  std::optional<int> Entry(ParamCode code, std::string_view text) const override;
};

}  // namespace qv::roomd
