/*
 * Turns parameter codes and words into the text people read. A code is split into channel and
 * index, the index map supplies the meaning, and BandNumber adds which EQ band a field belongs to.
 * The text of a word comes from the parameter model.
 */
#include "param_text.h"

#include <array>
#include <string_view>

#include "link/wire_protocol.h"
#include "model/model.h"
#include "model/param_index_map.h"

namespace qv::cli {
namespace {

// The position is the channel number, from 0 "system" to 17 "mic 4", so the order must not change.
constexpr std::array<std::string_view, ChannelCount> ChannelNames{
    "system",     "factory",    "music (Disco)", "music",      "mic 1",      "mic 2",
    "echo",       "reverb",     "output CH1",    "output CH2", "output CH3", "output CH4",
    "output CH5", "output CH6", "output CH7",    "output CH8", "mic 3",      "mic 4",
};

constexpr int FactoryBandWords = FactoryBandCount * BandFields;

// The band 1.. of an EQ band field, 0 for anything else.
int BandNumber(ParamCode code) {
  const int ch = ChannelOf(code);
  const int idx = IndexOf(code);
  // The factory channel's bands start at index 0, so it needs no start from the tables.
  if (ch == ChFactory) return idx < FactoryBandWords ? idx / BandFields + 1 : 0;
  // The tables are read unchecked, so the channel must be valid; ParamName returns for unlisted
  // codes before it calls this.
  const int start = EqStart[static_cast<std::size_t>(ch)];
  const int bands = BandCount[static_cast<std::size_t>(ch)];
  if (idx < start || idx >= start + bands * BandFields) return 0;
  // Index start gives band 1, and start + BandFields is the first field of band 2.
  return (idx - start) / BandFields + 1;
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
  // For band 3, a meaning "EQ band gain" becomes "EQ band 3 gain"; one without that phrase, such
  // as "gain", becomes "band 3 gain".
  const std::size_t at = name.find(Band);
  if (at != std::string::npos) {
    name.insert(at + Band.size(), " " + std::to_string(band));
    return name;
  }
  return "band " + std::to_string(band) + " " + name;
}

std::string WordText(ParamCode code, int word, TextLanguage lang) {
  return ShownWord(code, word, lang);
}

std::string CodeText(ParamCode code) {
  return std::to_string(ChannelOf(code)) + "/" + std::to_string(IndexOf(code));
}

bool ReadBack(ParamCode code) { return ValidCode(code) && IndexOf(code) < BlockReplyLimit; }

}  // namespace qv::cli
