// Operations over whole channels: rebuilding positions, copying, resetting an EQ, the start image.
#include <algorithm>
#include <cmath>

#include "model/model.h"

namespace qv {

namespace {

bool Online(const Model& m) { return m.hooks != nullptr && m.hooks->Online(); }

// Sends a word that is already in DeviceImage. SendParam takes a control position and packs it
// with the current scene, so a two-scene mixer word goes as its current-scene byte; packed again
// over the stored word it gives the same word back, and the other scene's byte is kept.
void SendStoredWord(Model& m, ParamCode code) {
  if (!Online(m)) return;
  m.hooks->SendParam(code, UnpackWord(code, m.Word(code), m.Scene));
}

void CopyWord(Model& m, ParamCode from, ParamCode to) {
  m.SetWord(to, m.Word(from));
  SendStoredWord(m, to);
}

int EffectLrCode(ParamCode code) {
  const int ch = ChannelOf(code);
  if (ch < 0 || ch >= static_cast<int>(EffectLrChannel.size())) return code;
  return MakeCode(EffectLrChannel[ch], OutEffectLrIndex);
}

constexpr int DefaultBandMode = 0;
constexpr int DefaultBandGain = 150;   // 0 dB
constexpr int DefaultBandQ = 61;       // "8.00"
constexpr int DefaultBandShelfQ = 25;  // "1.00"
constexpr double ResetSpreadSteps = 500.0;

int DefaultBandField(int channel, int band, int field) {
  switch (field) {
    case 0:
      return DefaultBandMode;
    case 1: {
      const double step = ResetSpreadSteps / BandCount[channel] * band;
      return static_cast<int>(std::nearbyint(GraphIndexToFreq(step))) + 20;
    }
    case 2:
      return DefaultBandGain;
    case 3:
      return DefaultBandQ;
    default:
      return DefaultBandShelfQ;
  }
}

}  // namespace

void RebuildChannelValues(Model& m, int scene) {
  for (int c = 0; c <= MaxChannel; ++c) {
    for (int idx = 0; idx < ParamCount[c]; ++idx) {
      const ParamCode mc = MirrorCode(m, MakeCode(c, idx), c);
      m.ChannelValues[c][idx] = UnpackWord(mc, m.Word(mc), scene);
    }
  }
}

void CopyChannel(Model& m, int source, int destination, int mode) {
  if (!ValidChannel(source) || !ValidChannel(destination) || source == destination) return;
  if (mode == 0) {
    // Only channels with an EQ section have one to copy; between channels of different band
    // counts, the bands both have.
    const int bands = std::min(BandCount[source], BandCount[destination]);
    if (bands == 0) return;
    for (int k = 0; k < BandFields * bands + EqHeaderSize; ++k) {
      const ParamCode a =
          MirrorCode(m, MakeCode(source, EqStart[source] - EqHeaderSize + k), source);
      const ParamCode b = MirrorCode(
          m, MakeCode(destination, EqStart[destination] - EqHeaderSize + k), destination);
      CopyWord(m, a, b);
    }
  } else if (mode == 1) {
    const int count = std::min(ParamCount[source], ParamCount[destination]);
    for (int idx = 0; idx < count; ++idx) {
      if (idx == OutGroupIndex) continue;  // the group is never copied
      ParamCode a = MirrorCode(m, MakeCode(source, idx), source);
      ParamCode b = MirrorCode(m, MakeCode(destination, idx), destination);
      if (idx == OutEffectLrIndex) {
        a = EffectLrCode(a);
        b = EffectLrCode(b);
      }
      CopyWord(m, a, b);
    }
  }
}

void ResetEq(Model& m, int channel) {
  const bool all = channel == AllChannels;
  if (!all) {
    if (!ValidChannel(channel)) return;
    channel = ChannelOf(ResolveCode(m, MakeCode(channel, EqStart[channel])));
  }
  const bool send = !all && Online(m);
  for (int c = 0; c <= MaxChannel; ++c) {
    if (!all && c != channel) continue;
    for (int b = 0; b < BandCount[c]; ++b) {
      for (int f = 0; f < BandFields; ++f) {
        const int idx = EqStart[c] + BandFields * b + f;
        const int value = DefaultBandField(c, b, f);
        m.DeviceImage[c][idx] = value;
        m.ChannelValues[c][idx] = value;
        if (send) m.hooks->SendParam(MakeCode(c, idx), value);
      }
    }
  }
  if (m.hooks != nullptr) m.hooks->RefreshChannel(channel);
}

void InitDeviceImage(Model& m) {
  for (int c = 0; c <= MaxChannel; ++c) {
    std::fill_n(m.DeviceImage[c].begin(), ParamCount[c], 0);
  }
  for (int c : {2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}) {
    m.DeviceImage[c][17] = 20;
    m.DeviceImage[c][20] = 20000;
  }
  m.DeviceImage[ChEcho][16] = 20;
  m.DeviceImage[ChEcho][19] = 20000;
  m.DeviceImage[ChReverb][8] = 20;
  m.DeviceImage[ChReverb][11] = 20000;
  m.DeviceImage[ChMusic][3] = 1;    // manual mode
  m.DeviceImage[ChSystem][38] = 6;  // 57600 bps
}

}  // namespace qv
