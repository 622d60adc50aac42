// Bounds-checked store access and the pure operations on codes and words.
#include "model/model.h"

namespace qv {

namespace {

constexpr bool IsOutput(int ch) { return ch >= ChOut1 && ch <= ChOut8; }

}  // namespace

std::int32_t Model::Word(ParamCode code) const {
  if (!ValidCode(code) || IndexOf(code) >= ImageWidth) return 0;
  return DeviceImage[ChannelOf(code)][IndexOf(code)];
}

void Model::SetWord(ParamCode code, std::int32_t word) {
  if (!ValidCode(code) || IndexOf(code) >= ImageWidth) return;
  DeviceImage[ChannelOf(code)][IndexOf(code)] = word;
}

std::int32_t Model::Value(ParamCode code) const {
  if (!ValidCode(code) || IndexOf(code) >= ValuesWidth) return 0;
  return ChannelValues[ChannelOf(code)][IndexOf(code)];
}

void Model::SetValue(ParamCode code, std::int32_t position) {
  if (!ValidCode(code) || IndexOf(code) >= ValuesWidth) return;
  ChannelValues[ChannelOf(code)][IndexOf(code)] = position;
}

ParamCode MirrorCode(const Model& m, ParamCode code, int viewChannel) {
  if (!ValidCode(code) || !IsOutput(viewChannel)) return code;
  const int ch = ChannelOf(code);
  // Only an output's index 9 is a group; any other channel's EQ is its own.
  if (!IsOutput(ch)) return code;
  const int idx = IndexOf(code);
  if (idx < EqStart[ch] - 8) return code;
  // The group word comes from the device; a group outside G-1..G-8 names no output and
  // leaves the code on its own channel.
  const int group = m.Value(MakeCode(ch, OutGroupIndex));
  if (group < 0 || group > 7) return code;
  return MakeCode(group + ChOut1, idx);
}

int LocateEqField(ParamCode code) {
  if (!ValidCode(code)) return NotEqField;
  const int ch = ChannelOf(code);
  const int idx = IndexOf(code);
  // Indices past the channel's parameters carry nothing, so they are no EQ field either;
  // this keeps every reported band inside the channel's band count.
  if (idx >= ParamCount[ch]) return NotEqField;
  if (ch == ChFactory) {
    if (idx >= FactoryBandCount * 5) return NotEqField;
    return idx % 5 + (idx / 5) * 256;
  }
  if (ch == ChSystem) return NotEqField;
  const int e = EqStart[ch];
  int band = (idx - e) / 5;
  int field = idx >= e ? (idx - e) % 5 : NotEqField;
  if (idx >= e - 8) {
    const int r = idx - e + 8;
    if (r < 3) {
      field = 0;
      band = HighPassBandOf(ch);
    } else if (r < 6) {
      field = 0;
      band = LowPassBandOf(ch);
    }
  }
  if (field == NotEqField) return NotEqField;
  return field + band * 256;
}

ParamCode ResolveCode(const Model& m, ParamCode code) {
  const ParamCode mirrored = MirrorCode(m, code, m.CurrentEqChannel);
  const int field = LocateEqField(mirrored) % 256;
  if (field != 3 && field != 4) return mirrored;
  const ParamCode base = mirrored - field;
  const int mode = m.Value(base);
  return (mode == 0 || mode == 3) ? base + 3 : base + 4;
}

namespace {
constexpr bool IsMixerWord(ParamCode code) {
  return code >= 0 && IsOutput(ChannelOf(code)) && IndexOf(code) >= 1 && IndexOf(code) <= 5;
}
}  // namespace

int PackWord(const Model& m, ParamCode code, int position, int scene) {
  if (!IsMixerWord(code)) return position;
  const int w = m.Word(code);
  if (scene == 1) return position * 256 + (w & 0xFF);
  return position + (w & 0xFF00);
}

int UnpackWord(ParamCode code, int word, int scene) {
  if (!IsMixerWord(code)) return word;
  return scene == 1 ? word / 256 : word % 256;
}

}  // namespace qv
