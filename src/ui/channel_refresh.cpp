/*
 * Copies the model's stored values into the window's controls and keeps the edits, graph and
 * captions in line with them. RefreshChannel drives it in a fixed order: settle the scene and the
 * current EQ channel, rebuild ChannelValues, bind the shared controls, then load, since
 * LoadChannel finds its controls through the map and its values in the rebuilt table. The mode,
 * input and device displays follow, and the graph and caption come last. ApplyManualMode and
 * WriteChannelCaption both read CurrentEqChannel, so it must be up to date before either is
 * called.
 */
#include "ui/channel_refresh.h"

#include <charconv>
#include <cstdio>
#include <string>

#include "platform/bilingual_text.h"
#include "ui/band_highlight.h"
#include "ui/form_texts.h"
#include "ui/users_password.h"
#include "ui/value_display.h"

namespace qv {

namespace {

constexpr Rgb BorderManual{128, 128, 128};
constexpr Rgb BorderAutomatic{255, 0, 0};
constexpr int ModeWord = 3;
constexpr int InputWord = 0;

std::string Digits(const char* pattern, long value) {
  char text[32];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

// The Hint of a control as a number; nothing when it is none.
std::optional<int> HintNumber(const Control& c) {
  const std::string& h = c.Hint();
  int n = 0;
  const auto [end, ec] = std::from_chars(h.data(), h.data() + h.size(), n);
  // The whole Hint must be a number: "12" gives 12, while an empty Hint or "8a" gives nothing.
  if (ec != std::errc() || end != h.data() + h.size()) return std::nullopt;
  return n;
}

// Shows a stored position in an edit through the value display, without sending.
void ShowStoredValue(MainWindow& w, Edit& edit, int v) {
  FormatValue(w.values, edit, StepNone, RefreshOrigin, v);
}

void LoadBypassButton(BitmapButton& button, int v) {
  // The Hint is set to the inverse of v before the press, so a click handler that flips it ends at
  // the stored state: 0 sets "1", any other value "0".
  button.SetHint(v == 0 ? "1" : "0");
  button.Click();
}

// Whether a shared edit now edits the slot's own channel (or its group leader). Showing a value
// stores it at the edit's code, so a row whose shared edits are bound to another channel must
// not be shown through them.
bool EditsChannelOf(const MainWindow& w, const Edit& edit, int c, int j) {
  const ParamCode own = MirrorCode(w.model, MakeCode(c, j), c);
  return ChannelOf(ResolveCode(w.model, edit.Tag())) == ChannelOf(own);
}

// The class of a slot's primary control decides how its value is shown. With all set, two kinds
// are passed over and left to the refresh of the current channel: a combo box paired with a check
// box, and an edit whose Hint is not a number above 7.
void LoadChannel(MainWindow& w, int c, bool all) {
  const auto ch = static_cast<std::size_t>(c);
  // Bypass buttons are recognised by having the same caption as this one, read at run time; bitmap
  // buttons with another caption are left untouched.
  const std::string bypassCaption = w.Get("MusEQAllPassBtn").Caption();
  for (int j = 0; j < ParamCount[ch]; ++j) {
    Control* p = w.map.Primary(c, j);
    if (!p || p == w.map.Example) continue;
    Control* s = w.map.Secondary(c, j);
    const int v = w.model.ChannelValues[ch][static_cast<std::size_t>(j)];
    if (auto* bar = As<TrackBar>(p)) {
      bar->SetPosition(v);  // its change handler formats the value display
    } else if (auto* button = As<GlassButton>(p)) {
      button->SetDown(v != 0);
    } else if (auto* bitmap = As<BitmapButton>(p)) {
      if (bitmap->Caption() == bypassCaption) LoadBypassButton(*bitmap, v);
    } else if (auto* box = As<ComboBox>(p)) {
      if (auto* bypass = As<CheckBox>(s)) {
        if (all) continue;
        // One value packs both controls: 13 selects item 3 and ticks the bypass box, 3 selects the
        // same item with the box clear.
        box->SetItemIndex(v % 10);
        bypass->SetChecked(v / 10 != 0);
      } else {
        box->SetItemIndex(v);
      }
    } else if (auto* edit = As<Edit>(p)) {
      const std::optional<int> kind = HintNumber(*edit);
      if ((!all || (kind && *kind > 7)) && EditsChannelOf(w, *edit, c, j))
        ShowStoredValue(w, *edit, v);
    }
  }
}

void SetRuntimeText(Control& c, const std::string& text) {
  c.SetCaption(text);
  c.SetHint(text);
}

void ShowModeButtons(MainWindow& w) {
  const bool manual = w.model.DeviceImage[ChMusic][ModeWord] == 1;
  w.Get<BitmapButton>("ManulModeBtn").SetFace(manual ? ButtonFace::Down : ButtonFace::Disabled);
  w.Get<BitmapButton>("AutoModeBtn").SetFace(manual ? ButtonFace::Disabled : ButtonFace::Down);
  const bool sing = w.model.DeviceImage[ChMusic][SceneWord] == 0;
  w.Get<BitmapButton>("SingModeBtn").SetFace(sing ? ButtonFace::Down : ButtonFace::StayDown);
  w.Get<BitmapButton>("DiscoModeBtn").SetFace(sing ? ButtonFace::StayDown : ButtonFace::Down);
}

void ShowMusicInput(MainWindow& w) {
  const int input = w.model.DeviceImage[ChMusic][InputWord];
  if (input < 0 || input >= static_cast<int>(w.map.MusicInputButtons.size())) return;
  if (RadioButton* r = w.map.MusicInputButtons[static_cast<std::size_t>(input)])
    r->SetChecked(true);
}

// The CH5..CH8 boxes sit on other outputs' pages; each shows the word of its own code.
void ShowEffectLrBoxes(MainWindow& w) {
  for (const char* name :
       {"CHN5EchoLRMixerBox", "CHN6EchoLRMixerBox", "CHN7EchoLRMixerBox", "CHN8EchoLRMixerBox"}) {
    ComboBox& box = w.Get<ComboBox>(name);
    box.SetItemIndex(w.model.Word(box.Tag()));
  }
}

std::string ModeName(const MainWindow& w, int slot) {
  // The slot can come straight from a device word, so one outside the list yields an empty name
  // instead of reaching the link.
  if (slot < 0 || slot >= PresetSlotCount) return {};
  return w.link.ModeName(slot);
}

void ShowPresetLists(MainWindow& w) {
  std::vector<std::string> items;
  for (int n = 1; n <= PresetSlotCount; ++n)
    items.push_back(std::to_string(n) + "-" + ModeName(w, n - 1));
  const auto& system = w.model.DeviceImage[ChSystem];
  ComboBox& mode = w.Get<ComboBox>("SysModeBox");
  ComboBox& start = w.Get<ComboBox>("SysStartModeBox");
  // The lists are filled before the indices are set, since an index only has meaning in the new
  // list. Indices count from 0 and labels from 1: index 0 selects the entry starting "1-".
  mode.SetItems(items);
  start.SetItems(items);
  start.SetItemIndex(system[12]);
  mode.SetItemIndex(system[14]);
  w.Get<Edit>("PresetModeEdit").SetText(ModeName(w, system[14]));
}

void ShowLinkedDevice(MainWindow& w, bool all) {
  const auto& values = w.model.ChannelValues[ChSystem];
  // Replaces the hexadecimal form RefreshChannel has just written with decimal digits: a word of
  // 26 turns from 001A into 0026.
  SetRuntimeText(w.Get("DeviceIDLabel"), Digits("%04ld", values[2]) + Digits("%04ld", values[3]));
  SetRuntimeText(w.Get("SoftVersionPane"),
                 "v" + std::to_string(values[4]) + "." + std::to_string(values[6]));
  w.CurrentPassword = DevicePassword(values[SysPasswordFirst], values[SysPasswordLast]);

  ComboBox& rate = w.Get<ComboBox>("BaudBateBox");
  if (rate.OnChange) {
    // The handler is called on a copy, so it stays alive even if it assigns OnChange while
    // running.
    auto handler = rate.OnChange;
    handler(rate);
  }

  const bool admin = values[33] == 1;
  const std::string level = w.Get(admin ? "ManagerLabel" : "UserLabel").Caption();
  w.form.SetCaption(std::string(BaseCaption) + "[" + level + "]");
  w.Get<RadioButton>(admin ? "AdminRadioButton" : "UserRadioButton").SetChecked(true);
  w.Get("SysUserMangerGrop").SetEnabled(false);

  if (all) {
    ShowPresetLists(w);
    if (w.link.DeviceHealth() != DeviceHealthy)
      w.dialogs.ShowMessage(std::string(DeviceFaultMessage));
  }
  SetRuntimeText(w.Get("CurrentModeLabel"),
                 std::to_string(w.model.DeviceImage[ChSystem][14] + 1) + " )");
}

// Re-evaluates which user Q edits the filter types enable (the handler sends nothing now).
void RecheckFilterEdits(MainWindow& w) {
  ComboBox& type = w.Get<ComboBox>("MusHPTypeBox");
  if (type.OnChange) {
    auto handler = type.OnChange;
    handler(type);
  }
}

bool IsMusic(int channel) { return channel == ChMusic || channel == ChMusicDisco; }

// The same field of the same band in the channel being edited (its first band when it has fewer):
// after a scene switch the common panel shows the music channel now edited, not the other scene's.
ParamCode SameBandOfCurrentChannel(const Model& m, ParamCode code) {
  const int ch = m.CurrentEqChannel;
  if (!ValidCode(code) || !ValidChannel(ch) || ChannelOf(code) == ch) return code;
  const int located = LocateEqField(code);
  if (located == NotEqField) return code;
  const int band = located / 256;
  const int field = located % 256;
  const int bands = BandCount[static_cast<std::size_t>(ch)];
  if (field < 1 || field > 4 || bands == 0) return code;
  // The field keeps its number, the band only when the target has it: band 6 of a longer channel
  // becomes band 0 in a channel with 5.
  return MakeCode(
      ch, EqStart[static_cast<std::size_t>(ch)] + BandFields * (band < bands ? band : 0) + field);
}

bool OnEqPage(const MainWindow& w) { return w.CurrentPage == 0 || w.CurrentPage == 1; }

}  // namespace

void RefreshChannel(MainWindow& w, int arg) {
  Model& m = w.model;
  const bool all = arg == AllChannels;
  // Loading the controls runs their handlers, which would make the last band loaded the current
  // edit and a filter type the last edit: the user's selection and last edit survive the refresh.
  Edit* const selected = w.values.CurrentEdit;
  const ParamCode lastEdit = w.values.LastEditCode;
  // Both flags go up before any control is touched, because setting a position, index or check can
  // run its change handler.
  w.RefreshInProgress = true;
  w.link.SetNoSend(true);

  m.Scene = m.DeviceImage[ChMusic][SceneWord] != 0 ? 1 : 0;
  // Only a music selection follows the scene; any other channel stays selected.
  if (IsMusic(m.CurrentEqChannel)) m.CurrentEqChannel = m.Scene == 0 ? ChMusic : ChMusicDisco;
  RebuildChannelValues(m, m.Scene);
  // Binding must precede loading: it rewrites the Tags, and EditsChannelOf compares those to
  // decide whether an edit may show this channel's value.
  BindSharedControls(w.map, m, m.CurrentEqChannel);
  ApplyManualMode(w, m.DeviceImage[ChMusic][ModeWord] != 0);

  for (int c = 0; c <= MaxChannel; ++c)
    if (all || c == arg) LoadChannel(w, c, all);
  // The scene moved the music EQ to the other music channel: show that one's EQ as well.
  if (IsMusic(arg) && IsMusic(m.CurrentEqChannel) && arg != m.CurrentEqChannel)
    LoadChannel(w, m.CurrentEqChannel, false);

  const auto& system = m.ChannelValues[ChSystem];
  SetRuntimeText(w.Get("DeviceIDLabel"), Digits("%04lX", system[2]) + Digits("%04lX", system[3]));
  ShowModeButtons(w);
  ShowMusicInput(w);
  ShowEffectLrBoxes(w);
  if (w.link.State() != LinkState::Offline) ShowLinkedDevice(w, all);

  if (OnEqPage(w)) RecheckFilterEdits(w);
  ShowBandInCommonPanel(w.values, SameBandOfCurrentChannel(m, lastEdit));
  w.values.CurrentEdit = selected;
  // The refresh may have rewritten the selected edit's text, so LastGoodText is taken again from
  // what it shows now.
  if (selected) w.values.LastGoodText = selected->Text();
  w.values.LastEditCode = w.DrawnEditCode;
  w.values.LastEditValue = w.DrawnEditValue;
  // Lowered before DrawEq, since the graph does not draw while it is set; NoSend stays up until
  // the caption is done.
  w.RefreshInProgress = false;

  if (OnEqPage(w)) {
    w.DrawEq(DrawAllCurves, m.CurrentEqChannel);
    w.DrawEq(0, m.CurrentEqChannel);
  }
  WriteChannelCaption(w);
  w.link.SetNoSend(false);
}

void ApplyManualMode(MainWindow& w, bool manual) {
  for (int c = ChOut1; c <= ChOut8; ++c) {
    for (int j = 1; j <= 5; ++j) {
      Control* p = w.map.Primary(c, j);
      // Null and the placeholder edit match neither class, so unbound slots are passed over.
      if (As<TrackBar>(p) || As<ComboBox>(p)) p->SetEnabled(manual);
    }
  }
  for (const char* name : {"SingModeBtn", "DiscoModeBtn", "MusPowerGainBar", "MusPowerFreBar"})
    w.Get(name).SetEnabled(manual);

  const int ch = w.model.CurrentEqChannel;
  const bool music = ch == ChMusic || ch == ChMusicDisco;
  // The lock on the EQ panels concerns music only: a microphone or output channel stays editable
  // in automatic mode.
  const bool enabled = !music || manual;
  for (const char* name : {"EQGropPanel", "LHPGropPanel", "DisEQPanel", "EQControlPanel"})
    w.Get(name).SetEnabled(enabled);
  for (const char* name : {"EQGropPanel", "LHPGropPanel", "EQControlPanel"})
    w.Get<Panel>(name).SetBorderColour(enabled ? BorderManual : BorderAutomatic);
}

void WriteChannelCaption(MainWindow& w) {
  // The low byte of PageKey picks the button, so 259 gives 3; a remainder without a button leaves
  // both names empty.
  const int tag = w.PageKey % 256;
  std::string caption, other;
  if (tag >= 0 && tag < PageButtonCount) {
    const auto t = static_cast<std::size_t>(tag);
    if (w.map.PageButtons[t]) caption = w.map.PageButtons[t]->Caption();
    other =
        std::string(w.UiLanguage == 1 ? PageButtonSpecs[t].english : PageButtonSpecs[t].chinese);
  }
  const int ch = w.model.CurrentEqChannel;
  std::string suffix, otherSuffix;
  switch (ch) {
    case ChMic1:
      suffix = "-1";
      break;
    case ChMic2:
      suffix = "-2";
      break;
    case ChMic3:
      suffix = "-3";
      break;
    case ChMic4:
      suffix = "-4";
      break;
    default:
      if (ch >= ChOut1 && ch <= ChOut8) {
        // Groups are stored from 0, so a stored 0 appears as "(Group-1)".
        const std::string group =
            std::to_string(w.model.ChannelValues[static_cast<std::size_t>(ch)][OutGroupIndex] + 1);
        const std::string chinese = "(编组-" + group + ")", english = "(Group-" + group + ")";
        suffix = w.UiLanguage == 1 ? chinese : english;
        otherSuffix = w.UiLanguage == 1 ? english : chinese;
      }
  }
  // Microphone suffixes read the same in both languages, so the one text serves both; for a
  // channel with no suffix both stay empty.
  if (otherSuffix.empty()) otherSuffix = suffix;
  // The Hint keeps the other language's form, so that a language switch finds both.
  Label& form = w.Get<Label>("EQFormLabel");
  form.SetCaption(caption + suffix);
  form.SetHint(other + otherSuffix);

  const std::string chinese = std::string(CurrentChannelChinese);
  const std::string english = std::string(CurrentChannelEnglish);
  const std::string end = std::string(CurrentChannelEnd);
  const bool inChinese = w.UiLanguage == 1;
  // Reads back the label just filled: its Caption holds the current language and its Hint the
  // other, so in Chinese the English text is built from the Hint.
  SetBilingualText(w.Get<Label>("CurChnLabel"), w.UiLanguage,
                   english + (inChinese ? form.Hint() : form.Caption()) + end,
                   chinese + (inChinese ? form.Caption() : form.Hint()) + end);
}

}  // namespace qv
