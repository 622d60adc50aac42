#pragma once
// Helpers that place the main window's controls. Each creates one control under a parent with
// its bounds, captions and Hint; bilingual texts follow the window's rule: Chinese caption,
// English Hint. The composite rows put a caption label, a track bar and its value display side
// by side at the window's standard sizes.
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/form_main.h"

namespace qv {

struct Bounds {
  int x = 0, y = 0, w = 0, h = 0;
};

// Standard sizes.
inline constexpr int RowPitch = 26;
inline constexpr int LabelWidth = 96;
inline constexpr int BarWidth = 170;
inline constexpr int DisplayWidth = 70;
inline constexpr int BarRowWidth = LabelWidth + BarWidth + DisplayWidth + 8;
inline constexpr int RadioMarkWidth = 18;

enum class DisplayClass { Pane, Edit };

class FormBuilder {
 public:
  explicit FormBuilder(Form& form) : form_(form) {}

  // A label with its Chinese caption and English Hint (an empty English text: no Hint).
  Label& Text(Control* parent, const std::string& name, Bounds b, std::string_view chinese,
              std::string_view english);
  // A label whose text the program writes (same text in caption and Hint).
  Label& Status(Control* parent, const std::string& name, Bounds b, std::string_view text);
  Edit& TextEdit(Control* parent, const std::string& name, Bounds b, std::string_view hint = {});
  ValuePane& Pane(Control* parent, const std::string& name, Bounds b, std::string_view hint = {});
  ComboBox& Combo(Control* parent, const std::string& name, Bounds b, std::string_view hint,
                  std::span<const std::string_view> items = {}, int itemIndex = 0);
  TrackBar& Bar(Control* parent, const std::string& name, Bounds b, int min = 0, int max = 100,
                std::string_view hint = {});
  CheckBox& Check(Control* parent, const std::string& name, Bounds b);
  RadioButton& Radio(Control* parent, const std::string& name, Bounds b, std::string_view caption,
                     std::string_view hint);
  // A radio button without a caption of its own and, beside it within b, a label with the
  // Chinese and English caption (radio buttons keep their caption across a language switch;
  // labels change theirs). Pressing the label picks the button.
  RadioButton& LabelledRadio(Control* parent, const std::string& name, Bounds b,
                             std::string_view chinese, std::string_view english,
                             const std::string& labelName = {});
  // An action button: Chinese caption, English Hint.
  GlassButton& Button(Control* parent, const std::string& name, Bounds b, std::string_view chinese,
                      std::string_view english);
  // A switch (phase, mute): stays down or up; its one-digit Hint keeps the caption in every
  // language.
  GlassButton& Switch(Control* parent, const std::string& name, Bounds b, std::string_view caption);
  BitmapButton& Bitmap(Control* parent, const std::string& name, Bounds b, std::string_view caption,
                       std::string_view hint = {});
  Panel& Frame(Control* parent, const std::string& name, Bounds b, int border = 1);
  GroupBox& Group(Control* parent, const std::string& name, Bounds b);
  PageControl& Pages(Control* parent, const std::string& name, Bounds b);
  // A page; it fills the page control below its tab strip of tabHeight pixels.
  TabSheet& Sheet(PageControl& pages, const std::string& name, std::string_view caption,
                  int tabHeight);

  // caption label, track bar and value display on one row at (x, y); returns the bar.
  TrackBar& BarRow(Control* parent, int x, int y, std::string_view chinese,
                   std::string_view english, const std::string& bar, const std::string& display,
                   DisplayClass cls = DisplayClass::Pane);
  // caption label and combo box on one row at (x, y).
  ComboBox& ComboRow(Control* parent, int x, int y, std::string_view chinese,
                     std::string_view english, const std::string& box, std::string_view hint,
                     std::span<const std::string_view> items = {}, int boxWidth = 120);
  // A section heading across the top of a container, in HeadingColour.
  Label& Title(Control* parent, int x, int y, int w, std::string_view chinese,
               std::string_view english);

  // The EQ parts shared by the EQ page (prefix "Mus", "") and the effect page ("Echo", "EFF").
  // One band group panel: type box, bypass box, frequency, gain and Q edits of band n.
  Panel& BandGroup(Control* parent, const std::string& panel, Bounds b, std::string_view prefix,
                   int band);
  // The high-pass and low-pass type boxes, frequency edits and user Q edits.
  Panel& FilterPanel(Control* parent, const std::string& panel, Bounds b, std::string_view prefix);
  // The common band track bars with their band label and value displays.
  Panel& CommonPanel(Control* parent, const std::string& panel, Bounds b, std::string_view prefix);

  Form& form() { return form_; }

 private:
  template <class T>
  T& Place(Control* parent, const std::string& name, Bounds b) {
    T& c = form_.Add<T>(name, parent);
    c.SetBounds(b.x, b.y, b.w, b.h);
    return c;
  }
  Form& form_;
};

// "prefix" + n for n = 1..count, as strings.
std::vector<std::string> Numbered(std::string_view prefix, int count);

}  // namespace qv
