/*
 * Puts the model's shown-value functions behind the service's text interface and adds the
 * service's own limits when a text is turned back into a position.
 */
#include "window_texts.h"

#include "model/param_value_text.h"
#include "service/param_rules.h"

namespace qv::roomd {
namespace {

// A language other than Chinese falls back to English.
TextLanguage LanguageOf(service::Lang lang) {
  return lang == service::Lang::Chinese ? TextLanguage::Chinese : TextLanguage::English;
}

}  // namespace

std::string WindowTexts::Text(ParamCode code, int position, std::int32_t word,
                              service::Lang lang) const {
  return ShownValue(code, position, word, LanguageOf(lang));
}

std::optional<int> WindowTexts::Entry(ParamCode code, std::string_view text) const {
  // A code the service may not set gives no position, whatever the text; a position must also lie
  // within min to max, both ends allowed.
  const service::SetRange range = service::SettableRange(code);
  if (!range.allowed) return std::nullopt;
  const std::optional<int> p = ShownValueEntry(code, text);
  if (!p || *p < range.min || *p > range.max) return std::nullopt;
  return p;
}

}  // namespace qv::roomd
