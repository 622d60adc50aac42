/*
 * Builds and maintains the table that leads from a channel and index to the controls showing that
 * parameter, and back again through the code in a control's Tag. BuildControlMap fills it from the
 * form; BindSharedControls later redirects the controls that several channels share, changing
 * table and Tags together. The map keeps plain pointers into the form, so the controls must
 * outlive it.
 */
#include "ui/control_map.h"

#include <string>

#include "model/param_index_map.h"
#include "ui/band_highlight.h"
#include "ui/form_texts.h"
#include "ui/value_context.h"

namespace qv {

namespace {

constexpr int PowerExGainIndex = 5;
constexpr int PowerExFreIndex = 6;
constexpr int EffectEqShift = 8;  // the reverb's EQ lies 8 indices before the echo's

// Guards all four accessors: a bad slot reads as null and a write to it is dropped, so RebindEq
// may add its shift unchecked.
bool InTables(int channel, int index) {
  return ValidChannel(channel) && index >= 0 && index < ValuesWidth;
}

void TagPrimary(Control* c, ParamCode code) {
  if (c && TakesPrimaryTag(c->Class())) c->SetTag(code);
}

void TagSecondary(Control* c, ParamCode code) {
  if (c && TakesSecondaryTag(c->Class())) c->SetTag(code);
}

// Copies the shared EQ slots of channel from source row (index + shift) and writes the Tags:
// a secondary only when it is a check box, a primary of the primary classes or a radio button.
void RebindEq(ControlMap& map, int channel, int source, int shift) {
  const auto ch = static_cast<std::size_t>(channel);
  // Starts EqHeaderSize slots before EqStart, so the header slots move with the bands. When source
  // equals channel and shift is 0, the pointers stay and only the Tags change.
  for (int k = EqStart[ch] - EqHeaderSize; k < ParamCount[ch]; ++k) {
    Control* p = map.Primary(source, k + shift);
    Control* s = map.Secondary(source, k + shift);
    map.SetPrimary(channel, k, p);
    map.SetSecondary(channel, k, s);
    const ParamCode code = MakeCode(channel, k);
    if (s && s->Class() == ControlClass::CheckBox) s->SetTag(code);
    if (p && (TakesPrimaryTag(p->Class()) || p->Class() == ControlClass::RadioButton))
      p->SetTag(code);
  }
}

void FillTables(ControlMap& map, Form& form) {
  map.Example = form.Find<Edit>(std::string(PlaceholderName));
  for (int c = 0; c <= MaxChannel; ++c) {
    for (int j = 0; j < ParamCount[static_cast<std::size_t>(c)]; ++j) {
      const ParamEntry& e = FindParam(c, j);
      // Slots not bound by name get the placeholder, which LoadChannel recognises and skips. Those
      // of ChMusicDisco are left alone here, as RebindEq fills its EQ slots from the music row.
      if (e.binding == Binding::Map) {
        map.SetPrimary(c, j, form.Find(std::string(e.control)));
        map.SetSecondary(c, j, e.display.empty() ? nullptr : form.Find(std::string(e.display)));
      } else if (c != ChMusicDisco) {
        map.SetPrimary(c, j, map.Example);
        map.SetSecondary(c, j, nullptr);
      }
    }
  }
}

void FillCompanions(ControlMap& map, Form& form) {
  for (std::size_t t = 0; t < PageButtonSpecs.size(); ++t)
    map.PageButtons[t] = form.Find<BitmapButton>(std::string(PageButtonSpecs[t].name));
  // Cleared first because the effect page fills just 5 places; its others stay null.
  map.BandPanels = {};
  for (std::size_t b = 0; b < EqBandPanels.size(); ++b)
    map.BandPanels[0][b] = form.Find<Panel>(std::string(EqBandPanels[b]));
  for (std::size_t b = 0; b < EffBandPanels.size(); ++b)
    map.BandPanels[1][b] = form.Find<Panel>(std::string(EffBandPanels[b]));
  for (std::size_t v = 0; v < map.MusicInputButtons.size(); ++v)
    map.MusicInputButtons[v] = form.Find<RadioButton>("RzRadioButton" + std::to_string(v + 1));
  map.PowerEx = {form.Find("MusPowerGainBar"), form.Find("MusPowerGainPane"),
                 form.Find("MusPowerFreBar"), form.Find("MusPowerFrePane")};
}

}  // namespace

Control* ControlMap::Primary(int channel, int index) const {
  return InTables(channel, index)
             ? primary_[static_cast<std::size_t>(channel)][static_cast<std::size_t>(index)]
             : nullptr;
}

Control* ControlMap::Secondary(int channel, int index) const {
  return InTables(channel, index)
             ? secondary_[static_cast<std::size_t>(channel)][static_cast<std::size_t>(index)]
             : nullptr;
}

void ControlMap::SetPrimary(int channel, int index, Control* c) {
  if (InTables(channel, index))
    primary_[static_cast<std::size_t>(channel)][static_cast<std::size_t>(index)] = c;
}

void ControlMap::SetSecondary(int channel, int index, Control* c) {
  if (InTables(channel, index))
    secondary_[static_cast<std::size_t>(channel)][static_cast<std::size_t>(index)] = c;
}

// Classes that carry a parameter code when bound as a slot's primary control. Radio buttons are
// not among them, so RebindEq names them separately.
bool TakesPrimaryTag(ControlClass cls) {
  switch (cls) {
    case ControlClass::ComboBox:
    case ControlClass::TrackBar:
    case ControlClass::PushButton:
    case ControlClass::BitmapButton:
    case ControlClass::GlassButton:
    case ControlClass::Edit:
      return true;
    default:
      return false;
  }
}

bool TakesSecondaryTag(ControlClass cls) {
  switch (cls) {
    case ControlClass::ComboBox:
    case ControlClass::ValuePane:
    case ControlClass::BitmapButton:
    case ControlClass::RadioButton:
    case ControlClass::GroupBox:
    case ControlClass::CheckBox:
    case ControlClass::Edit:
      return true;
    default:
      return false;
  }
}

void BuildControlMap(ControlMap& map, Form& form, Model& model, bool& refreshInProgress) {
  // Held while Tags are written and the device image is set up, so handlers that check it stay
  // idle.
  refreshInProgress = true;
  FillTables(map, form);
  FillCompanions(map, form);
  for (int c = 0; c <= MaxChannel; ++c) {
    for (int j = 0; j < ParamCount[static_cast<std::size_t>(c)]; ++j) {
      const ParamCode code = MakeCode(c, j);
      TagPrimary(map.Primary(c, j), code);
      TagSecondary(map.Secondary(c, j), code);
      // A bind moves the shared controls' Tags to channel c, so after the loops they belong to the
      // last channel bound; RefreshChannel binds the current one before loading.
      BindSharedControls(map, model, c);
    }
  }
  InitDeviceImage(model);
  refreshInProgress = false;
}

void BindSharedControls(ControlMap& map, const Model& model, int channel) {
  const int active = model.Scene == 0 ? ChMusic : ChMusicDisco;
  const int inactive = model.Scene == 0 ? ChMusicDisco : ChMusic;
  const auto& px = map.PowerEx;
  map.SetPrimary(active, PowerExGainIndex, px.gainBar);
  map.SetSecondary(active, PowerExGainIndex, px.gainPane);
  map.SetPrimary(active, PowerExFreIndex, px.freBar);
  map.SetSecondary(active, PowerExFreIndex, px.frePane);
  for (Control* c : {px.gainBar, px.gainPane})
    if (c) c->SetTag(MakeCode(active, PowerExGainIndex));
  for (Control* c : {px.freBar, px.frePane})
    if (c) c->SetTag(MakeCode(active, PowerExFreIndex));
  // The inactive scene's slots turn to the placeholder, so loading that channel cannot move the
  // bars now bound to the active one.
  map.SetPrimary(inactive, PowerExGainIndex, map.Example);
  map.SetPrimary(inactive, PowerExFreIndex, map.Example);

  if (channel == ChEcho || channel == ChReverb) {
    // Echo and reverb share one set of EQ controls held in the echo row, and only the one being
    // edited may take them. Reverb index k uses echo slot k + 8.
    if (channel == model.CurrentEqChannel)
      RebindEq(map, channel, ChEcho, channel == ChEcho ? 0 : EffectEqShift);
    return;
  }
  if (!ValidChannel(channel) || channel == ChSystem || channel == ChFactory) return;
  // The music row is the source for the remaining channels; for ChMusic itself this takes the Tags
  // back after another channel held them.
  RebindEq(map, channel, ChMusic, 0);
}

}  // namespace qv
