#pragma once
// Texts held in both languages by one control.
#include <string>

#include "platform/controls.h"

namespace qv {

// For a label or a menu item: with language 1 (Chinese) the caption becomes the Chinese text and
// the hint the English text; with any other language the caption the English and the hint the
// Chinese. Any other control is left as it is.
void SetBilingualText(Control& control, int language, const std::string& english,
                      const std::string& chinese);

}  // namespace qv
