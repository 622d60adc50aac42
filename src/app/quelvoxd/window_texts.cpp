#include "window_texts.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "model/param_index_map.h"
#include "service/param_rules.h"
#include "ui/value_context.h"
#include "ui/value_display.h"

namespace qv::roomd {
namespace {

constexpr int BypassFactor = 10;  // a band mode word is type + 10 * bypass

std::string ItemText(std::span<const std::string_view> items, int v) {
  if (v >= 0 && static_cast<std::size_t>(v) < items.size())
    return std::string(items[static_cast<std::size_t>(v)]);
  return std::to_string(v);
}

// Lower case without blanks and "+", for comparing texts as people type them.
std::string Folded(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == ' ' || c == '+' || c == '\t') continue;
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

// The number a text starts with ("-3.5dB" is -3.5); nothing for a text without one.
std::optional<double> LeadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '+')) ++i;
  double v = 0;
  const auto [ptr, ec] = std::from_chars(text.data() + i, text.data() + text.size(), v);
  if (ec != std::errc() || ptr == text.data() + i || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::string PositionText(ParamCode code, int position, std::int32_t word) {
  if (IsPasswordCode(code)) return "**";
  const ParamEntry& e = FindParam(code);
  if (code == service::SceneCode) return position == 1 ? "Disco" : "Sing";
  if (code == service::ManualCode) return position == 1 ? "Manual" : "Auto";
  if (e.binding == Binding::Choice || e.binding == Binding::None || e.binding == Binding::Display ||
      e.binding == Binding::Action)
    return std::to_string(position);
  if (e.kind == 1) {
    std::string text = ItemText(e.items, position % BypassFactor);
    if (position / BypassFactor != 0) text += " + bypass";
    return text;
  }
  if (e.kind > 1 && e.kind != 7) {
    const KindResult r = ConvertKind(e.kind, position, {.origin = RefreshOrigin, .word = word});
    if (r.text) return *r.text;
  }
  if (!e.items.empty()) return ItemText(e.items, position);
  return std::to_string(position);
}

}  // namespace

std::string WindowTexts::Text(ParamCode code, int position, std::int32_t word,
                              service::Lang) const {
  return PositionText(code, position, word);
}

std::optional<int> WindowTexts::Entry(ParamCode code, std::string_view text) const {
  const service::SetRange range = service::SettableRange(code);
  if (!range.allowed || text.empty() || text.size() > 64) return std::nullopt;
  const std::string wanted = Folded(text);
  // A text the parameter shows exactly.
  for (int p = range.min; p <= range.max; ++p)
    if (Folded(PositionText(code, p, p)) == wanted) return p;
  // Else the position whose shown number is nearest, when the text is a number with the
  // parameter's unit (or none).
  const std::optional<double> number = LeadingNumber(text);
  if (!number) return std::nullopt;
  std::optional<int> best;
  double bestDistance = 0;
  double low = 0;
  double high = 0;
  int shownCount = 0;
  for (int p = range.min; p <= range.max; ++p) {
    const std::string shown = PositionText(code, p, p);
    const std::optional<double> v = LeadingNumber(shown);
    if (!v) continue;
    // The unit, if the text names one, must be the shown one.
    const std::string unit =
        Folded(shown.substr(shown.find_first_not_of("-+.0123456789") == std::string::npos
                                ? shown.size()
                                : shown.find_first_not_of("-+.0123456789")));
    const std::size_t at = wanted.find_first_not_of("-.0123456789");
    const std::string given = at == std::string::npos ? std::string() : wanted.substr(at);
    if (!given.empty() && given != unit) continue;
    low = shownCount == 0 ? *v : std::min(low, *v);
    high = shownCount == 0 ? *v : std::max(high, *v);
    ++shownCount;
    const double d = std::fabs(*v - *number);
    if (!best || d < bestDistance) {
      best = p;
      bestDistance = d;
    }
  }
  // A number beyond the parameter's ends by more than one step is no value of it.
  const double step = shownCount > 1 ? (high - low) / (shownCount - 1) : 0;
  if (!best || *number < low - step || *number > high + step) return std::nullopt;
  return best;
}

}  // namespace qv::roomd
