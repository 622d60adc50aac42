// Page 1 of TForm3, the effect page: the five effect EQ bands with their filter and common panels,
// the echo/reverb choice buttons, and the echo and reverb settings.
#include <string>

#include "model/param_items.h"
#include "ui/form_build.h"
#include "ui/form_main.h"

namespace qv {

namespace {
// Fills the effect page from y 272 down in two rows. BuildEffectPage places the EQ bands, filters,
// common bars and choice buttons in the first row, then passes the same sheet to
// BuildEchoAndReverb for the two settings panels at y 412. The EQ blocks come from shared builder
// methods, and the prefixes given to them keep their control names apart from those of the EQ
// page. BuildMixerPage is independent of the other two and places only a title and a note.
constexpr int ContentTop = 272;
constexpr int SwitchWidth = 44;
}  // namespace

void TForm3::BuildEffectPage(TabSheet& sheet) {
  FormBuilder b(*this);
  Panel& bands = b.Frame(&sheet, "EffEQGropPanel", {0, ContentTop, 476, 136});
  // Bands are 94 apart and 92 wide, so band 5 starts at 378 and ends at 470, inside the 476 wide
  // frame.
  for (int band = 1; band <= 5; ++band)
    b.BandGroup(&bands, "EffEQGrop" + std::to_string(band), {2 + 94 * (band - 1), 4, 92, 126},
                "Echo", band);
  // One row of equal height: bands, filters, common bars.
  b.FilterPanel(&sheet, "EffLHPGropPanel", {480, ContentTop, 272, 136}, "Echo");
  // The prefix here is "EFF", not "Echo" as for the bands and filters, so the frequency bar is
  // named EFFComEQFreBar.
  b.CommonPanel(&sheet, "EffEQControlPanel", {756, ContentTop, 272, 136}, "EFF");
  b.Button(&sheet, "EchoEQBtn", {1034, ContentTop + 8, 100, 28}, "回声EQ", "Echo EQ");
  b.Button(&sheet, "RvbEQBtn", {1034, ContentTop + 42, 100, 28}, "混响EQ", "Reverb EQ");
  // The first row ends at 272 + 136 = 408, which leaves a gap of 4 above the panels built here.
  BuildEchoAndReverb(sheet);
}

void TForm3::BuildEchoAndReverb(TabSheet& sheet) {
  FormBuilder b(*this);
  constexpr auto edit = DisplayClass::Edit;
  // Imitates a bar row for a switch: the label has no name of its own, and the switch starts 2
  // past the label's width.
  auto phaseRow = [&](Control& parent, int x, int y, std::string_view zh, std::string_view en,
                      const std::string& name) {
    b.Text(&parent, {}, {x, y + 3, LabelWidth, 16}, zh, en);
    b.Switch(&parent, name, {x + LabelWidth + 2, y, SwitchWidth, 22}, "Ø");
  };

  Panel& echo = b.Frame(&sheet, "EchoSetPanel", {0, 412, 770, 240});
  b.Title(&echo, 8, 4, 300, "回声", "Echo");
  b.ComboRow(&echo, 8, 26, "回声类型", "Echo type", "EchoATypeBox", "0", EchoTypeItems, 120);
  b.BarRow(&echo, 8, 52, "预延时", "Pre-delay", "EchoPreDelayBar", "EchoPreDelayEdit", edit);
  b.BarRow(&echo, 8, 78, "延时时间", "Delay", "EchoBDelayBar", "EchoBDelayEdit", edit);
  b.BarRow(&echo, 8, 104, "重复比例", "Repeat", "EchoBRepeatBar", "EchoBRepeatEdit", edit);
  b.BarRow(&echo, 8, 130, "右声道宽度", "Right width", "EchoBLRwidthBar", "EchoBLRwidthEdit", edit);
  b.BarRow(&echo, 8, 156, "重复高通", "Repeat HPF", "EchoBHPBar", "EchoBHPEdit", edit);
  b.BarRow(&echo, 8, 182, "重复低通", "Repeat LPF", "EchoBLPBar", "EchoBLPEdit", edit);
  // The second column of the echo panel starts again at y 26, level with the echo type row.
  b.BarRow(&echo, 390, 26, "效果电平", "Effect level", "EchoEffGainBar", "EchoEffGainEdit", edit);
  phaseRow(echo, 390, 52, "效果相位", "Effect phase", "EchoEffPhaseBtn");
  b.BarRow(&echo, 390, 78, "直达电平", "Direct level", "EchoDirectGainBar", "EchoDirectGainEdit",
           edit);
  phaseRow(echo, 390, 104, "直达相位", "Direct phase", "EchoDirectPhaseBtn");
  // This bar sits in the echo panel although its name starts with "RvB". The capital B differs
  // from the "Rvb" names of the reverb panel.
  b.BarRow(&echo, 390, 130, "回声到混响", "Echo to reverb", "RvBEchoGainBar", "RvBEchoGainEdit",
           edit);

  Panel& reverb = b.Frame(&sheet, "RvbSetPanel", {774, 412, 364, 240});
  b.Title(&reverb, 8, 4, 300, "混响", "Reverb");
  b.BarRow(&reverb, 8, 26, "混响电平", "Reverb level", "RvbGainBar", "RvbGainEdit", edit);
  phaseRow(reverb, 8, 52, "混响相位", "Reverb phase", "RvbPhaseBtn");
  b.BarRow(&reverb, 8, 78, "直达电平", "Direct level", "RvbDirectGainBar", "RvbDirectGainEdit",
           edit);
  phaseRow(reverb, 8, 104, "直达相位", "Direct phase", "RvbDirectPhaseBtn");
  // The only bar row on this page without the edit argument, so its display is of BarRow's default
  // class.
  b.BarRow(&reverb, 8, 130, "高频衰减", "Treble decay", "RvbTrebleDecayBar", "RvbTrebleDecayPane");
  b.BarRow(&reverb, 8, 156, "预延时", "Pre-delay", "RvbPreDelayBar", "RvbPreDelayEdit", edit);
  b.BarRow(&reverb, 8, 182, "混响时间", "Reverb time", "RvbDelayBar", "RvbDelayEdit", edit);
}

void TForm3::BuildMixerPage(TabSheet& sheet) {
  FormBuilder b(*this);
  b.Text(&sheet, "MixerTitleLabel", {20, 20, 400, 20}, "混合", "Mixer");
  b.Text(&sheet, "MixerNoteLabel", {20, 50, 600, 20}, "各输出的混音在输出通道页中设置",
         "The mix of each output is set on its CH page");
}

}  // namespace qv
