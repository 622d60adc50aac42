// The parameter index map as constant data, built once at compile time.
#include "model/param_index_map.h"

#include "model/control_names.h"
#include "model/param_items.h"

namespace qv {

namespace {

using Names = std::span<const std::string_view>;

// The base of the control entries: Bar and Edit call it and add to its result. kind stays NoKind
// unless the caller sets it, so the value is shown as it is, or as an item text when items is
// given. Item n is the text of value n, so a list and its max must be changed together.
constexpr ParamEntry Ctl(std::string_view meaning, std::string_view control, int min, int max,
                         Names items = {}) {
  ParamEntry e;
  e.meaning = meaning;
  e.control = control;
  e.min = min;
  e.max = max;
  e.binding = Binding::Map;
  e.items = items;
  return e;
}

// The kind belongs to the pane, which shows the converted value, while min and max stay in bar
// positions.
constexpr ParamEntry Bar(std::string_view meaning, std::string_view bar, std::string_view pane,
                         ValueKind kind, int min, int max) {
  ParamEntry e = Ctl(meaning, bar, min, max);
  e.display = pane;
  e.kind = kind;
  return e;
}

// The edit both takes and shows the value, so display stays empty and kind is the edit's own.
constexpr ParamEntry Edit(std::string_view meaning, std::string_view edit, ValueKind kind, int min,
                          int max) {
  ParamEntry e = Ctl(meaning, edit, min, max);
  e.kind = kind;
  return e;
}

// Leaves control and display empty; the buttons are found only through choices, where the place of
// a button is the value it stands for.
constexpr ParamEntry Choice(std::string_view meaning, Names buttons, int min, int max) {
  ParamEntry e;
  e.meaning = meaning;
  e.min = min;
  e.max = max;
  e.binding = Binding::Choice;
  e.choices = buttons;
  return e;
}

// With no control, display or choices, such an entry is never returned by CodesOfControl and is
// reached only by its code.
constexpr ParamEntry Action(std::string_view meaning, int min, int max) {
  ParamEntry e;
  e.meaning = meaning;
  e.min = min;
  e.max = max;
  e.binding = Binding::Action;
  return e;
}

// The range is the whole 16-bit word, since the device sets the value and no control limits it.
constexpr ParamEntry Displayed(std::string_view meaning, std::string_view display) {
  ParamEntry e;
  e.meaning = meaning;
  e.display = display;
  e.min = 0;
  e.max = 0xFFFF;
  e.binding = Binding::Display;
  return e;
}

// Works on a copy and sets only the flag, so it can wrap an entry of either binding.
constexpr ParamEntry Scened(ParamEntry e) {
  e.perScene = true;
  return e;
}

// Replaces the binding whatever it was. An entry that carries no parameter must not be passed in,
// because it would then count as Listed.
constexpr ParamEntry Rebound(ParamEntry e) {
  e.binding = Binding::Shared;
  return e;
}

// Button order is the stored value, and the caption tables in param_items.h follow the same order.
// These arrays must stay at namespace scope: the entries keep spans into them, and a compile-time
// Grid can only point at static storage.
constexpr std::array<std::string_view, 4> MusicInputButtons{"RzRadioButton1", "RzRadioButton2",
                                                            "RzRadioButton3", "RzRadioButton4"};
constexpr std::array<std::string_view, 2> ModeButtons{"AutoModeBtn", "ManulModeBtn"};  // 1 manual
constexpr std::array<std::string_view, 2> SceneButtons{"SingModeBtn", "DiscoModeBtn"};
constexpr std::array<std::string_view, 2> UserLevelButtons{"UserRadioButton", "AdminRadioButton"};

// The controls of one EQ page: the filter header and the band sets.
struct EqControls {
  // In word order, counted from EqStart - EqHeaderSize. Slot 6 is empty because that header word
  // has no control.
  std::array<std::string_view, EqHeaderSize> header;
  Names modeBoxes, bypassChecks, freEdits, gainEdits, qEdits;
};

constexpr EqControls MusicEq{{"MusHPTypeBox", "MusHPFreEdit", "MusHPuserQEdit", "MusLPTypeBox",
                              "MusLPFreEdit", "MusLPuserQEdit", "", "MusEQAllPassBtn"},
                             MusModeBoxes,
                             MusBypassChecks,
                             MusFreEdits,
                             MusGainEdits,
                             MusQEdits};

constexpr EqControls EffectEq{{"EchoHPTypeBox", "EchoHPFreEdit", "EchoHPuserQEdit", "EchoLPTypeBox",
                               "EchoLPFreEdit", "EchoLPuserQEdit", "", "EchoEQAllpassBtn"},
                              EchoModeBoxes,
                              EchoBypassChecks,
                              EchoFreEdits,
                              EchoGainEdits,
                              EchoQEdits};

// k is the offset in the header, not the index in the row. On a channel with EqStart 24 the header
// begins at 16, so k = 1 is index 17 and k = 4 is index 20, the two words InitDeviceImage sets to
// 20 and 20000.
constexpr ParamEntry HeaderEntry(const EqControls& c, int k) {
  const std::string_view name = c.header[static_cast<std::size_t>(k)];
  switch (k) {
    case 0:
      return Ctl("high-pass type", name, 0, 8, FilterTypeItems);
    case 1:
      return Edit("high-pass frequency", name, 6, 20, 20000);
    case 2:
      return Edit("high-pass user Q", name, 5, 0, 30);
    case 3:
      return Ctl("low-pass type", name, 0, 8, FilterTypeItems);
    case 4:
      return Edit("low-pass frequency", name, 6, 20, 20000);
    case 5:
      return Edit("low-pass user Q", name, 5, 0, 30);
    case 7:
      return Ctl("EQ bypass", name, 0, 1);
    default:
      // Reached for k = 6; the unlisted entry makes AddEq leave that index alone.
      return ParamEntry{};
  }
}

constexpr ParamEntry BandEntry(const EqControls& c, int band, int field) {
  const auto b = static_cast<std::size_t>(band);
  switch (field) {
    case 0: {
      // The maximum is the highest type, 2, plus 10 for bypass, although the list has only three
      // items. Kind 1 tells ShownValue to split the word: 12 gives item 2 with the bypass suffix.
      ParamEntry e = Ctl("EQ band mode (type + 10 * bypass)", c.modeBoxes[b], 0, 12, BandModeItems);
      // Storing the bypass box as display lets CodesOfControl find the mode word from either the
      // type box or the bypass box.
      e.display = c.bypassChecks[b];
      e.kind = 1;
      return e;
    }
    case 1:
      return Edit("EQ band frequency", c.freEdits[b], 2, 20, 20000);
    case 2:
      // Position 0 is -30 dB, 150 is 0 dB and 210 is +12 dB.
      return Edit("EQ band gain (position / 5 - 30 dB)", c.gainEdits[b], 3, 0, 210);
    case 3:
      return Edit("EQ band Q", c.qEdits[b], 4, 0, 109);
    default:
      // Shelf Q shares its edit with the band Q but has a shorter range, so looking up that edit's
      // name returns both codes of the band.
      return Edit("EQ band shelf Q", c.qEdits[b], 4, 0, 30);
  }
}

// The header and bands of channel ch, edited by the controls c.
constexpr void AddEq(ParamGrid& g, int ch, const EqControls& c, bool shared, bool perScene) {
  // Would be negative for a channel whose EqStart is below 8, so ChFactory, with EqStart 0, cannot
  // be built here and has AddFactory instead.
  const int start = EqStart[static_cast<std::size_t>(ch)] - EqHeaderSize;
  auto put = [&](int idx, ParamEntry e) {
    // This test has to come before Rebound, which would turn an empty entry into a listed one.
    if (!e.Listed()) return;
    if (shared) e = Rebound(e);
    if (perScene) e = Scened(e);
    g[static_cast<std::size_t>(ch)][static_cast<std::size_t>(idx)] = e;
  };
  for (int k = 0; k < EqHeaderSize; ++k) put(start + k, HeaderEntry(c, k));
  // The name lists in c need at least BandCount names; outputs use the first 9 of the music sets.
  // Band 2, field 3 of an output lands on 24 + 5 * 2 + 3 = 37, and the last music word on 24 + 5 *
  // 11 + 4 = 83, within the row.
  for (int b = 0; b < BandCount[static_cast<std::size_t>(ch)]; ++b)
    for (int f = 0; f < BandFields; ++f)
      put(EqStart[static_cast<std::size_t>(ch)] + BandFields * b + f, BandEntry(c, b, f));
}

// Indexes not assigned here keep the default entry and so read as unlisted.
constexpr void AddSystem(ParamRow& r) {
  // Two words share one label, so a lookup of DeviceIDLabel gives codes 2 and 3.
  r[2] = Displayed("device identity, first word", "DeviceIDLabel");
  r[3] = Displayed("device identity, second word", "DeviceIDLabel");
  r[4] = Displayed("device software version, major", "SoftVersionPane");
  r[6] = Displayed("device software version, minor", "SoftVersionPane");
  // Slots are stored from 0 but ShownValue adds one, so 0 is shown as slot 1 and 9 as slot 10.
  r[12] = Ctl("preset slot recalled at power-up", "SysStartModeBox", 0, 9);
  r[13] = Action("command: store the current settings in a preset slot", 0, 9);
  r[14] = Ctl("current preset slot; writing it recalls that slot", "SysModeBox", 0, 9);
  r[15] = Bar("music start volume", "SysMusStartVolBar", "SysMusStartVolPane", NoKind, 0, 100);
  r[16] = Bar("music maximum volume", "SysMusMaxVolBar", "SysMusMaxVolPane", NoKind, 0, 100);
  r[17] = Bar("mic start volume", "SysMicStartVolBar", "SysMicStartVolPane", NoKind, 0, 100);
  r[18] = Bar("mic maximum volume", "SysMicMaxVolBar", "SysMicMaxVolPane", NoKind, 0, 100);
  r[19] = Bar("effect start volume", "SysEffStartVolBar", "SysEffStartVolPane", NoKind, 0, 100);
  r[20] = Bar("effect maximum volume", "SysEffMaxVolBar", "SysEffMaxVolPane", NoKind, 0, 100);
  r[21] = Bar("music normal volume", "SysMusNormalVolBar", "SysMusNormalVolPane", NoKind, 0, 100);
  r[22] = Bar("mic normal volume", "SysMicNormalVolBar", "SysMicNormalVolPane", NoKind, 0, 100);
  r[23] = Bar("effect normal volume", "SysEffNormalVolBar", "SysEffNormalVolPane", NoKind, 0, 100);
  r[24] = Bar("total volume", "SysTotalVolBar", "SysTotalVolPane", 28, 0, 100);
  r[25] = Ctl("bass boost gain", "BassBootGainBox", 0, 15, BassBoostItems);
  r[29] = Ctl("noise gate attack", "SysNoiseAttackBox", 0, 11, GateTimeItems);
  r[30] = Ctl("noise gate release", "SysNoiseReleaseBox", 0, 11, GateTimeItems);
  // Minimum and maximum are equal because 17 is the one value this command takes.
  r[32] = Action("command: restore the factory settings", 17, 17);
  r[33] = Choice("administrator signed in", UserLevelButtons, 0, 1);
  // ShownValue masks this word and the next as "**", and ShownValueEntry refuses typed text for
  // both.
  r[35] = Action("administrator password, first four digits", 0, 9999);
  r[36] = Action("administrator password, last two digits (taken mod 100)", 0, 99);
  r[38] = Ctl("serial rate", "BaudBateBox", 0, 7, BaudRateItems);
  r[40] = Ctl("noise gate switch", "NoiseSwBox", 0, 1, NoiseSwitchItems);
  r[41] = Ctl("noise gate level", "NoiseGateBox", 0, 10, GateLevelItems);
}

// The 16 bands of 5 words fill indexes 0 to 79, so the switches begin at 80.
constexpr void AddFactory(ParamRow& r) {
  for (std::size_t b = 0; b < FactoryBandCount; ++b) {
    const std::size_t base = BandFields * b;
    r[base] = Ctl("factory EQ band type", FactoryModeBoxes[b], 0, 12, FactoryModeItems);
    // Must not be 1: these boxes hold a plain type up to 12, and kind 1 would have ShownValue read
    // 12 as type 2 with bypass.
    r[base].kind = 0;
    r[base + 1] = Edit("factory EQ band frequency", FactoryFreEdits[b], 2, 20, 20000);
    r[base + 2] =
        Edit("factory EQ band gain (position / 5 - 30 dB)", FactoryGainEdits[b], 3, 0, 210);
    r[base + 3] = Edit("factory EQ band Q", FactoryQEdits[b], 4, 0, 109);
    r[base + 4] = Edit("factory EQ band shelf Q", FactoryQEdits[b], 4, 0, 30);
  }
  r[80] = Ctl("effect in/out", "SysInOutBox", 0, 3, EffectInOutItems);
  r[81] = Ctl("echo gain switch", "SysEchoIOBox", 0, 1, EffectGainItems);
  r[82] = Ctl("reverb gain switch", "SysRvbIOBox", 0, 1, EffectGainItems);
}

// Keeps the kind and range of the music and microphone PowerEX pairs the same.
constexpr ParamEntry PowerDegree(std::string_view bar, std::string_view pane) {
  return Bar("PowerEX degree", bar, pane, 25, 0, 20);
}
constexpr ParamEntry PowerFrequency(std::string_view bar, std::string_view pane) {
  return Bar("PowerEX frequency", bar, pane, 24, 0, 180);
}

constexpr void AddMusic(ParamGrid& g) {
  ParamRow& r = g[ChMusic];
  r[0] = Choice("music input select", MusicInputButtons, 0, 3);
  r[1] = Bar("input gain", "MusInGainBar", "MusInGainPane", 14, 0, 230);
  r[2] = Ctl("phase (down = inverted)", "MusPhaseBtn", 0, 1);
  r[3] = Choice("manual / automatic mode (1 = manual)", ModeButtons, 0, 1);
  r[4] = Choice("scene (0 = Sing, 1 = Disco)", SceneButtons, 0, 1);
  r[5] = Scened(PowerDegree("MusPowerGainBar", "MusPowerGainPane"));
  r[6] = Scened(PowerFrequency("MusPowerFreBar", "MusPowerFrePane"));
  r[7] = Ctl("compressor switch", "MusRmsSwBox", 0, 1, CompressorSwitchItems);
  r[8] = Bar("compressor level", "MusRmsLevelBar", "MusRmsLevelPane", 15, 0, 37);
  r[9] = Bar("compressor attack", "MusRmsAttackBar", "MusRmsAttackPane", 17, 0, 100);
  r[10] = Bar("compressor release", "MusRmsReleaseBar", "MusRmsReleasePane", 16, 0, 7);
  r[11] = Bar("compressor ratio", "MusRmsRatioBar", "MusRmsRatioPane", 27, 0, 40);
  // Not shared: of the channels on the music EQ controls, this one gets Binding::Map and the
  // others Binding::Shared.
  AddEq(g, ChMusic, MusicEq, false, true);

  // The Disco scene's PowerEX and EQ, on the same controls while that scene is active.
  ParamRow& d = g[ChMusicDisco];
  // Copies the finished entry, scene flag included, so r[5] and r[6] must be filled first; an
  // empty one would become listed without a name.
  d[5] = Rebound(r[5]);
  d[6] = Rebound(r[6]);
  AddEq(g, ChMusicDisco, MusicEq, true, true);
}

constexpr void AddMics(ParamGrid& g) {
  // The microphone channels are 4, 5, 16 and 17, not one run, so n picks the control names and
  // mics[n] the row.
  constexpr std::array<int, 4> mics{ChMic1, ChMic2, ChMic3, ChMic4};
  for (std::size_t n = 0; n < mics.size(); ++n) {
    ParamRow& r = g[static_cast<std::size_t>(mics[n])];
    r[4] = Ctl("phase", MicPhaseBtns[n], 0, 1);
    r[6] = Bar("input gain", MicInGainBars[n], MicInGainPanes[n], 14, 0, 230);
    AddEq(g, mics[n], MusicEq, true, false);
  }
  // The settings common to all microphones are held once, in the first microphone's row; the other
  // microphone rows leave these indexes unlisted.
  ParamRow& m1 = g[ChMic1];
  m1[2] =
      Ctl("feedback eliminator (all microphones)", "MicFBETypeBox", 0, 6, FeedbackEliminatorItems);
  m1[7] = Ctl("compressor switch (all microphones)", "MicRmsSwBox", 0, 1, CompressorSwitchItems);
  m1[8] = Bar("compressor level (all microphones)", "MicRmsLevelBar", "MicRmsLevelPane", 15, 0, 37);
  m1[9] =
      Bar("compressor attack (all microphones)", "MicRmsAttackBar", "MicRmsAttackPane", 17, 0, 100);
  m1[10] = Bar("compressor release (all microphones)", "MicRmsReleaseBar", "MicRmsReleasePane", 16,
               0, 7);
  m1[11] =
      Bar("compressor ratio (all microphones)", "MicRmsRatioBar", "MicRmsRatioPane", 27, 0, 40);
  // The microphones' PowerEX pair sits in the second microphone's row, without the scene flag that
  // the music pair has.
  ParamRow& m2 = g[ChMic2];
  m2[1] = PowerDegree("MicPowerGainBar", "MicPowerGainPane");
  m2[2] = PowerFrequency("MicPowerFreBar", "MicPowerFrePane");
}

constexpr void AddEffects(ParamGrid& g) {
  ParamRow& e = g[ChEcho];
  e[0] = Ctl("echo type", "EchoATypeBox", 0, 1, EchoTypeItems);
  e[1] = Bar("pre-delay", "EchoPreDelayBar", "EchoPreDelayEdit", 10, 0, 100);
  e[2] = Bar("effect level", "EchoEffGainBar", "EchoEffGainEdit", 8, 0, 100);
  e[3] = Ctl("effect phase", "EchoEffPhaseBtn", 0, 1);
  e[4] = Bar("direct level", "EchoDirectGainBar", "EchoDirectGainEdit", 8, 0, 100);
  e[5] = Ctl("direct phase", "EchoDirectPhaseBtn", 0, 1);
  e[6] = Bar("delay time", "EchoBDelayBar", "EchoBDelayEdit", 9, 0, 500);
  e[7] = Bar("repeat ratio", "EchoBRepeatBar", "EchoBRepeatEdit", 8, 0, 85);
  e[8] = Bar("right-channel width", "EchoBLRwidthBar", "EchoBLRwidthEdit", 19, 0, 100);
  e[9] = Bar("echo to reverb level", "RvBEchoGainBar", "RvBEchoGainEdit", 8, 0, 100);
  e[13] = Bar("repeat high-pass (shown up to 205)", "EchoBHPBar", "EchoBHPEdit", 20, 0, 241);
  e[14] = Bar("repeat low-pass", "EchoBLPBar", "EchoBLPEdit", 21, 0, 100);
  // The header starts at 23 - 8 = 15, just after the last index set above; a setting placed at 15
  // or higher could be overwritten here.
  AddEq(g, ChEcho, EffectEq, false, false);

  ParamRow& r = g[ChReverb];
  r[0] = Ctl("direct phase", "RvbDirectPhaseBtn", 0, 1);
  r[1] = Bar("reverb level", "RvbGainBar", "RvbGainEdit", 8, 0, 100);
  r[2] = Bar("direct level", "RvbDirectGainBar", "RvbDirectGainEdit", 8, 0, 100);
  r[3] = Bar("treble decay", "RvbTrebleDecayBar", "RvbTrebleDecayPane", 11, 0, 90);
  r[4] = Ctl("phase", "RvbPhaseBtn", 0, 1);
  r[5] = Bar("pre-delay", "RvbPreDelayBar", "RvbPreDelayEdit", 10, 0, 100);
  r[6] = Bar("reverb time", "RvbDelayBar", "RvbDelayEdit", 12, 5, 80);
  // Uses the controls that the echo channel binds, so it is marked shared.
  AddEq(g, ChReverb, EffectEq, true, false);
}

constexpr void AddOutputs(ParamGrid& g) {
  for (std::size_t n = 0; n < 8; ++n) {
    const int ch = ChOut1 + static_cast<int>(n);
    ParamRow& r = g[static_cast<std::size_t>(ch)];
    // A mixer word packs both scenes, one byte each, so the five levels from here on must keep
    // their maximum within 255.
    r[1] = Scened(
        Bar("direct (mic) level", OutDirectMixerBars[n], OutDirectMixerPanes[n], 14, 0, 230));
    r[2] = Scened(Bar("echo level", OutEchoMixerBars[n], OutEchoMixerPanes[n], 14, 0, 230));
    r[3] = Scened(Bar("reverb level", OutRvbMixerBars[n], OutRvbMixerPanes[n], 14, 0, 230));
    r[4] = Scened(Bar("music left level", OutMusLMixerBars[n], OutMusLMixerPanes[n], 14, 0, 230));
    r[5] = Scened(Bar("music right level", OutMusRMixerBars[n], OutMusRMixerPanes[n], 14, 0, 230));
    // CH5..CH8's boxes sit one page along (CH8, CH5, CH6, CH7): see EffectLrChannel.
    r[6] = Ctl("Effect L/R", OutEchoLRMixerBoxes[n], 0, 1, EffectLrItems);
    r[7] = Ctl("mute", OutMuteBtns[n], 0, 1);
    r[8] = Ctl("phase", OutPhaseBoxes[n], 0, 1, OutPhaseItems);
    // CopyChannel skips this index, so copying an output leaves the destination's group as it was.
    r[9] = Ctl("group: the output whose EQ this one uses", OutLinkBoxes[n], 0, 7, GroupItems);
    r[10] = Bar("delay", OutDelayBars[n], OutDelayPanes[n], 18, 0, 1000);
    r[11] = Bar("output gain", OutGainBars[n], OutGainPanes[n], 13, 0, 275);
    r[12] = Bar("limiter attack", OutLimitAttackBars[n], OutLimitAttackPanes[n], 17, 0, 200);
    r[13] = Bar("limiter release", OutLimitReleaseBars[n], OutLimitReleasePanes[n], 16, 0, 7);
    r[14] = Bar("limiter level", OutLimitGainBars[n], OutLimitGainPanes[n], 15, 0, 40);
    AddEq(g, ch, MusicEq, true, false);
  }
}

// Value initialisation leaves every entry unlisted before the rows are filled. Each call writes
// rows of its own, so their order is free; only within AddMusic does it matter.
constexpr ParamGrid BuildGrid() {
  ParamGrid g{};
  AddSystem(g[ChSystem]);
  AddFactory(g[ChFactory]);
  AddMusic(g);
  AddMics(g);
  AddEffects(g);
  AddOutputs(g);
  return g;
}

// Because this is evaluated by the compiler, an index outside a row or a name array stops the
// build instead of failing at run time.
constexpr ParamGrid Grid = BuildGrid();
// Has static lifetime because FindParam returns a reference to it.
constexpr ParamEntry Unlisted{};

// An empty name would match every entry that lacks a control or a display, so the caller must rule
// it out first.
constexpr bool EntryNames(const ParamEntry& e, std::string_view name) {
  if (e.control == name || e.display == name) return true;
  for (std::string_view c : e.choices)
    if (c == name) return true;
  return false;
}

}  // namespace

const ParamGrid& ParamIndexMap() { return Grid; }

// Never fails: a bad channel or index gives Unlisted, so callers test Listed() and need no null
// check.
const ParamEntry& FindParam(int channel, int index) {
  // The limit is the row width, not ParamCount; an index between the two gives a default entry,
  // which is unlisted as well. An index taken from a code can reach 255, well past the 86 entries
  // of a row.
  if (!ValidChannel(channel) || index < 0 || index >= ValuesWidth) return Unlisted;
  return Grid[static_cast<std::size_t>(channel)][static_cast<std::size_t>(index)];
}

// Scans the whole grid on each call. A shared control gives one code per channel that uses it:
// MusPowerGainBar gives 2 * 256 + 5 = 517 and 3 * 256 + 5 = 773. Going by channel and then by
// index makes the result ascending, and an entry is added once even if several of its names match.
std::vector<ParamCode> CodesOfControl(std::string_view name) {
  std::vector<ParamCode> codes;
  if (name.empty()) return codes;
  for (int c = 0; c <= MaxChannel; ++c)
    for (int i = 0; i < ValuesWidth; ++i)
      if (EntryNames(Grid[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)], name))
        codes.push_back(MakeCode(c, i));
  return codes;
}

}  // namespace qv
