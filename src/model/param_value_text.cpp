#include "model/param_value_text.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <span>
#include <vector>

#include "model/model.h"
#include "model/param_index_map.h"
#include "model/param_items.h"
#include "model/value_convert.h"
#include "model/value_number.h"

namespace qv {
namespace {

using Items = std::span<const std::string_view>;

constexpr int BypassFactor = 10;       // a band mode word is type + 10 * bypass
constexpr int CurrentSlotWord = 14;    // ChSystem: the slot in use
constexpr int AdministratorWord = 33;  // ChSystem: 1 while an administrator is signed in
constexpr int MusicInputWord = 0;      // ChMusic
constexpr int ModeWord = 3;            // ChMusic: 1 manual, 0 automatic
constexpr std::size_t MaxEntryLength = 64;

// The boxes whose items the window relabels when the language changes: the Chinese list the
// design holds and the English one.
struct RelabelledItems {
  Items chinese;
  Items english;
};
const std::array<RelabelledItems, 3> Relabelled{{
    {BandModeItems, BandModeItemsEnglish},
    {EchoTypeItems, EchoTypeItemsEnglish},
    {EffectGainItems, EffectGainItemsEnglish},
}};

// The two states of a switch (a button that stays down), as words.
struct SwitchTexts {
  ChoiceCaption off;
  ChoiceCaption on;
};
constexpr SwitchTexts PhaseStates{{"正相", "normal"}, {"反相", "inverted"}};
constexpr SwitchTexts MuteStates{{"未静音", "not muted"}, {"静音", "MUTE"}};
constexpr SwitchTexts BypassStates{{"EQ生效", "EQ active"}, {"EQ直通", "EQ Bypass"}};
constexpr ChoiceCaption BandBypassSuffix{" + 直通", " + bypass"};
constexpr ChoiceCaption SlotWord{"预设 ", "slot "};

std::string_view Pick(const ChoiceCaption& c, TextLanguage lang) {
  return lang == TextLanguage::Chinese ? c.chinese : c.english;
}

std::string Number(int v) { return std::to_string(v); }

std::string ItemText(Items items, int v, TextLanguage lang) {
  if (v < 0 || static_cast<std::size_t>(v) >= items.size()) return Number(v);
  if (lang == TextLanguage::English) {
    for (const RelabelledItems& r : Relabelled)
      if (r.chinese.data() == items.data()) items = r.english;
  }
  std::string text(items[static_cast<std::size_t>(v)]);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::span<const ChoiceCaption> ChoiceCaptions(ParamCode code) {
  if (code == MakeCode(ChMusic, MusicInputWord)) return MusicInputCaptions;
  if (code == MakeCode(ChMusic, ModeWord)) return ModeCaptions;
  if (code == MakeCode(ChMusic, SceneWord)) return SceneCaptions;
  if (code == MakeCode(ChSystem, AdministratorWord)) return UserLevelCaptions;
  return {};
}

const SwitchTexts* SwitchOf(const ParamEntry& e) {
  if (e.control.ends_with("PhaseBtn")) return &PhaseStates;
  if (e.control.ends_with("MuteBtn")) return &MuteStates;
  if (e.control == "MusEQAllPassBtn" || e.control == "EchoEQAllpassBtn") return &BypassStates;
  return nullptr;
}

bool SlotCode(ParamCode code) {
  return code == MakeCode(ChSystem, PowerUpSlotWord) || code == MakeCode(ChSystem, CurrentSlotWord);
}

bool MixerCode(ParamCode code) {
  const int ch = ChannelOf(code);
  const int idx = IndexOf(code);
  return ch >= ChOut1 && ch <= ChOut8 && idx >= 1 && idx <= 5;
}

// Shown by the value display's conversion (a pane, an edit).
bool ByKind(const ParamEntry& e) { return e.kind > 1 && e.kind != 7; }

// Shown as one of a list: items, choice captions, switch states, band modes.
bool Listed(ParamCode code, const ParamEntry& e) {
  if (e.binding == Binding::Choice) return !ChoiceCaptions(code).empty();
  if (e.binding != Binding::Map && e.binding != Binding::Shared) return false;
  return e.kind == 1 || SwitchOf(e) != nullptr || (!ByKind(e) && !e.items.empty());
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

// A shown number and its unit: "-3.5dB" is -3.5 and "db". Nothing for a text that does not start
// with a number or has more than a unit after it ("12dB Bessel").
struct NumberAndUnit {
  double value = 0;
  std::string unit;
};
std::optional<NumberAndUnit> SplitNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '+')) ++i;
  double v = 0;
  const char* first = text.data() + i;
  const char* last = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(first, last, v, std::chars_format::fixed);
  if (ec != std::errc() || ptr == first || !std::isfinite(v)) return std::nullopt;
  std::string_view rest(ptr, static_cast<std::size_t>(last - ptr));
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
  if (rest.find(' ') != std::string_view::npos) return std::nullopt;
  return NumberAndUnit{v, Folded(rest)};
}

}  // namespace

PositionRange PositionsOf(ParamCode code) {
  const ParamEntry& e = FindParam(code);
  if (!e.Listed()) return {};
  if (e.max == MaxByItems) return {e.min, e.min + static_cast<int>(e.items.size()) - 1};
  return {e.min, e.max};
}

