#pragma once
// A tiny main window for the value display tests: band 1 and 2 of the music EQ, the music
// high-pass edits, output CH1's gain bar and pane, the band panels of both pages and both
// common EQ panels, with a host whose control map holds just these.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "model/fake_hooks.h"
#include "model/model.h"
#include "platform/controls_choice.h"
#include "platform/controls_container.h"
#include "platform/controls_text.h"
#include "platform/form.h"
#include "platform/scripted_dialogs.h"
#include "ui/band_highlight.h"
#include "ui/value_context.h"

namespace qv::test {

class FakeValueHost : public ValueHost {
 public:
  Control* PrimaryControl(ParamCode code) const override {
    const auto it = primary.find(code);
    return it == primary.end() ? nullptr : it->second;
  }
  int CurrentPage() const override { return page; }
  bool RefreshInProgress() const override { return refreshing; }

  std::map<ParamCode, Control*> primary;
  int page = 0;
  bool refreshing = false;
};

// Music band b (0-based) field f.
constexpr ParamCode MusBand(int b, int f) {
  return MakeCode(ChMusic, EqStart[ChMusic] + 5 * b + f);
}
constexpr ParamCode EchoBand(int b, int f) { return MakeCode(ChEcho, EqStart[ChEcho] + 5 * b + f); }
constexpr ParamCode OutGain = MakeCode(ChOut1, 11);
constexpr ParamCode MusHPFre = MakeCode(ChMusic, 17);
constexpr ParamCode MusHPuserQ = MakeCode(ChMusic, 18);

// The controls, made before the context so that it starts on MusFreEdit1.
struct TinyWindow {
  explicit TinyWindow(FakeValueHost& host) : host(host) {
    form.Add<Edit>(std::string(PlaceholderName), nullptr);
    for (int b = 0; b < 2; ++b) {
      const std::string n = std::to_string(b + 1);
      Bind(form.Add<ComboBox>("MusModeBox" + n, nullptr), MusBand(b, 0), "1");
      Bind(form.Add<Edit>("MusFreEdit" + n, nullptr), MusBand(b, 1), "2");
      Bind(form.Add<Edit>("MusGainEdit" + n, nullptr), MusBand(b, 2), "3");
      Edit& q = form.Add<Edit>("MusQEdit" + n, nullptr);
      Bind(q, MusBand(b, 3), "4");
      Bind(q, MusBand(b, 4), "4");  // bound twice: keeps the shelf-Q code
    }
    Bind(form.Add<ComboBox>("MusModeBox3", nullptr), MusBand(2, 0), "1");
    Bind(form.Add<Edit>("EchoFreEdit1", nullptr), EchoBand(0, 1), "2");
    Bind(form.Add<Edit>("MusHPFreEdit", nullptr), MusHPFre, "6");
    Bind(form.Add<Edit>("MusHPuserQEdit", nullptr), MusHPuserQ, "5");
    form.Get<ComboBox>("MusModeBox1").SetItems({"a", "b", "c"});

    auto& bar = form.Add<TrackBar>("Chn1OutGainBar", nullptr);
    bar.SetRange(0, 275);
    Bind(bar, OutGain, "");
    bar.OnChange = [this](TrackBar&) {
      barChanges.push_back(context ? context->SuppressEvents : false);
    };
    auto& pane = form.Add<ValuePane>("Chn1OutGainPane", nullptr);
    pane.SetTag(OutGain);
    pane.SetHint("13");

    for (std::string_view name : EqBandPanels) form.Add<Panel>(std::string(name), nullptr);
    for (std::string_view name : EffBandPanels) form.Add<Panel>(std::string(name), nullptr);
    for (const CommonPanelNames& p : CommonPanels) {
      for (std::string_view name : {p.freqBar, p.gainBar, p.qBar}) {
        auto& b = form.Add<TrackBar>(std::string(name), nullptr);
        b.OnChange = [this](TrackBar&) {
          barChanges.push_back(context ? context->SuppressEvents : false);
        };
      }
      form.Add<Label>(std::string(p.bandLabel), nullptr);
      for (std::string_view name : {p.freqPane, p.gainPane, p.qPane})
        form.Add<Edit>(std::string(name), nullptr);
    }
  }

  // Primary binding as the control map does it: the Tag names the slot, the host finds it.
  void Bind(Control& c, ParamCode code, const std::string& hint) {
    c.SetTag(code);
    c.SetHint(hint);
    host.primary[code] = &c;
  }

  template <class T = Control>
  T& Get(const std::string& name) {
    return form.Get<T>(name);
  }

  FakeValueHost& host;
  Form form{"TForm3"};
  const ValueContext* context = nullptr;
  std::vector<bool> barChanges;  // SuppressEvents as each bar's change handler saw it
};

class ValueTest : public ::testing::Test {
 protected:
  ValueTest() { window.context = &ctx; }

  Edit& EditNamed(const std::string& name) { return window.Get<Edit>(name); }
  std::string CaptionOf(const std::string& name) { return window.Get(name).Caption(); }

  Model model;
  FakeHooks link{model};
  ScriptedDialogs dialogs;
  FakeValueHost host;
  TinyWindow window{host};
  ValueContext ctx{model, link, window.form, dialogs, host};
};

}  // namespace qv::test
