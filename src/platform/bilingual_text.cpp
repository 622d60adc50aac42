/*
 * Puts one language of a text in the caption and the other in the hint, and asks for the
 * component's kind first, so that other components keep both texts untouched.
 */
#include "platform/bilingual_text.h"

namespace qv {

ComponentKind ControlText::Kind() const {
  switch (c_.Class()) {
    case ControlClass::Label:
      return ComponentKind::Label;
    case ControlClass::MenuItem:
      return ComponentKind::MenuItem;
    default:
      return ComponentKind::Other;
  }
}

void SetBilingualText(TextComponent& component, int language, const std::string& english,
                      const std::string& chinese) {
  const ComponentKind kind = component.Kind();
  if (kind != ComponentKind::Label && kind != ComponentKind::MenuItem) return;
  const bool chineseShown = language == 1;
  component.SetCaption(chineseShown ? chinese : english);
  component.SetHint(chineseShown ? english : chinese);
}

}  // namespace qv
