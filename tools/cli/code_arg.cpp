/*
 * Reads a parameter code from text and decides whether a command may write it. ParseCode checks
 * only that the code lies inside the device's word layout; CarriesParameter and SettableRange then
 * consult the parameter table. A caller should parse first, since the table checks index an array
 * by the code's channel.
 */
#include "code_arg.h"

#include "device_name.h"
#include "model/param_index_map.h"
#include "model/param_value_text.h"
#include "param_text.h"

namespace qv::cli {
namespace {

// The channel sits above the low eight bits: with 17 as the last channel this is 17 * 256 + 255 =
// 4607.
constexpr long MaxCode = MaxChannel * 256 + 255;
constexpr int AdministratorWord = 33;  // ChSystem: 1 while an administrator is signed in

}  // namespace

std::optional<ParamCode> ParseCode(std::string_view text, std::string& why) {
  ParamCode code = 0;
  if (const auto slash = text.find('/'); slash != std::string_view::npos) {
    const std::string_view ch = text.substr(0, slash);
    const std::string_view idx = text.substr(slash + 1);
    const std::optional<long> c =
        ch.starts_with("0x") ? std::nullopt : ParseWholeNumber(ch, 0, MaxChannel);
    const std::optional<long> i =
        idx.starts_with("0x") ? std::nullopt : ParseWholeNumber(idx, 0, 255);
    if (!c || !i) {
      why = "bad code '" + std::string(text) + "' (channel 0..17 / index 0..255)";
      return std::nullopt;
    }
    code = MakeCode(static_cast<int>(*c), static_cast<int>(*i));
  } else {
    const std::optional<long> v = ParseWholeNumber(text, 0, MaxCode);
    if (!v) {
      why = "bad code '" + std::string(text) + "' (decimal, 0x hex or channel/index)";
      return std::nullopt;
    }
    code = static_cast<ParamCode>(*v);
  }
  // Both forms accept an index up to 255, but a channel's row may be shorter, so the index is
  // checked here once for the two of them.
  if (IndexOf(code) >= ImageWidth) {
    why = "code " + CodeText(code) + " is past the channel's words (index 0.." +
          std::to_string(ImageWidth - 1) + ")";
    return std::nullopt;
  }
  return code;
}

bool CarriesParameter(ParamCode code) {
  // Both tests must hold: the table lists the code, and its index is below its own channel's
  // parameter count.
  return FindParam(code).Listed() &&
         IndexOf(code) < ParamCount[static_cast<std::size_t>(ChannelOf(code))];
}

// The refusals run from general to specific, and the first that applies fills why. On a refusal
// allowed stays false and min and max stay 0, so they must not be read as a range.
SetRange SettableRange(ParamCode code) {
  SetRange r;
  const ParamEntry& e = FindParam(code);
  const std::string name = CodeText(code);
  if (!CarriesParameter(code)) {
    r.why = name + " carries no parameter";
    return r;
  }
  if (e.binding == Binding::Display) {
    r.why = name + " (" + std::string(e.meaning) + ") is read only";
    return r;
  }
  if (e.binding == Binding::Action) {
    r.why = name + " (" + std::string(e.meaning) + ") is a window action, not a setting";
    return r;
  }
  if (code == MakeCode(ChSystem, AdministratorWord)) {
    r.why = name + " (" + std::string(e.meaning) + ") is set by signing in with the password";
    return r;
  }
  r.allowed = true;
  const PositionRange positions = PositionsOf(code);
  r.min = positions.min;
  r.max = positions.max;
  return r;
}

}  // namespace qv::cli
