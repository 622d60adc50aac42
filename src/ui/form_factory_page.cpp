// Page 4 of TForm3, the factory page: the sixteen factory EQ bands of ChFactory, the effect
// input/output switches, and the factory controls that no parameter is bound to (disabled).
#include <string>

#include "model/control_names.h"
#include "model/param_items.h"
#include "ui/form_build.h"
#include "ui/form_main.h"

namespace qv {

namespace {

// Band captions: four music, four microphone and eight effect bands.
std::string BandCaption(int band, bool chinese) {
  // band counts from 0, while the caption counts from 1 within its own kind: band 5 gives "MIC 2"
  // and band 15 gives "Effect 8".
  if (band < 4) return (chinese ? "音乐" : "Music ") + std::to_string(band + 1);
  if (band < 8) return (chinese ? "话筒" : "MIC ") + std::to_string(band - 3);
  return (chinese ? "效果" : "Effect ") + std::to_string(band - 7);
}

constexpr int Unbound = -1;  // Tag of a control no parameter is bound to

}  // namespace

// Builds the EQ table and the switches first, then the group of unbound controls. These must exist
// before the loops at the end look them up by name to set and disable them.
void TForm3::BuildFactoryPage(TabSheet& sheet) {
  FormBuilder b(*this);
  GroupBox& eq = b.Group(&sheet, "FactoryEqGroup", {4, 4, 760, 260});
  b.Title(&eq, 8, 4, 300, "工厂EQ", "Factory EQ");
  // Writes the headings once for each column of eight bands. The second column starts at 8 + 376 =
  // 384, and its Q field ends at 384 + 328 + 40 = 752, inside the 760 wide group.
  for (int column = 0; column < 2; ++column) {
    const int x = 8 + 376 * column;
    b.Text(&eq, {}, {x, 24, 60, 16}, "频段", "Band");
    b.Text(&eq, {}, {x + 62, 24, 130, 16}, "类型", "Type");
    b.Text(&eq, {}, {x + 196, 24, 62, 16}, "频率", "Freq");
    b.Text(&eq, {}, {x + 262, 24, 62, 16}, "增益", "Gain");
    b.Text(&eq, {}, {x + 328, 24, 40, 16}, "Q值", "Q");
  }
  for (int band = 0; band < 16; ++band) {
    const auto i = static_cast<std::size_t>(band);
    // The division picks the column and the remainder the row: band 11 goes to column 1, row 3, so
    // x is 384 and y is 44 + 3 * RowPitch.
    const int x = 8 + 376 * (band / 8);
    const int y = 44 + RowPitch * (band % 8);
    b.Text(&eq, {}, {x, y + 3, 60, 16}, BandCaption(band, true), BandCaption(band, false));
    // The four name tables are read with the same index as the caption, so they must hold sixteen
    // names each in the band order of BandCaption.
    b.Combo(&eq, std::string(FactoryModeBoxes[i]), {x + 62, y, 130, 22}, "0", FactoryModeItems);
    b.TextEdit(&eq, std::string(FactoryFreEdits[i]), {x + 196, y, 62, 20}, "2").SetText("20Hz");
    b.TextEdit(&eq, std::string(FactoryGainEdits[i]), {x + 262, y, 62, 20}, "3").SetText("-30.0dB");
    b.TextEdit(&eq, std::string(FactoryQEdits[i]), {x + 328, y, 40, 20}, "4").SetText("0.1");
  }

  GroupBox& io = b.Group(&sheet, "FactoryIoGroup", {4, 270, 760, 110});
  b.Title(&io, 8, 4, 300, "效果输入输出", "Effect in/out");
  b.ComboRow(&io, 8, 26, "效果开关", "Effects", "SysInOutBox", "0", EffectInOutItems, 120);
  b.ComboRow(&io, 8, 52, "回声增益", "Echo gain", "SysEchoIOBox", "0", EffectGainItems, 120);
  b.ComboRow(&io, 8, 78, "混响增益", "Reverb gain", "SysRvbIOBox", "0", EffectGainItems, 120);

  GroupBox& other = b.Group(&sheet, "FactoryOtherGroup", {770, 4, 365, 240});
  b.Title(&other, 8, 4, 300, "其它 (未启用)", "Other (not in use)");
  // The reference is kept because the box is disabled at the end of the method.
  ComboBox& repeatType = b.ComboRow(&other, 8, 26, "重复高通类型", "Repeat HP type",
                                    "EchoBReHPTypeBox", "0", FilterTypeItems, 142);
  // BarRow creates both the bar and its display under the names given here, and the loops below
  // fetch them by these names. Change a name in both places.
  b.BarRow(&other, 8, 52, "效果直达", "Effect direct", "HintEffDirectBar", "HintEffDirectPane");
  b.BarRow(&other, 8, 78, "低频增益", "Low gain", "EFFPowerEXLowGainBar", "EFFPowerEXLowGainPane");
  b.BarRow(&other, 8, 104, "中频增益", "Mid gain", "EFFPowerEXMidGainBar", "EFFPowerEXMidGainPane");
  b.BarRow(&other, 8, 130, "高频增益", "High gain", "EFFPowerEXHighGainBar",
           "EFFPowerEXHighGainPane");
  b.Text(&other, {}, {8, 159, LabelWidth, 16}, "低频频率", "Low frequency");
  b.TextEdit(&other, "EFFPowerEXLowFreEdit", {106, 156, 80, 20}, "6");
  b.Text(&other, {}, {8, 185, LabelWidth, 16}, "高频频率", "High frequency");
  b.TextEdit(&other, "EFFPowerEXHighFreEdit", {106, 182, 80, 20}, "6");

  for (const char* name : {"HintEffDirectBar", "EFFPowerEXLowGainBar", "EFFPowerEXMidGainBar",
                           "EFFPowerEXHighGainBar"}) {
    TrackBar& bar = Get<TrackBar>(name);
    // ApplyIndexMap sets ranges only for controls that the index map names, so these bars get
    // theirs by hand.
    bar.SetRange(0, 20);
    bar.SetTag(Unbound);
    // Disabling keeps the user from moving a bar that stands for no parameter; the Tag marks it as
    // such for other code.
    bar.SetEnabled(false);
  }
  // For a mapped display, ApplyIndexMap writes the ValueKind into the Hint. These panes have no
  // parameter, so the Hint is set directly.
  for (const char* name :
       {"EFFPowerEXLowGainPane", "EFFPowerEXMidGainPane", "EFFPowerEXHighGainPane"})
    Get<ValuePane>(name).SetHint("23");
  Get<ValuePane>("HintEffDirectPane").SetHint("23");
  // The two frequency fields have no bar, so the fields themselves are marked and disabled.
  for (const char* name : {"EFFPowerEXLowFreEdit", "EFFPowerEXHighFreEdit"}) {
    Edit& e = Get<Edit>(name);
    e.SetTag(Unbound);
    e.SetEnabled(false);
  }
  repeatType.SetTag(Unbound);
  repeatType.SetEnabled(false);
}

}  // namespace qv