std::string ShownValue(ParamCode code, int position, std::int32_t word, TextLanguage lang) {
  if (IsPasswordCode(code)) return "**";
  const ParamEntry& e = FindParam(code);
  if (SlotCode(code)) return std::string(Pick(SlotWord, lang)) + Number(position + 1);
  if (e.binding == Binding::Choice) {
    const std::span<const ChoiceCaption> captions = ChoiceCaptions(code);
    if (position < 0 || static_cast<std::size_t>(position) >= captions.size())
      return Number(position);
    return std::string(Pick(captions[static_cast<std::size_t>(position)], lang));
  }
  if (e.binding != Binding::Map && e.binding != Binding::Shared) return Number(position);
  if (const SwitchTexts* s = SwitchOf(e)) {
    if (position == 0) return std::string(Pick(s->off, lang));
    if (position == 1) return std::string(Pick(s->on, lang));
    return Number(position);
  }
  if (e.kind == 1) {
    std::string text = ItemText(e.items, position % BypassFactor, lang);
    if (position / BypassFactor != 0) text += Pick(BandBypassSuffix, lang);
    return text;
  }
  if (ByKind(e)) {
    const KindResult r = ConvertKind(e.kind, position, {.origin = RefreshOrigin, .word = word});
    if (r.text) return *r.text;
  }
  if (!e.items.empty()) return ItemText(e.items, position, lang);
  return FormatPattern(position, 0);
}

std::string ShownWord(ParamCode code, std::int32_t word, TextLanguage lang) {
  if (MixerCode(code)) {
    const int sing = UnpackWord(code, word, 0);
    const int disco = UnpackWord(code, word, 1);
    return std::string(Pick(SceneCaptions[0], lang)) + " " + ShownValue(code, sing, sing, lang) +
           ", " + std::string(Pick(SceneCaptions[1], lang)) + " " +
           ShownValue(code, disco, disco, lang);
  }
  return ShownValue(code, word, word, lang);
}

std::optional<int> ShownValueEntry(ParamCode code, std::string_view text) {
  const ParamEntry& e = FindParam(code);
  if (!e.Listed() || IsPasswordCode(code) || text.empty() || text.size() > MaxEntryLength)
    return std::nullopt;
  const PositionRange range = PositionsOf(code);
  const std::string wanted = Folded(text);
  if (wanted.empty()) return std::nullopt;
  const std::optional<NumberAndUnit> given = SplitNumber(text);
  const bool listed = Listed(code, e) || SlotCode(code);

  // A parameter shown as a plain number (volumes, words the device reports): that number.
  if (!listed && !ByKind(e)) {
    if (!given || !given->unit.empty() || given->value != std::trunc(given->value) ||
        given->value < range.min || given->value > range.max)
      return std::nullopt;
    return static_cast<int>(given->value);
  }

  // A text the parameter shows exactly, in either language. The shown numbers of a kind are
  // found by the nearest number below, which also finds the exact one.
  if (listed || !given) {
    for (int p = range.min; p <= range.max; ++p)
      for (TextLanguage lang : {TextLanguage::English, TextLanguage::Chinese})
        if (Folded(ShownValue(code, p, p, lang)) == wanted) return p;
  }
  if (!given) return std::nullopt;

  // The position whose shown number is nearest, when the text is a number with the parameter's
  // unit (or none).
  std::optional<int> best;
  double bestDistance = 0;
  double low = 0;
  double high = 0;
  int shownCount = 0;
  for (int p = range.min; p <= range.max; ++p) {
    const std::optional<NumberAndUnit> shown =
        SplitNumber(ShownValue(code, p, p, TextLanguage::English));
    if (!shown || (!given->unit.empty() && given->unit != shown->unit)) continue;
    low = shownCount == 0 ? shown->value : std::min(low, shown->value);
    high = shownCount == 0 ? shown->value : std::max(high, shown->value);
    ++shownCount;
    const double d = std::fabs(shown->value - given->value);
    if (!best || d < bestDistance) {
      best = p;
      bestDistance = d;
    }
  }
  // A number beyond the parameter's ends by more than one step is no value of it.
  const double step = shownCount > 1 ? (high - low) / (shownCount - 1) : 0;
  if (!best || given->value < low - step || given->value > high + step) return std::nullopt;
  return best;
}

std::string ShownRange(ParamCode code, TextLanguage lang) {
  const ParamEntry& e = FindParam(code);
  const PositionRange range = PositionsOf(code);
  std::vector<std::string> parts;
  auto add = [&](std::string part) {
    if (parts.empty() || parts.back() != part) parts.push_back(std::move(part));
  };
  if (Listed(code, e) || SlotCode(code)) {
    const int last = e.kind == 1 ? std::min(range.max, BypassFactor - 1) : range.max;
    for (int p = range.min; p <= last; ++p) {
      const std::string shown = ShownValue(code, p, p, lang);
      if (shown != Number(p) || SlotCode(code)) add(shown);
    }
    std::string out;
    for (const std::string& part : parts) out += (out.empty() ? "" : ", ") + part;
    if (e.kind == 1)
      out += lang == TextLanguage::Chinese ? "（均可加直通）" : " (each also + bypass)";
    return out;
  }
  // Runs of shown numbers as first..last, other texts ("Off") each on their own.
  std::string runFirst;
  std::string runLast;
  auto endRun = [&] {
    if (runFirst.empty()) return;
    add(runFirst == runLast ? runFirst : runFirst + ".." + runLast);
    runFirst.clear();
  };
  for (int p = range.min; p <= range.max; ++p) {
    const std::string shown = ShownValue(code, p, p, lang);
    if (SplitNumber(shown)) {
      if (runFirst.empty()) runFirst = shown;
      runLast = shown;
    } else {
      endRun();
      add(shown);
    }
  }
  endRun();
  std::string out;
  for (const std::string& part : parts) out += (out.empty() ? "" : ", ") + part;
  return out;
}

}  // namespace qv
