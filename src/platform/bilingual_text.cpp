#include "platform/bilingual_text.h"

namespace qv {

void SetBilingualText(Control& control, int language, const std::string& english,
                      const std::string& chinese) {
  if (control.Class() != ControlClass::Label && control.Class() != ControlClass::MenuItem) return;
  const bool chineseShown = language == 1;
  control.SetCaption(chineseShown ? chinese : english);
  control.SetHint(chineseShown ? english : chinese);
}

}  // namespace qv
