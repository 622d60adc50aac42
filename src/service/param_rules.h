#pragma once
// Which parameters the API may set, in which range, and the shortcuts' codes.
#include <optional>
#include <string>
#include <string_view>

#include "model/param_codes.h"

namespace qv::service {

struct SetRange {
  bool allowed = false;
  int min = 0;
  int max = 0;
  std::string why;  // when not allowed
};

// Settings only: read-only words, commands (store, recall, factory restore), the password and
// the administrator flag have their own routes or none.
SetRange SettableRange(ParamCode code);

inline constexpr ParamCode SceneCode = MakeCode(ChMusic, 4);      // 0 Sing, 1 Disco
inline constexpr ParamCode ManualCode = MakeCode(ChMusic, 3);     // 1 manual, 0 automatic
inline constexpr ParamCode MusicGainCode = MakeCode(ChMusic, 1);  // 0 is "Off": the mute
inline constexpr ParamCode SlotCode = MakeCode(ChSystem, 14);
inline constexpr int SlotCount = 10;
// The gain a mute is lifted to when the gain before it is not known: 0.0 dB.
inline constexpr int MusicGainUnmuted = 200;

// master, music, mic, effect: the System page's total volume and normal volumes.
std::optional<ParamCode> VolumeCode(std::string_view which);

}  // namespace qv::service
