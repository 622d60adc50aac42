#include "param_text.h"

#include <array>
#include <string_view>

#include "link/wire_protocol.h"
#include "model/model.h"
#include "model/param_index_map.h"
#include "model/value_convert.h"

namespace qv::cli {
namespace {

constexpr std::array<std::string_view, ChannelCount> ChannelNames{
    "system",     "factory",    "music (Disco)", "music",      "mic 1",      "mic 2",
    "echo",       "reverb",     "output CH1",    "output CH2", "output CH3", "output CH4",
    "output CH5", "output CH6", "output CH7",    "output CH8", "mic 3",      "mic 4",
};

constexpr int PowerUpSlotIndex = 12;  // ChSystem: the slot recalled at power-up, 0..9
constexpr int CurrentSlotIndex = 14;  // ChSystem: the slot in use
constexpr int BypassFactor = 10;      // a band mode word is type + 10 * bypass
constexpr int FactoryBandWords = FactoryBandCount * BandFields;

// The band 1.. of an EQ band field, 0 for anything else.
int BandNumber(ParamCode code) {
  const int ch = ChannelOf(code);
  const int idx = IndexOf(code);
  if (ch == ChFactory) return idx < FactoryBandWords ? idx / BandFields + 1 : 0;
  const int start = EqStart[static_cast<std::size_t>(ch)];
  const int bands = BandCount[static_cast<std::size_t>(ch)];
  if (idx < start || idx >= start + bands * BandFields) return 0;
  return (idx - start) / BandFields + 1;
}

bool MixerWord(ParamCode code) {
  const int ch = ChannelOf(code);
  const int idx = IndexOf(code);
  return ch >= ChOut1 && ch <= ChOut8 && idx >= 1 && idx <= 5;
}

std::string ItemText(std::span<const std::string_view> items, int v) {
  if (v >= 0 && static_cast<std::size_t>(v) < items.size())
    return std::string(items[static_cast<std::size_t>(v)]);
  return std::to_string(v);
}

std::string PositionText(const ParamEntry& e, int position, int word) {
  switch (e.binding) {
    case Binding::None:
    case Binding::Display:
    case Binding::Action:
      return std::to_string(position);
    case Binding::Choice:
      return ItemText(e.choices, position);
    case Binding::Map:
    case Binding::Shared:
      break;
  }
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

std::string ChannelName(int channel) {
  if (!ValidChannel(channel)) return "channel " + std::to_string(channel);
  return std::string(ChannelNames[static_cast<std::size_t>(channel)]);
}

std::string ParamName(ParamCode code) {
  const ParamEntry& e = FindParam(code);
  if (!e.Listed()) return "(no parameter)";
  std::string name(e.meaning);
  const int band = BandNumber(code);
  if (band == 0) return name;
  constexpr std::string_view Band = "EQ band";
  const std::size_t at = name.find(Band);
  if (at != std::string::npos) {
    name.insert(at + Band.size(), " " + std::to_string(band));
    return name;
  }
  return "band " + std::to_string(band) + " " + name;
}

std::string WordText(ParamCode code, int word) {
  if (IsPasswordCode(code)) return "**";
  // Preset slots are numbered from 1, as the window lists them.
  if (code == MakeCode(ChSystem, PowerUpSlotIndex) || code == MakeCode(ChSystem, CurrentSlotIndex))
    return "slot " + std::to_string(word + 1);
  const ParamEntry& e = FindParam(code);
  if (MixerWord(code)) {
    return "Sing " + PositionText(e, UnpackWord(code, word, 0), word) + ", Disco " +
           PositionText(e, UnpackWord(code, word, 1), word);
  }
  return PositionText(e, word, word);
}

std::string CodeText(ParamCode code) {
  return std::to_string(ChannelOf(code)) + "/" + std::to_string(IndexOf(code));
}

bool ReadBack(ParamCode code) { return ValidCode(code) && IndexOf(code) < BlockReplyLimit; }

}  // namespace qv::cli
