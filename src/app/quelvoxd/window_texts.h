#pragma once
// The window's own value texts for the room service, as the parameter model defines them for the
// window, the tool and the service alike: a position shown in the language asked for, and a shown
// text ("+6dB", "Off", "AUX") back to its position within what the service may set.
#include "service/param_texts.h"

namespace qv::roomd {

class WindowTexts : public service::ParamTexts {
 public:
  std::string Text(ParamCode code, int position, std::int32_t word,
                   service::Lang lang) const override;
  std::optional<int> Entry(ParamCode code, std::string_view text) const override;
};

}  // namespace qv::roomd
