// The function sub-pages of the EQ page: music input, microphones and the eight outputs.
#include <string>

#include "model/param_codes.h"
#include "model/param_items.h"
#include "ui/form_build.h"
#include "ui/form_main.h"

namespace qv {

namespace {

// Fills the sub-pages for the music input, the microphones and one output, each in two columns of
// bar rows, combo rows and switches. BuildFunctionPages calls the music and microphone methods
// once and BuildOutputSubPage once for each output from 1 to 8. The methods keep no state and only
// create named controls. Those names are the link to the rest of the program: ApplyIndexMap later
// finds the mapped controls by name to set their ranges, Hints and first texts.
constexpr int Col1 = 8;
constexpr int Col2 = 380;
constexpr int MicCol2 = 400;  // right of the microphones' phase switches
// Width of the music phase switch; the microphone page takes 8 off it.
constexpr int SwitchWidth = 44;

// "Chn1" for CH1, "CHN2".."CHN8" for the others.
std::string OutputPrefix(int output) {
  // Only output 1 has the mixed-case form. The mute buttons do not use this prefix, as they are
  // spelled "Chn" for all eight outputs.
  return output == 1 ? std::string("Chn1") : "CHN" + std::to_string(output);
}

}  // namespace

void TForm3::BuildMusicSubPage(TabSheet& sheet) {
  FormBuilder b(*this);
  b.Title(&sheet, Col1, 4, 300, "音乐输入", "Music input");
  b.BarRow(&sheet, Col1, 26, "输入增益", "Input gain", "MusInGainBar", "MusInGainPane");
  // Set 3 lower than the switch beside it, so that the 16 high text is centred on the 22 high
  // switch.
  b.Text(&sheet, {}, {Col1, 55, LabelWidth, 16}, "相位", "Phase");
  b.Switch(&sheet, "MusPhaseBtn", {Col1 + LabelWidth + 2, 52, SwitchWidth, 22}, "Ø");
  b.Text(&sheet, {}, {Col1, 81, LabelWidth, 16}, "音源", "Source");
  const auto& inputs = MusicInputCaptions;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    // Names count from 1 but Tags from 0: the third source is RzRadioButton3 with Tag 2, placed
    // 124 to the right of the first. The order of MusicInputCaptions therefore decides which Tag
    // each source gets.
    b.LabelledRadio(&sheet, "RzRadioButton" + std::to_string(i + 1),
                    {Col1 + LabelWidth + 2 + 62 * static_cast<int>(i), 79, 60, 20},
                    inputs[i].chinese, inputs[i].english)
        .SetTag(static_cast<int>(i));
  }
  b.Title(&sheet, Col1, 110, 300, "PowerEX 低音增强", "PowerEX");
  b.BarRow(&sheet, Col1, 132, "强度", "Degree", "MusPowerGainBar", "MusPowerGainPane");
  b.BarRow(&sheet, Col1, 158, "频率", "Frequency", "MusPowerFreBar", "MusPowerFrePane");

  b.Title(&sheet, Col2, 4, 300, "压缩器", "Compressor");
  b.ComboRow(&sheet, Col2, 26, "开关", "Switch", "MusRmsSwBox", "0", CompressorSwitchItems, 70);
  b.BarRow(&sheet, Col2, 52, "门限", "Level", "MusRmsLevelBar", "MusRmsLevelPane");
  b.BarRow(&sheet, Col2, 78, "启动时间", "Attack", "MusRmsAttackBar", "MusRmsAttackPane");
  b.BarRow(&sheet, Col2, 104, "释放时间", "Release", "MusRmsReleaseBar", "MusRmsReleasePane");
  b.BarRow(&sheet, Col2, 130, "压缩比", "Ratio", "MusRmsRatioBar", "MusRmsRatioPane");
}

