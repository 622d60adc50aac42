// The Copy sub-page: the output group boxes with the output copy, and the microphone copy.
#include <string>

#include "model/param_items.h"
#include "ui/form_build.h"
#include "ui/form_main.h"

namespace qv {

namespace {

// Builds two group boxes at the same place on one sheet, one for outputs and one for microphones,
// and lets a single row layout serve both. The tables here pair the numbers a user picks with the
// values behind them. BuildCopySubPage hands these tables and a CopyRow of names and captions to
// its copyRow lambda, which creates the controls in the group it is given. The code only creates
// and places controls; no copying is done here.
constexpr std::array<std::string_view, 8> OutputNumbers{"1", "2", "3", "4", "5", "6", "7", "8"};
// Matched by index with OutputNumbers: output 1 has the value 8 and output 8 the value 15. Keep
// both tables in the same order and length.
constexpr std::array<std::string_view, 8> OutputChannels{"8",  "9",  "10", "11",
                                                         "12", "13", "14", "15"};
constexpr std::array<std::string_view, 4> MicNumbers{"1", "2", "3", "4"};
// These values are not consecutive, so a table is needed: microphone 2 has 5, but microphone 3 has
// 16.
constexpr std::array<std::string_view, 4> MicChannels{"4", "5", "16", "17"};
constexpr std::array<std::string_view, 2> CopyTypes{"EQ", "ALL"};
constexpr std::array<std::string_view, 1> MicCopyTypes{"EQ"};

// The seven parts of a copy question on one row, then its button.
struct CopyRow {
  // Each line describes one label (control name, Chinese, English) and the control that follows
  // it. Both rows below are filled by position, so moving a field shifts their texts and names.
  std::string_view fromLabel, fromZh, fromEn, fromBox;
  std::string_view ofLabel, ofZh, ofEn, typeBox;
  std::string_view toLabel, toZh, toEn, toBox;
  std::string_view endLabel, endZh, endEn, button;
};

}  // namespace

void TForm3::BuildCopySubPage(TabSheet& sheet) {
  FormBuilder b(*this);

  // Labels sit 3 below y and the button 2 above it, which centres their heights of 16 and 26 on
  // the 22 high boxes.
  auto copyRow =
      [&](Control& group, int y, const CopyRow& r, std::span<const std::string_view> items,
          std::span<const std::string_view> values, std::span<const std::string_view> types) {
        b.Text(&group, std::string(r.fromLabel), {8, y + 3, 90, 16}, r.fromZh, r.fromEn);
        // The from and to boxes get the same items and values, so nothing here stops a user from
        // picking the same number in both.
        b.Combo(&group, std::string(r.fromBox), {100, y, 50, 22}, {}, items)
            .SetValues({values.begin(), values.end()});
        b.Text(&group, std::string(r.ofLabel), {154, y + 3, 24, 16}, r.ofZh, r.ofEn);
        // The type box gets no separate values, unlike the two number boxes.
        b.Combo(&group, std::string(r.typeBox), {180, y, 60, 22}, {}, types);
        b.Text(&group, std::string(r.toLabel), {244, y + 3, 112, 16}, r.toZh, r.toEn);
        b.Combo(&group, std::string(r.toBox), {358, y, 50, 22}, {}, items)
            .SetValues({values.begin(), values.end()});
        b.Text(&group, std::string(r.endLabel), {412, y + 3, 36, 16}, r.endZh, r.endEn);
        b.Button(&group, std::string(r.button), {452, y - 2, 100, 26}, "确定复制", "Copy");
      };

  GroupBox& outputs = b.Group(&sheet, "ChnGroupBox", {4, 4, 728, 120});
  b.Title(&outputs, 8, 4, 400, "输出编组 (同组输出使用组长的EQ)",
          "Output groups (a group uses the EQ of its first output)");
  for (int n = 1; n <= 8; ++n) {
    const std::string s = std::to_string(n);
    // Output 8 starts at 8 + 88 * 7 = 624 and ends at 708, inside the group's width of 728.
    const int x = 8 + 88 * (n - 1);
    b.Text(&outputs, {}, {x, 26, 84, 16}, "输出" + s, "CH" + s);
    b.Combo(&outputs, "Chn" + s + "LinkBox", {x, 44, 84, 22}, "0", GroupItems);
  }
  copyRow(outputs, 84,
          {"RzLabel1", "从输出通道", "Copy CH", "CopyChnInBox", "RzLabel107", "的", "'s ",
           "CopyChnTypeBox", "RzLabel108", "参数复制到输出通道", " to CH", "CopyChnOutBox",
           "RzLabel109", "中？", "?", "OutCopyBtn"},
          OutputNumbers, OutputChannels, CopyTypes);
  b.Button(&outputs, "AdvGlassButton17", {620, 82, 100, 26}, " 返回", "Return");

  // The microphone copy takes the place of the output groups: a microphone page shows it, an
  // output page the groups, never both. It stays hidden until a microphone is chosen.
  GroupBox& mics = b.Group(&sheet, "MicInGroupBox", {4, 4, 728, 76});
  mics.SetVisible(false);
  b.Title(&mics, 8, 4, 400, "话筒参数复制", "Microphone copy");
  copyRow(mics, 32,
          {"RzLabel110", "从输入话筒", "Copy MIC", "CopyMicInBox", "RzLabel111", "的", "'s ",
           "CopyMicTypeBox", "RzLabel112", "参数复制到输入话筒", " to MIC", "CopyMicOutBox",
           "RzLabel113", "中？", " ?", "MicCopyBtn"},
          MicNumbers, MicChannels, MicCopyTypes);
  // Each group has its own return button, because only one of the two groups is shown at a time.
  b.Button(&mics, "AdvGlassButton19", {620, 30, 100, 26}, " 返回", "Return");
}

}  // namespace qv
