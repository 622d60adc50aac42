// The handlers of the band type, bypass, option and filter type boxes, the switches and the
// music input choice.
#include <string>

#include "ui/handlers_params.h"
#include "ui/main_window.h"
#include "ui/value_display.h"

namespace qv {

namespace {

constexpr int BypassOffset = 10;  // a band's mode value is type + 10 while bypassed
constexpr int MusicInputCode = ChMusic * 256 + 0;

// A filter type whose value list entry ends in 4 ("12dB USER", "24dB USER").
bool UserFilterType(const ComboBox* box) {
  if (!box) return false;
  const std::optional<int> v = SelectedNumber(*box);
  return v && *v % 10 == 4;
}

}  // namespace

void ParamHandlers::MusModeBox1Change(ComboBox& box) {
  if (!Bound(box)) return;
  Model& m = w_.model;
  const ParamCode code = ResolveCode(m, box.Tag());
  const int type = box.ItemIndex();
  int value = type;
  if (auto* bypass = As<CheckBox>(w_.map.Secondary(code)); bypass && bypass->Checked())
    value += BypassOffset;
  w_.link.SendParam(code, value);

  // The band's Q field follows the type: parametric and allpass use field 3, shelves field 4.
  const ParamCode q = type == 0 || type == 3 ? code + 3 : code + 4;
  if (auto* edit = As<Edit>(w_.map.Primary(q))) {
    w_.values.CurrentEdit = edit;
    FormatValue(w_.values, *edit, StepNone, RefreshOrigin, m.Value(q));
  }
  w_.values.LastEditCode = code;
  w_.values.LastEditValue = value;
}

void ParamHandlers::MusBypassCheck1Click(CheckBox& check) {
  w_.eqEdit.BandEditSelected = false;
  Model& m = w_.model;
  const ParamCode code = ResolveCode(m, check.Tag());
  auto* box = As<CheckBox>(w_.map.Secondary(check.Tag()));
  if (!box) return;
  const int stored = m.Value(code);
  const int value = box->Checked() ? stored + BypassOffset : stored % BypassOffset;
  w_.link.SendParam(code, value);
  w_.values.LastEditCode = code;
  w_.values.LastEditValue = value;
}

void ParamHandlers::EchoDirectPhaseBtnClick(GlassButton& button) {
  w_.link.SendParam(button.Tag(), button.Down() ? 1 : 0);
}

void ParamHandlers::MusRmsSwBoxChange(ComboBox& box) {
  w_.link.SendParam(box.Tag(), box.ItemIndex());
  if (box.Name() == BaudBoxName) RetuneSerialPort(box);
}

// The device's serial rate changed: a link over the serial line is gone (the device now talks
// at the new rate), and the PC's port follows the rate whatever the transport. While a refresh
// loads the box, only the port follows.
void ParamHandlers::RetuneSerialPort(const ComboBox& box) {
  const int item = box.ItemIndex();
  const bool known = item >= 0 && item < static_cast<int>(BaudRates.size());
  if (controller_)
    controller_->SerialRateChanged(known ? BaudRates[static_cast<std::size_t>(item)] : 0);
}

void ParamHandlers::MusHPTypeBoxChange(ComboBox& box) {
  const ParamCode code = ResolveCode(w_.model, box.Tag());
  const int value = box.ItemIndex();
  w_.link.SendParam(code, value);
  w_.values.LastEditCode = code;
  w_.values.LastEditValue = value;
  UpdateUserQEdits();
}

// Both user Q edits of the page shown are enabled exactly when their filter has a USER type.
void ParamHandlers::UpdateUserQEdits() {
  const char* prefix = nullptr;
  if (w_.CurrentPage == 0)
    prefix = "Mus";
  else if (w_.CurrentPage == 1)
    prefix = "Echo";
  else
    return;
  const std::string p = prefix;
  for (const char* filter : {"HP", "LP"}) {
    const bool user = UserFilterType(w_.form.Find<ComboBox>(p + filter + "TypeBox"));
    if (Control* edit = w_.form.Find(p + filter + "userQEdit")) edit->SetEnabled(user);
  }
}

void ParamHandlers::RzRadioButton1Click(RadioButton& radio) {
  w_.link.SendParam(MusicInputCode, radio.Tag());
}

}  // namespace qv
