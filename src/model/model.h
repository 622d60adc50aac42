#pragma once
// The parameter store of one processor: the device words, the control positions and the view
// state, with the pure operations on codes and words. One Model per device; nothing is global.
#include <array>
#include <cstdint>

#include "model/graph_grid.h"
#include "model/param_codes.h"

namespace qv {

// What the model needs from the layers above it: the link sends, the window refreshes.
class ModelHooks {
 public:
  virtual ~ModelHooks() = default;
  virtual bool Online() const = 0;  // LinkState == 2
  virtual void SendParam(ParamCode code, int position) = 0;
  virtual void RefreshChannel(int channel) = 0;  // channel 0..17 or AllChannels
};

struct Model {
  std::array<std::array<std::int32_t, ImageWidth>, ChannelCount> DeviceImage{};
  std::array<std::array<std::int32_t, ValuesWidth>, ChannelCount> ChannelValues{};
  std::uint8_t Scene = 0;  // 0 Sing, 1 Disco
  int CurrentEqChannel = 0;
  ModelHooks* hooks = nullptr;  // may be null: nothing is sent or refreshed

  // Bounds-checked access; out-of-range codes read 0 and are not written.
  std::int32_t Word(ParamCode code) const;
  void SetWord(ParamCode code, std::int32_t word);
  std::int32_t Value(ParamCode code) const;
  void SetValue(ParamCode code, std::int32_t position);
};

// An output's EQ code redirected to its group leader when viewChannel is an output. Codes of
// other channels, and groups outside 0..7, stay as they are.
ParamCode MirrorCode(const Model& m, ParamCode code, int viewChannel);
// field + 256 * band, or 255 when the code is no EQ field (also past the channel's parameters).
// Filter header words report their filter's pseudo-band with field 0.
inline constexpr int NotEqField = 255;
int LocateEqField(ParamCode code);
// MirrorCode with CurrentEqChannel, then a band's Q field 3 or 4 by the band's stored mode.
ParamCode ResolveCode(const Model& m, ParamCode code);
// Output mixer words (outputs, indices 1..5) hold Sing in the low byte, Disco in the high byte.
int PackWord(const Model& m, ParamCode code, int position, int scene);
int UnpackWord(ParamCode code, int word, int scene);
void RebuildChannelValues(Model& m, int scene);
// Mode 0 copies the EQ (header and the bands both channels have; nothing for a channel without
// an EQ), mode 1 every parameter both channels have except the group. Device words only; while
// online each copied word is sent as its current-scene position, which packs back to the word.
void CopyChannel(Model& m, int source, int destination, int mode);
// Default bands for channel (its group leader for a grouped output) or every channel; sends
// while online unless AllChannels; ends with a refresh of that channel. Other numbers: nothing.
void ResetEq(Model& m, int channel);
void InitDeviceImage(Model& m);  // the start-up image

}  // namespace qv
