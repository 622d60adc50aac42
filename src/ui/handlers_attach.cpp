// Attaches the parameter handlers to their controls.
#include <charconv>
#include <string>

#include "model/control_names.h"
#include "ui/eq_edit_names.h"
#include "ui/handlers_params.h"
#include "ui/main_window.h"

namespace qv {

namespace {

bool IsVolumeBar(std::string_view name) {
  for (const VolumeGroup& g : VolumeGroups)
    if (name == g.start || name == g.max || name == g.normal) return true;
  return false;
}

bool IsCommonEqBar(std::string_view name) {
  for (std::string_view n : CommonEqBarNames)
    if (name == n) return true;
  return false;
}

// Names that the form lacks are passed over silently, so a misspelt list entry shows up only as a
// control that does not react.
template <class T, class Names, class Handler>
void AttachEach(Form& form, const Names& names, Handler handler) {
  for (std::string_view name : names) {
    if (T* c = form.Find<T>(std::string(name))) handler(*c);
  }
}

}  // namespace

std::optional<int> SelectedNumber(const ComboBox& box) {
  const std::string v = box.SelectedValue();
  int n = 0;
  const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  // The whole text must be a number: "24" gives 24, while "24dB", an empty value or a number too
  // large for int gives nothing.
  if (v.empty() || ec != std::errc() || end != v.data() + v.size()) return std::nullopt;
  return n;
}

// A control is bound when the control map names it as the editor of the code in its Tag. The
// factory page's spare controls are bound to nothing, and their Tag names no parameter.
bool ParamHandlers::Bound(const Control& c) const { return w_.map.Primary(c.Tag()) == &c; }

// The installed handlers capture this, so the ParamHandlers object must outlive the events of the
// form. Controls of a kind share one handler, which tells them apart by Tag or Name.
void ParamHandlers::Attach() {
  Form& form = w_.form;
  // Every parameter track bar except the common EQ bars and the volume bars.
  for (Control* c : form.Controls()) {
    auto* bar = As<TrackBar>(c);
    // The common EQ bars are left as they are; no handler is installed on them here.
    if (!bar || IsCommonEqBar(bar->Name())) continue;
    // Volume bars must not get the plain bar handler, which knows nothing of the one-step rule or
    // the ordering below the maximum.
    if (IsVolumeBar(bar->Name()))
      bar->OnChange = [this](TrackBar& b) { SysMusStartVolBarChange(b); };
    else
      bar->OnChange = [this](TrackBar& b) { EchoDirectGainBarChange(b); };
  }

  auto bandType = [this](ComboBox& box) {
    box.OnChange = [this](ComboBox& b) { MusModeBox1Change(b); };
  };
  AttachEach<ComboBox>(form, MusModeBoxes, bandType);
  AttachEach<ComboBox>(form, EchoModeBoxes, bandType);
  AttachEach<ComboBox>(form, FactoryModeBoxes, bandType);
  // This box takes the band type handler too, which returns at once for a box that fails the Bound
  // test.
  if (auto* spare = form.Find<ComboBox>("EchoBReHPTypeBox")) bandType(*spare);

  auto bypass = [this](CheckBox& check) {
    check.OnClick = [this](CheckBox& c) { MusBypassCheck1Click(c); };
  };
  AttachEach<CheckBox>(form, MusBypassChecks, bypass);
  AttachEach<CheckBox>(form, EchoBypassChecks, bypass);

  AttachEach<GlassButton>(form, SwitchButtonNames, [this](GlassButton& button) {
    button.OnClick = [this](GlassButton& b) { EchoDirectPhaseBtnClick(b); };
  });

  auto option = [this](ComboBox& box) {
    box.OnChange = [this](ComboBox& b) { MusRmsSwBoxChange(b); };
  };
  AttachEach<ComboBox>(form, OptionBoxNames, option);
  // These boxes also just send their item index, so the same handler serves both lists.
  AttachEach<ComboBox>(form, UnhandledOptionBoxNames, option);

  AttachEach<ComboBox>(form, FilterTypeBoxNames, [this](ComboBox& box) {
    box.OnChange = [this](ComboBox& b) { MusHPTypeBoxChange(b); };
  });

  // The four radios share one parameter, and the Tag of the one clicked is the value sent.
  for (int n = 1; n <= 4; ++n) {
    if (auto* radio = form.Find<RadioButton>("RzRadioButton" + std::to_string(n)))
      radio->OnClick = [this](RadioButton& r) { RzRadioButton1Click(r); };
  }

  AttachEach<ComboBox>(form, OutLinkBoxes, [this](ComboBox& box) {
    box.OnChange = [this](ComboBox& b) { Chn1LinkBoxChange(b); };
  });

  // MicCopyBtnClick searches CopyQuestions again by button name, so a new entry there needs no
  // change here.
  for (const CopyQuestion& q : CopyQuestions) {
    if (auto* button = form.Find<GlassButton>(std::string(q.button)))
      button->OnClick = [this](GlassButton& b) { MicCopyBtnClick(b); };
  }
}

}  // namespace qv