void TForm3::BuildMicSubPage(TabSheet& sheet) {
  FormBuilder b(*this);
  b.Title(&sheet, Col1, 4, 300, "话筒输入", "Microphone inputs");
  // The heading of the column of phase switches.
  b.Text(&sheet, {}, {Col1 + BarRowWidth, 6, SwitchWidth - 8, 16}, "相位", "Phase");
  for (int n = 1; n <= 4; ++n) {
    const std::string s = std::to_string(n);
    // Microphones 1 to 4 land at y 26, 52, 78 and 104, which leaves the space from 134 for the
    // next title.
    const int y = 26 * n;
    // The bar, pane and switch spell their prefix in three ways: MIc1InGainBar, Mic1InGainPane and
    // MIC1PhaseBtn. Keep each as it is, since controls are looked up by these names.
    b.BarRow(&sheet, Col1, y, "话筒" + s + "增益", "MIC" + s + " gain", "MIc" + s + "InGainBar",
             "Mic" + s + "InGainPane");
    b.Switch(&sheet, "MIC" + s + "PhaseBtn", {Col1 + BarRowWidth, y, SwitchWidth - 8, 22}, "Ø");
  }
  b.Title(&sheet, Col1, 134, 300, "PowerEX 低音增强", "PowerEX");
  b.BarRow(&sheet, Col1, 156, "强度", "Degree", "MicPowerGainBar", "MicPowerGainPane");
  b.BarRow(&sheet, Col1, 182, "频率", "Frequency", "MicPowerFreBar", "MicPowerFrePane");

  // There is one set of compressor controls, outside the loop, because it serves all microphones
  // together.
  b.Title(&sheet, MicCol2, 4, 300, "压缩器 (全部话筒)", "Compressor (all microphones)");
  b.ComboRow(&sheet, MicCol2, 26, "开关", "Switch", "MicRmsSwBox", "0", CompressorSwitchItems, 70);
  b.BarRow(&sheet, MicCol2, 52, "门限", "Level", "MicRmsLevelBar", "MicRmsLevelPane");
  b.BarRow(&sheet, MicCol2, 78, "启动时间", "Attack", "MicRmsAttackBar", "MicRmsAttackPane");
  b.BarRow(&sheet, MicCol2, 104, "释放时间", "Release", "MicRmsReleaseBar", "MicRmsReleasePane");
  b.BarRow(&sheet, MicCol2, 130, "压缩比", "Ratio", "MicRmsRatioBar", "MicRmsRatioPane");
}

// output counts from 1. The captions use the plain number, while most control names start with the
// prefix from OutputPrefix.
void TForm3::BuildOutputSubPage(TabSheet& sheet, int output) {
  FormBuilder b(*this);
  const std::string p = OutputPrefix(output);
  const std::string n = std::to_string(output);
  b.Title(&sheet, Col1, 4, 300, "输出" + n + " 混音", "CH" + n + " mixer");
  struct Mix {
    // part goes into the middle of the control name: for output 2 the echo row gets
    // CHN2EchoMixerBar and CHN2EchoMixerPane.
    std::string_view chinese, english, part;
  };
  constexpr std::array<Mix, 5> mixes{{{"话筒直达", "MIC direct", "Direct"},
                                      {"回声", "Echo", "Echo"},
                                      {"混响", "Reverb", "Rvb"},
                                      {"音乐左", "Music L", "MusL"},
                                      {"音乐右", "Music R", "MusR"}}};
  int y = 26;
  for (const Mix& m : mixes) {
    b.BarRow(&sheet, Col1, y, m.chinese, m.english, p + std::string(m.part) + "MixerBar",
             p + std::string(m.part) + "MixerPane");
    // y is also used after the loop: it then points to the sixth row, where the Effect L/R box
    // goes.
    y += RowPitch;
  }
  // The Effect L/R box of this page belongs to the output that EffectLrChannel names.
  const int lrOutput = EffectLrChannel[static_cast<std::size_t>(ChOut1 + output - 1)] - ChOut1 + 1;
  b.ComboRow(&sheet, Col1, y, "效果声道", "Effect L/R", OutputPrefix(lrOutput) + "EchoLRMixerBox",
             "0", EffectLrItems, 80);

  b.Title(&sheet, Col2, 4, 300, "输出" + n, "CH" + n + " output");
  b.BarRow(&sheet, Col2, 26, "增益", "Gain", p + "OutGainBar", p + "OutGainPane");
  b.BarRow(&sheet, Col2, 52, "延时", "Delay", p + "OutDelayBar", p + "OutDelayPane");
  b.ComboRow(&sheet, Col2, 78, "相位", "Phase", p + "PhaseBox", "0", OutPhaseItems, 90);
  b.Text(&sheet, {}, {Col2, 107, LabelWidth, 16}, "静音", "Mute");
  // Built from the number and not from p, so output 2 has Chn2MuteBtn beside CHN2PhaseBox.
  b.Switch(&sheet, "Chn" + n + "MuteBtn", {Col2 + LabelWidth + 2, 104, 60, 22}, "静音");
  b.Title(&sheet, Col2, 134, 300, "限幅器", "Limiter");
  b.BarRow(&sheet, Col2, 156, "门限", "Level", p + "LimitGainBar", p + "LimitGainPane");
  b.BarRow(&sheet, Col2, 182, "启动时间", "Attack", p + "LimitAttackBar", p + "LimitAttackPane");
  // The last row ends near 208 + 22 = 230, close to the bottom of the 244 high page control, so
  // there is no room for another row below it.
  b.BarRow(&sheet, Col2, 208, "释放时间", "Release", p + "LimitReleaseBar", p + "LimitReleasePane");
}

}  // namespace qv
