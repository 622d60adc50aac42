#pragma once
// The parameter store of one processor: the device words, the control positions and the view
// state, with the pure operations on codes and words. One Model per device; nothing is global.
#include <array>
#include <cstdint>

#include "model/param_codes.h"

namespace qv {

// What the model needs from the layers above it: the link sends, the window refreshes.
class ModelHooks {
public:
  virtual ~ModelHooks() = default;
  virtual bool Online() const = 0;                        // LinkState == 2
  virtual void SendParam(ParamCode code, int position) = 0;
  virtual void RefreshChannel(int channel) = 0;           // channel 0..17 or AllChannels
};

struct Model {
  std::array<std::array<std::int32_t, ImageWidth>, ChannelCount> DeviceImage{};
  std::array<std::array<std::int32_t, ValuesWidth>, ChannelCount> ChannelValues{};
  std::uint8_t Scene = 0;       // 0 Sing, 1 Disco
  int CurrentEqChannel = 0;
  ModelHooks* hooks = nullptr;  // may be null: nothing is sent or refreshed

  // Bounds-checked access; out-of-range codes read 0 and are not written.
  std::int32_t Word(ParamCode code) const;
  void SetWord(ParamCode code, std::int32_t word);
  std::int32_t Value(ParamCode code) const;
  void SetValue(ParamCode code, std::int32_t position);
};

ParamCode MirrorCode(const Model& m, ParamCode code, int viewChannel);
int LocateEqField(ParamCode code);                  // field + 256 * band, or 255
ParamCode ResolveCode(const Model& m, ParamCode code);
int PackWord(const Model& m, ParamCode code, int position, int scene);
int UnpackWord(ParamCode code, int word, int scene);
void RebuildChannelValues(Model& m, int scene);
void CopyChannel(Model& m, int source, int destination, int mode);  // mode 0 EQ, 1 all
void ResetEq(Model& m, int channel);                // 0..17 or AllChannels
void InitDeviceImage(Model& m);                     // the start-up image

double FreqToGraphIndex(double f);
double GraphIndexToFreq(double i);

}  // namespace qv
