#pragma once
// Parameter codes and the constant per-channel tables.
// A ParamCode is channel * 256 + index; every setting of the processor is one 16-bit word.
#include <array>
#include <cstdint>

namespace qv {

using ParamCode = std::int32_t;

constexpr int ChSystem = 0;
constexpr int ChFactory = 1;
constexpr int ChMusicDisco = 2;
constexpr int ChMusic = 3;
constexpr int ChMic1 = 4;
constexpr int ChMic2 = 5;
constexpr int ChEcho = 6;
constexpr int ChReverb = 7;
constexpr int ChOut1 = 8;
constexpr int ChOut2 = 9;
constexpr int ChOut3 = 10;
constexpr int ChOut4 = 11;
constexpr int ChOut5 = 12;
constexpr int ChOut6 = 13;
constexpr int ChOut7 = 14;
constexpr int ChOut8 = 15;
constexpr int ChMic3 = 16;
constexpr int ChMic4 = 17;
constexpr int AllChannels = 20;

constexpr int MaxChannel = 17;  // the channel count is held as the highest channel number
constexpr int ChannelCount = 18;
constexpr int ImageWidth = 113;  // words per DeviceImage row
constexpr int ValuesWidth = 86;  // positions per ChannelValues row

constexpr std::array<int, ChannelCount> ParamCount{53, 83, 84, 84, 84, 84, 48, 40, 69,
                                                   69, 69, 69, 69, 69, 69, 69, 84, 84};
constexpr std::array<int, ChannelCount> EqStart{38, 0,  24, 24, 24, 24, 23, 15, 24,
                                                24, 24, 24, 24, 24, 24, 24, 24, 24};
constexpr std::array<int, ChannelCount> BandCount{0, 0, 12, 12, 12, 12, 5, 5,  9,
                                                  9, 9, 9,  9,  9,  9,  9, 12, 12};
// Index 6 of an output (Effect L/R): the channel whose word the page of channel c shows.
constexpr std::array<int, 16> EffectLrChannel{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15, 12};

constexpr int EqHeaderSize = 8;       // filter and bypass words before the first band
constexpr int BandFields = 5;         // mode, frequency, gain, Q, shelf Q
constexpr int FactoryBandCount = 16;  // ChFactory's bands start at index 0 and have no header
constexpr int OutEffectLrIndex = 6;   // an output's Effect L/R word
constexpr int OutGroupIndex = 9;      // an output's group 0..7: the output whose EQ it uses
// The administrator password as the System channel holds it: the first four digits (0..9999)
// and the last two (0..99).
constexpr int SysPasswordFirst = 35;
constexpr int SysPasswordLast = 36;
constexpr int SceneWord = 4;         // ChMusic index: the scene, 0 Sing, 1 Disco
constexpr int PowerUpSlotWord = 12;  // ChSystem index: the preset slot recalled at power-up
constexpr int PresetSlotCount = 10;  // the device's preset slots

constexpr bool ValidChannel(int ch) { return ch >= 0 && ch <= MaxChannel; }
constexpr int ChannelOf(ParamCode code) { return code / 256; }
constexpr int IndexOf(ParamCode code) { return code % 256; }
constexpr ParamCode MakeCode(int ch, int idx) { return ch * 256 + idx; }
constexpr bool IsPasswordCode(ParamCode code) {
  return code == MakeCode(ChSystem, SysPasswordFirst) ||
         code == MakeCode(ChSystem, SysPasswordLast);
}
// The pseudo-bands that stand for a channel's high-pass and low-pass filter in LocateEqField.
constexpr int HighPassBandOf(int ch) {
  if (ch == ChEcho || ch == ChReverb) return 5;
  if (ch >= ChOut1 && ch <= ChOut8) return 9;
  return 12;
}
constexpr int LowPassBandOf(int ch) { return HighPassBandOf(ch) + 1; }
// A code whose channel is one of the 18 (its index is 0..255 by construction).
constexpr bool ValidCode(ParamCode code) { return code >= 0 && ValidChannel(ChannelOf(code)); }

}  // namespace qv
