// Every control name the window's behaviour addresses exists on the form, with the class the
// behaviour expects of it.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "ui/form_fixture.h"

namespace qv::test {
namespace {

using C = ControlClass;

// A name, or a numbered family "%d" from..to; no class means the behaviour does not depend on it.
struct NameRow {
  // In a family this is used as a printf format with one int argument, so it may hold a single %d
  // and no other percent sign. The spelling is matched as it stands, including its letter case:
  // "MIc%dInGainBar" and "Mic%dInGainPane" are both right and not interchangeable.
  const char* pattern;
  // An empty value, written {} in the table, limits the check to existence. LinkBtn, for instance,
  // may change from one button class to another without failing, while LinkLabel has to stay a
  // Label.
  std::optional<C> cls;
  // Zero marks a single name and is what a row gets when it gives no range. A family therefore
  // cannot start at 0; its pattern would be looked up with the %d still in it.
  int from = 0;
  // The upper bound is included, so 1, 12 stands for twelve names. A value below from would expand
  // to no names at all, and the row would then check nothing.
  int to = 0;
};

// A family can only cover names that differ in nothing but the number, so irregular spellings are
// split over several rows. Output gain needs "Chn1OutGainBar" by itself and "CHN%dOutGainBar" for
// 2 to 8; the channel pages need "Chn%d" for 1 to 4 and "chn%d" for 5 to 8; RzLabel1 stands apart
// from 107 to 113. The order of the rows has no effect on the result. When the window's behaviour
// starts to address another control, a row has to be added here, since nothing derives the table
// from the code that uses the names.
const NameRow Names[] = {
    // window shell and navigation
    {"MainPageControl", C::PageControl},
    {"AdvTabSheet%d", C::TabSheet, 1, 5},
    {"InOutFunChnPageControl", C::PageControl},
    {"MusicPage", C::TabSheet}, {"MicApage", C::TabSheet}, {"Chn%d", C::TabSheet, 1, 4},
    {"chn%d", C::TabSheet, 5, 8}, {"Copy", C::TabSheet},
    {"CurvyPanel1", C::Panel}, {"CurvyPanel35", C::Panel},
    {"MusPageBtn", C::BitmapButton}, {"MicPageBtn", C::BitmapButton},
    {"EffPageBtn", C::BitmapButton}, {"MixerPageBtn", C::BitmapButton},
    {"OutPageBtn%d", C::BitmapButton, 1, 8}, {"SysPageBtn1", C::BitmapButton},
    {"FactoryPagBtn", C::BitmapButton}, {"ExampleBtn", C::BitmapButton},
    {"EQFormLabel", C::Label}, {"CurChnLabel", C::Label}, {"Timer1", C::Timer},
    {"LinkLabel", C::Label}, {"LinkDeviceLaber", C::Label}, {"AdvGlassButton2", C::GlassButton},
    {"LinkBtn", {}}, {"UnLinkBtn", {}},
    {"MicGroupBox", {}}, {"MicABtn", {}}, {"MicBBtn", {}}, {"MicCBtn", {}}, {"MicDBtn", {}},
    {"CopyFormBtn", {}}, {"ChnGroupBox", {}}, {"MicInGroupBox", {}},
    {"AdvGlassButton17", {}}, {"AdvGlassButton19", {}}, {"EchoEQBtn", {}}, {"RvbEQBtn", {}},
    // EQ graph area
    {"EQAdvPanel", C::Panel}, {"DisEQPanel", C::Panel}, {"Image1", C::Image},
    {"EP%d", C::Image, 1, 15}, {"HPF", C::Image}, {"LPF", C::Image},
    {"EQlabel", C::Label}, {"EQPassLabel", C::Label},
    {"MusEQAllPassBtn", C::BitmapButton}, {"EchoEQAllpassBtn", C::BitmapButton},
    {"EQResetBtn", {}}, {"SingDiscoGropPane", {}},
    {"SingModeBtn", C::BitmapButton}, {"DiscoModeBtn", C::BitmapButton},
    {"ManulModeBtn", C::BitmapButton}, {"AutoModeBtn", C::BitmapButton}, {"Example", C::Edit},
    // EQ page
    {"EQGropPanel", C::Panel}, {"LHPGropPanel", C::Panel}, {"EQControlPanel", C::Panel},
    {"MicScrollBox", C::ScrollBox}, {"EQP%dGrop", C::Panel, 1, 12},
    {"MusModeBox%d", C::ComboBox, 1, 12}, {"MusBypassCheck%d", C::CheckBox, 1, 12},
    {"MusFreEdit%d", C::Edit, 1, 12}, {"MusGainEdit%d", C::Edit, 1, 12},
    {"MusQEdit%d", C::Edit, 1, 12},
    {"MusHPTypeBox", C::ComboBox}, {"MusLPTypeBox", C::ComboBox}, {"MusHPFreEdit", C::Edit},
    {"MusLPFreEdit", C::Edit}, {"MusHPuserQEdit", C::Edit}, {"MusLPuserQEdit", C::Edit},
    {"ComEQFreBar", C::TrackBar}, {"ComEQGainBar", C::TrackBar}, {"ComEQQValueBar", C::TrackBar},
    {"COMEQlabel", C::Label}, {"ComEQFreEdit", {}}, {"ComEQGainEdit", {}}, {"ComEQQvalueEdit", {}},
    // music, microphones
    {"MusInGainBar", C::TrackBar}, {"MusInGainPane", C::ValuePane},
    {"MusPhaseBtn", C::GlassButton}, {"MusPowerGainBar", C::TrackBar},
    {"MusPowerGainPane", C::ValuePane}, {"MusPowerFreBar", C::TrackBar},
    {"MusPowerFrePane", C::ValuePane}, {"MusRmsSwBox", C::ComboBox},
    {"MusRmsLevelBar", C::TrackBar}, {"MusRmsAttackBar", C::TrackBar},
    {"MusRmsReleaseBar", C::TrackBar}, {"MusRmsRatioBar", C::TrackBar},
    {"MusRmsLevelPane", C::ValuePane}, {"MusRmsAttackPane", C::ValuePane},
    {"MusRmsReleasePane", C::ValuePane}, {"MusRmsRatioPane", C::ValuePane},
    {"RzRadioButton%d", C::RadioButton, 1, 4},
    {"MicFBETypeBox", C::ComboBox}, {"MIC%dPhaseBtn", C::GlassButton, 1, 4},
    {"MIc%dInGainBar", C::TrackBar, 1, 4}, {"Mic%dInGainPane", C::ValuePane, 1, 4},
    {"MicRmsSwBox", C::ComboBox}, {"MicRmsLevelBar", C::TrackBar},
    {"MicRmsAttackBar", C::TrackBar}, {"MicRmsReleaseBar", C::TrackBar},
    {"MicRmsRatioBar", C::TrackBar}, {"MicPowerGainBar", C::TrackBar},
    {"MicPowerGainPane", C::ValuePane}, {"MicPowerFreBar", C::TrackBar},
    {"MicPowerFrePane", C::ValuePane},
    // outputs and copies
    {"Chn1DirectMixerBar", C::TrackBar}, {"CHN%dDirectMixerBar", C::TrackBar, 2, 8},
    {"Chn1DirectMixerPane", C::ValuePane}, {"Chn1EchoMixerBar", C::TrackBar},
    {"Chn1EchoMixerPane", C::ValuePane}, {"Chn1RvbMixerBar", C::TrackBar},
    {"Chn1RvbMixerPane", C::ValuePane}, {"Chn1MusLMixerBar", C::TrackBar},
    {"Chn1MusLMixerPane", C::ValuePane}, {"Chn1MusRMixerBar", C::TrackBar},
    {"Chn1MusRMixerPane", C::ValuePane}, {"Chn1EchoLRMixerBox", C::ComboBox},
    {"CHN%dEchoLRMixerBox", C::ComboBox, 2, 8}, {"Chn%dMuteBtn", C::GlassButton, 1, 8},
    {"Chn1PhaseBox", C::ComboBox}, {"Chn%dLinkBox", C::ComboBox, 1, 8},
    {"Chn1OutDelayBar", C::TrackBar}, {"Chn1OutDelayPane", C::ValuePane},
    {"Chn1OutGainBar", C::TrackBar}, {"CHN%dOutGainBar", C::TrackBar, 2, 8},
    {"Chn1OutGainPane", C::ValuePane}, {"Chn1LimitAttackBar", C::TrackBar},
    {"Chn1LimitAttackPane", C::ValuePane}, {"Chn1LimitReleaseBar", C::TrackBar},
    {"Chn1LimitReleasePane", C::ValuePane}, {"Chn1LimitGainBar", C::TrackBar},
    {"Chn1LimitGainPane", C::ValuePane},
    {"CopyChnInBox", C::ComboBox}, {"CopyChnTypeBox", C::ComboBox}, {"CopyChnOutBox", C::ComboBox},
    {"CopyMicInBox", C::ComboBox}, {"CopyMicTypeBox", C::ComboBox}, {"CopyMicOutBox", C::ComboBox},
    {"RzLabel1", C::Label}, {"RzLabel%d", C::Label, 107, 113}, {"OutCopyBtn", {}},
    {"MicCopyBtn", {}},
    // effect page
    {"EffEQGrop%d", C::Panel, 1, 5}, {"EchoModeBox%d", C::ComboBox, 1, 5},
    {"EchoBypassCheck%d", C::CheckBox, 1, 5}, {"EchoFreEdit%d", C::Edit, 1, 5},
    {"EchoGainEdit%d", C::Edit, 1, 5}, {"EchoQEdit%d", C::Edit, 1, 5},
    {"EchoHPTypeBox", C::ComboBox}, {"EchoLPTypeBox", C::ComboBox}, {"EchoHPFreEdit", C::Edit},
    {"EchoLPFreEdit", C::Edit}, {"EchoHPuserQEdit", C::Edit}, {"EchoLPuserQEdit", C::Edit},
    {"EFFComEQFreBar", C::TrackBar}, {"EFFComEQGainBar", C::TrackBar},
    {"EFFComEQQValueBar", C::TrackBar}, {"EFFCOMEQlabel", C::Label}, {"EFFComEQFreEdit", {}},
    {"EFFComEQGainEdit", {}}, {"EFFComEQQvalueEdit", {}},
    {"EchoATypeBox", C::ComboBox}, {"EchoPreDelayBar", C::TrackBar}, {"EchoPreDelayEdit", {}},
    {"EchoEffGainBar", C::TrackBar}, {"EchoEffGainEdit", {}}, {"EchoEffPhaseBtn", C::GlassButton},
    {"EchoDirectGainBar", C::TrackBar}, {"EchoDirectGainEdit", {}},
    {"EchoDirectPhaseBtn", C::GlassButton}, {"EchoBDelayBar", C::TrackBar}, {"EchoBDelayEdit", {}},
    {"EchoBRepeatBar", C::TrackBar}, {"EchoBRepeatEdit", {}}, {"EchoBLRwidthBar", C::TrackBar},
    {"EchoBLRwidthEdit", {}}, {"RvBEchoGainBar", C::TrackBar}, {"RvBEchoGainEdit", {}},
    {"EchoBHPBar", C::TrackBar}, {"EchoBHPEdit", {}}, {"EchoBLPBar", C::TrackBar},
    {"EchoBLPEdit", {}}, {"RvbDirectPhaseBtn", C::GlassButton}, {"RvbGainBar", C::TrackBar},
    {"RvbGainEdit", {}}, {"RvbDirectGainBar", C::TrackBar}, {"RvbDirectGainEdit", {}},
    {"RvbTrebleDecayBar", C::TrackBar}, {"RvbTrebleDecayPane", C::ValuePane},
    {"RvbPhaseBtn", C::GlassButton}, {"RvbPreDelayBar", C::TrackBar}, {"RvbPreDelayEdit", {}},
    {"RvbDelayBar", C::TrackBar}, {"RvbDelayEdit", {}},
    // system page
    {"SysStartModeBox", C::ComboBox}, {"SysModeBox", C::ComboBox},
    {"SysMusStartVolBar", C::TrackBar}, {"SysMusMaxVolBar", C::TrackBar},
    {"SysMicStartVolBar", C::TrackBar}, {"SysMicMaxVolBar", C::TrackBar},
    {"SysEffStartVolBar", C::TrackBar}, {"SysEffMaxVolBar", C::TrackBar},
    {"SysMusNormalVolBar", C::TrackBar}, {"SysMicNormalVolBar", C::TrackBar},
    {"SysEffNormalVolBar", C::TrackBar}, {"SysTotalVolBar", C::TrackBar},
    {"SysMusStartVolPane", C::ValuePane}, {"SysTotalVolPane", C::ValuePane},
    {"BassBootGainBox", C::ComboBox}, {"SysNoiseAttackBox", C::ComboBox},
    {"SysNoiseReleaseBox", C::ComboBox}, {"BaudBateBox", C::ComboBox}, {"NoiseSwBox", C::ComboBox},
    {"NoiseGateBox", C::ComboBox}, {"DeviceIDLabel", C::Label}, {"SoftVersionPane", {}},
    {"PresetModeEdit", C::Edit}, {"CurrentModeLabel", C::Label}, {"LoadmodeBtn", {}},
    {"SavemodeBtn", {}}, {"AdvGlassButton10", {}}, {"AdvGlassButton11", {}}, {"UserAdminBtn", {}},
    {"SysUserMangerGrop", {}}, {"UserRadioButton", C::RadioButton},
    {"AdminRadioButton", C::RadioButton}, {"UserLabel", C::Label}, {"ManagerLabel", C::Label},
    {"SysPassEdit", C::Edit}, {"SysPanelLabel1", C::Edit}, {"NewSysPassLabel1", C::Edit},
    {"NewSysPassLabel2", C::Edit}, {"PassWordGroupBox", {}},
    {"ValueListEditor1", C::KeyValueGrid}, {"FileEdit", C::Edit}, {"AdvGlassButton7", {}},
    {"AdvGlassButton8", {}}, {"Memo2", C::Memo}, {"FileListBox1", C::FileList}, {"Memo1", C::Memo},
    // factory page
    {"HintMusModeBox%d", C::ComboBox, 1, 4}, {"HintMicModeBox%d", C::ComboBox, 1, 4},
    {"HintEffModeBox%d", C::ComboBox, 1, 8}, {"HintMusFreEdit%d", C::Edit, 1, 4},
    {"HintMusGainEdit%d", C::Edit, 1, 4}, {"HintMusQEdit%d", C::Edit, 1, 4},
    {"HintMicFreEdit%d", C::Edit, 1, 4}, {"HintMicGainEdit%d", C::Edit, 1, 4},
    {"HintMicQEdit%d", C::Edit, 1, 4}, {"HintEffFreEdit%d", C::Edit, 1, 8},
    {"HintEffGainEdit%d", C::Edit, 1, 8}, {"HintEffQEdit%d", C::Edit, 1, 8},
    {"SysInOutBox", C::ComboBox}, {"SysEchoIOBox", C::ComboBox}, {"SysRvbIOBox", C::ComboBox},
    {"EchoBReHPTypeBox", C::ComboBox}, {"HintEffDirectBar", C::TrackBar},
    {"EFFPowerEXMidGainBar", C::TrackBar}, {"EFFPowerEXLowGainBar", C::TrackBar},
    {"EFFPowerEXHighGainBar", C::TrackBar}, {"EFFPowerEXLowFreEdit", C::Edit},
    {"EFFPowerEXHighFreEdit", C::Edit},
};

// Turns a row into the full names to look up. {"AdvTabSheet%d", C::TabSheet, 1, 5} gives
// AdvTabSheet1 through AdvTabSheet5 in that order, and {"Copy", C::TabSheet} gives just Copy.
std::vector<std::string> Expand(const NameRow& row) {
  // A single name is returned untouched, without going through the formatter, so the missing
  // number is never needed.
  if (row.from == 0) return {row.pattern};
  std::vector<std::string> out;
  for (int n = row.from; n <= row.to; ++n) {
    // The names in the table are far shorter than 64 characters. snprintf would cut a longer one
    // to fit and still terminate it, and the shortened name would then be looked up in place of
    // the intended one.
    char name[64];
    std::snprintf(name, sizeof name, row.pattern, n);
    // The string takes its own copy of the characters, so it stays valid after the buffer goes out
    // of scope at the end of the pass.
    out.emplace_back(name);
  }
  return out;
}

TEST_F(WindowTest, EveryNamedControlExistsWithItsClass) {
  for (const NameRow& row : Names) {
    for (const std::string& name : Expand(row)) {
      // Find without a class returns a plain Control pointer, or null when the name is unknown.
      // That keeps a missing control and a control of the wrong class as two separate failures
      // with their own messages.
      const Control* c = form.Find(name);
      if (!c) {
        // ADD_FAILURE records the failure without leaving the test, and the continue keeps the
        // null pointer from being used below. One run thus lists all the missing names instead of
        // stopping at the first.
        ADD_FAILURE() << "the form has no control " << name;
        continue;
      }
      // The class has to be equal, so a related kind does not pass: a BitmapButton where the table
      // says GlassButton is a failure. The optional is tested first because dereferencing an empty
      // one is undefined behaviour.
      if (row.cls) EXPECT_EQ(c->Class(), *row.cls) << name;
    }
  }
}

}  // namespace
}  // namespace qv::test
