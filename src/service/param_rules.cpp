/*
 * Decides whether a parameter code may be set and within which positions, by looking it up in the
 * parameter table and refusing by kind, with a reason that names the channel and index. A separate
 * lookup turns the volume shortcuts into codes.
 */
#include "service/param_rules.h"

#include "model/param_index_map.h"

namespace qv::service {
namespace {

constexpr int MaxWord = 0xFFFF;
constexpr int AdministratorWord = 33;

}  // namespace

SetRange SettableRange(ParamCode code) {
  SetRange r;
  const std::string name = std::to_string(ChannelOf(code)) + "/" + std::to_string(IndexOf(code));
  // ValidCode has to run before the channel is used as an index into ParamCount, and both tests
  // come before FindParam.
  if (!ValidCode(code) || IndexOf(code) >= ParamCount[static_cast<std::size_t>(ChannelOf(code))]) {
    r.why = name + " carries no parameter";
    return r;
  }
  const ParamEntry& e = FindParam(code);
  if (!e.Listed()) {
    r.why = name + " carries no parameter";
    return r;
  }
  if (e.binding == Binding::Display) {
    r.why = name + " (" + std::string(e.meaning) + ") is read only";
    return r;
  }
  if (e.binding == Binding::Action || code == SlotCode) {
    r.why = name + " (" + std::string(e.meaning) + ") is a command with its own route";
    return r;
  }
  if (code == MakeCode(ChSystem, AdministratorWord)) {
    r.why = name + " (" + std::string(e.meaning) + ") is not set through the API";
    return r;
  }
  r.allowed = true;
  r.min = e.min;
  // With MaxByItems the top position comes from the item list: three items give 0..2, and an empty
  // list gives 0xFFFF.
  if (e.max != MaxByItems)
    r.max = e.max;
  else
    r.max = e.items.empty() ? MaxWord : static_cast<int>(e.items.size()) - 1;
  return r;
}

std::optional<ParamCode> VolumeCode(std::string_view which) {
  if (which == "master") return MakeCode(ChSystem, 24);
  if (which == "music") return MakeCode(ChSystem, 21);
  if (which == "mic") return MakeCode(ChSystem, 22);
  if (which == "effect") return MakeCode(ChSystem, 23);
  return std::nullopt;
}

}  // namespace qv::service
