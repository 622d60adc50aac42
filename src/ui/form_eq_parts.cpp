// The EQ parts that the EQ page and the effect page both carry.
#include <string>

#include "model/param_items.h"
#include "ui/form_build.h"

namespace qv {

namespace {

// Creates the EQ blocks that several pages share: a single band, the pair of filters, and the bars
// for the chosen band. Each method makes a frame under the given parent, fills it with controls
// and returns the frame. Join forms the control names from the caller's prefix: "Mus", "FreEdit"
// and 3 give MusFreEdit3, while a number of 0 adds no digit. Since controls are found by name,
// each use of a block needs a prefix of its own.
std::string Join(std::string_view prefix, std::string_view name, int n = 0) {
  std::string s(prefix);
  s += name;
  if (n > 0) s += std::to_string(n);
  return s;
}

}  // namespace

// The band number goes into both the visible caption and the control names, and it must be above 0
// or Join leaves it out. The frame's name is passed in whole and does not use the prefix.
Panel& FormBuilder::BandGroup(Control* parent, const std::string& panel, Bounds b,
                              std::string_view prefix, int band) {
  Panel& group = Frame(parent, panel, b, 0);
  const std::string n = std::to_string(band);
  Text(&group, {}, {4, 2, 84, 14}, "频段" + n, "Band " + n);
  Combo(&group, Join(prefix, "ModeBox", band), {4, 18, 84, 20}, "1", BandModeItems);
  Check(&group, Join(prefix, "BypassCheck", band), {4, 42, 16, 16});
  Text(&group, {}, {22, 42, 66, 16}, "旁通", "Bypass");
  Text(&group, {}, {4, 64, 28, 16}, "频率", "Freq");
  // The frequency, gain and Q fields start with fixed texts, so they are not empty before a first
  // value is shown.
  TextEdit(&group, Join(prefix, "FreEdit", band), {32, 62, 58, 20}, "2").SetText("20Hz");
  Text(&group, {}, {4, 86, 28, 16}, "增益", "Gain");
  TextEdit(&group, Join(prefix, "GainEdit", band), {32, 84, 58, 20}, "3").SetText("-30.0dB");
  Text(&group, {}, {4, 108, 28, 16}, "Q值", "Q");
  TextEdit(&group, Join(prefix, "QEdit", band), {32, 106, 58, 20}, "4").SetText("0.1");
  return group;
}

Panel& FormBuilder::FilterPanel(Control* parent, const std::string& panel, Bounds b,
                                std::string_view prefix) {
  Panel& p = Frame(parent, panel, b);
  Title(&p, 6, 2, 260, "高通 / 低通滤波器", "High-pass / low-pass filter");
  // Design texts: the texts of the start-up values (the graph reads the user Q edits as numbers).
  struct Filter {
    std::string_view chinese, english, tag, frequency;
    int y;
  };
  // The tag goes into the middle of each name: prefix "Mus" and tag "HP" give MusHPTypeBox. The
  // low-pass block repeats the layout 48 lower, and its last field ends at 70 + 24 + 20 = 114.
  for (const Filter& f :
       {Filter{"高通", "HPF", "HP", "20.0Hz", 22}, Filter{"低通", "LPF", "LP", "20000.0Hz", 70}}) {
    Text(&p, {}, {6, f.y + 3, 34, 16}, f.chinese, f.english);
    ComboBox& type = Combo(&p, Join(prefix, std::string(f.tag) + "TypeBox"), {40, f.y, 132, 22},
                           "7", FilterTypeItems);
    // The values belong to the items by position, so FilterTypeValues and FilterTypeItems must
    // keep the same order.
    type.SetValues({FilterTypeValues.begin(), FilterTypeValues.end()});
    TextEdit(&p, Join(prefix, std::string(f.tag) + "FreEdit"), {176, f.y, 90, 20}, "6")
        .SetText(std::string(f.frequency));
    Text(&p, {}, {40, f.y + 27, 60, 16}, "用户Q值", "User Q");
    TextEdit(&p, Join(prefix, std::string(f.tag) + "userQEdit"), {104, f.y + 24, 60, 20}, "5")
        .SetText("0.1");
  }
  return p;
}

Panel& FormBuilder::CommonPanel(Control* parent, const std::string& panel, Bounds b,
                                std::string_view prefix) {
  Panel& p = Frame(parent, panel, b);
  Text(&p, {}, {6, 4, 40, 16}, "频段", "Band");
  Status(&p, Join(prefix, "COMEQlabel"), {48, 4, 40, 16}, "1");
  struct Row {
    std::string_view chinese, english, bar, display;
    // These are whole bar positions. Gain and Q count up from 0, so a position is not itself the
    // gain or Q that a user reads.
    int min, max;
  };
  constexpr std::array<Row, 3> rows{{
      {"频率", "Freq", "ComEQFreBar", "ComEQFreEdit", 20, 20000},
      {"增益", "Gain", "ComEQGainBar", "ComEQGainEdit", 0, 210},
      {"Q值", "Q", "ComEQQValueBar", "ComEQQvalueEdit", 0, 109},
  }};
  int y = 26;
  for (const Row& r : rows) {
    Text(&p, {}, {6, y + 3, 40, 16}, r.chinese, r.english);
    Bar(&p, Join(prefix, r.bar), {48, y, 146, 22}, r.min, r.max);
    // Read-only, so the user changes a value with the bar and not by typing here. With an empty
    // prefix the names are plain, such as ComEQFreEdit.
    TextEdit(&p, Join(prefix, r.display), {198, y + 1, 70, 20}).SetReadOnly(true);
    y += RowPitch;
  }
  return p;
}

}  // namespace qv
