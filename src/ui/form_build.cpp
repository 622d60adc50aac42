/*
 * Creates the window's controls one at a time and fills in their texts, ranges and states. The
 * single-control methods go through Place, which adds the control to the form and sets its bounds,
 * and return a reference for further setup. The row, title and radio methods are built from those
 * simpler ones, so a change to Text or Bar reaches them as well. The builder keeps nothing but the
 * form, so the order of calls matters only in that a parent must exist before its children.
 */
#include "ui/form_build.h"

namespace qv {

Label& FormBuilder::Text(Control* parent, const std::string& name, Bounds b,
                         std::string_view chinese, std::string_view english) {
  Label& l = Place<Label>(parent, name, b);
  l.SetCaption(std::string(chinese));
  l.SetHint(std::string(english));
  return l;
}

Label& FormBuilder::Status(Control* parent, const std::string& name, Bounds b,
                           std::string_view text) {
  // With the same text in both places, exchanging caption and Hint for a language switch leaves
  // the label reading the same.
  return Text(parent, name, b, text, text);
}

Edit& FormBuilder::TextEdit(Control* parent, const std::string& name, Bounds b,
                            std::string_view hint) {
  Edit& e = Place<Edit>(parent, name, b);
  e.SetHint(std::string(hint));
  return e;
}

ValuePane& FormBuilder::Pane(Control* parent, const std::string& name, Bounds b,
                             std::string_view hint) {
  ValuePane& p = Place<ValuePane>(parent, name, b);
  p.SetHint(std::string(hint));
  return p;
}

ComboBox& FormBuilder::Combo(Control* parent, const std::string& name, Bounds b,
                             std::string_view hint, std::span<const std::string_view> items,
                             int itemIndex) {
  ComboBox& c = Place<ComboBox>(parent, name, b);
  c.SetHint(std::string(hint));
  // The views are turned into owned strings, so the caller's texts need not outlive the call.
  std::vector<std::string> texts(items.begin(), items.end());
  c.SetItems(std::move(texts));
  // Set after the items, because the index refers to the list just stored.
  c.SetItemIndex(itemIndex);
  return c;
}

TrackBar& FormBuilder::Bar(Control* parent, const std::string& name, Bounds b, int min, int max,
                           std::string_view hint) {
  TrackBar& t = Place<TrackBar>(parent, name, b);
  t.SetRange(min, max);
  t.SetHint(std::string(hint));
  return t;
}

CheckBox& FormBuilder::Check(Control* parent, const std::string& name, Bounds b) {
  return Place<CheckBox>(parent, name, b);
}

RadioButton& FormBuilder::Radio(Control* parent, const std::string& name, Bounds b,
                                std::string_view caption, std::string_view hint) {
  RadioButton& r = Place<RadioButton>(parent, name, b);
  r.SetCaption(std::string(caption));
  r.SetHint(std::string(hint));
  return r;
}

GlassButton& FormBuilder::Button(Control* parent, const std::string& name, Bounds b,
                                 std::string_view chinese, std::string_view english) {
  GlassButton& g = Place<GlassButton>(parent, name, b);
  g.SetCaption(std::string(chinese));
  g.SetHint(std::string(english));
  return g;
}

GlassButton& FormBuilder::Switch(Control* parent, const std::string& name, Bounds b,
                                 std::string_view caption) {
  GlassButton& g = Place<GlassButton>(parent, name, b);
  g.SetCaption(std::string(caption));
  // Holds the one-digit Hint that marks the caption as the same in every language; replacing it
  // with a text would make the switch look bilingual.
  g.SetHint("0");
  g.SetToggle(true);
  return g;
}

BitmapButton& FormBuilder::Bitmap(Control* parent, const std::string& name, Bounds b,
                                  std::string_view caption, std::string_view hint) {
  BitmapButton& bb = Place<BitmapButton>(parent, name, b);
  bb.SetCaption(std::string(caption));
  bb.SetHint(std::string(hint));
  return bb;
}

Panel& FormBuilder::Frame(Control* parent, const std::string& name, Bounds b, int border) {
  Panel& p = Place<Panel>(parent, name, b);
  p.SetBorderWidth(border);
  return p;
}

GroupBox& FormBuilder::Group(Control* parent, const std::string& name, Bounds b) {
  return Place<GroupBox>(parent, name, b);
}

PageControl& FormBuilder::Pages(Control* parent, const std::string& name, Bounds b) {
  return Place<PageControl>(parent, name, b);
}

// The sheet takes its size from the page control as it is now, so that control needs its final
// bounds first. For a 400 by 300 control and a 24 pixel strip the sheet gets {0, 24, 400, 276}.
TabSheet& FormBuilder::Sheet(PageControl& pages, const std::string& name, std::string_view caption,
                             int tabHeight) {
  TabSheet& s =
      Place<TabSheet>(&pages, name, {0, tabHeight, pages.Width(), pages.Height() - tabHeight});
  s.SetCaption(std::string(caption));
  return s;
}

// With x = 10 the label covers 10 to 106, the bar 108 to 278 and the display 282 to 352.
// BarRowWidth is 344, which leaves 2 pixels before the next row placed beside it. The vertical
// offsets 3 and 1 centre the 16 pixel label and the 20 pixel display on the 22 pixel bar.
TrackBar& FormBuilder::BarRow(Control* parent, int x, int y, std::string_view chinese,
                              std::string_view english, const std::string& bar,
                              const std::string& display, DisplayClass cls) {
  Text(parent, {}, {x, y + 3, LabelWidth, 16}, chinese, english);
  TrackBar& t = Bar(parent, bar, {x + LabelWidth + 2, y, BarWidth, 22});
  const Bounds at{x + LabelWidth + BarWidth + 6, y + 1, DisplayWidth, 20};
  if (cls == DisplayClass::Pane) {
    Pane(parent, display, at);
  } else {
    // The edit only displays the bar's value here, so typing into it is turned off.
    TextEdit(parent, display, at).SetReadOnly(true);
  }
  return t;
}

// Uses the same label width and offsets as BarRow, so boxes and bars stacked at one x line up.
// Only boxWidth varies.
ComboBox& FormBuilder::ComboRow(Control* parent, int x, int y, std::string_view chinese,
                                std::string_view english, const std::string& box,
                                std::string_view hint, std::span<const std::string_view> items,
                                int boxWidth) {
  Text(parent, {}, {x, y + 3, LabelWidth, 16}, chinese, english);
  return Combo(parent, box, {x + LabelWidth + 2, y, boxWidth, 22}, hint, items);
}

// The label is created without a name, so the returned reference is the caller's way to reach it.
Label& FormBuilder::Title(Control* parent, int x, int y, int w, std::string_view chinese,
                          std::string_view english) {
  Label& l = Text(parent, {}, {x, y, w, 18}, chinese, english);
  l.SetFontColour(HeadingColour);
  return l;
}

// Splits b in two: the first 18 pixels go to the button and the rest to the label. For a width of
// 100 and a height of 20 the label is 82 wide and starts 2 pixels lower, which centres its 16
// pixels. A b.w of 18 or less leaves no room for the caption.
RadioButton& FormBuilder::LabelledRadio(Control* parent, const std::string& name, Bounds b,
                                        std::string_view chinese, std::string_view english,
                                        const std::string& labelName) {
  RadioButton& r = Radio(parent, name, {b.x, b.y, RadioMarkWidth, b.h}, "", "");
  Label& text = Text(parent, labelName,
                     {b.x + RadioMarkWidth, b.y + (b.h - 16) / 2, b.w - RadioMarkWidth, 16},
                     chinese, english);
  // A press on the caption picks the button, as a press on the button itself does.
  text.OnMouseDown = [&r](Control&, MouseButton button, int, int) {
    // The button is captured by reference, so it must live as long as the label can be pressed.
    // Other mouse buttons do nothing.
    if (button == MouseButton::Left) r.UserClick();
  };
  return r;
}

// Numbers carry no leading zeros, and a count of zero or less gives an empty list.
std::vector<std::string> Numbered(std::string_view prefix, int count) {
  std::vector<std::string> names;
  for (int n = 1; n <= count; ++n) names.push_back(std::string(prefix) + std::to_string(n));
  return names;
}

}  // namespace qv
