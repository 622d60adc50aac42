// The parameter controls take their ranges, ValueKind Hints and known item lists from the
// parameter index map, so that the form and the map cannot drift apart.
#include <string>

#include "model/param_index_map.h"
#include "ui/form_main.h"
#include "ui/value_display.h"

namespace qv {

namespace {

void ApplyToEditor(Control* c, const ParamEntry& e) {
  if (auto* bar = As<TrackBar>(c)) {
    bar->SetRange(e.min, e.max);
  } else if (auto* edit = As<Edit>(c)) {
    if (e.kind != NoKind) edit->SetHint(std::to_string(e.kind));
  } else if (auto* box = As<ComboBox>(c)) {
    if (box->Items().empty() && !e.items.empty()) {
      box->SetItems({e.items.begin(), e.items.end()});
      box->SetItemIndex(0);
    }
    if (e.kind != NoKind) box->SetHint(std::to_string(e.kind));
  }
}

// A value pane or display edit shows its kind; the volume panes (no kind) keep their bar's last
// position, which starts at 0. Each starts with the text of its bar's position: the bar's change
// handler formats the display only when the position changes.
void ApplyToDisplay(Control* c, Control* editor, const ParamEntry& e) {
  if (!As<ValuePane>(c) && !As<Edit>(c)) return;
  const auto* bar = As<TrackBar>(editor);
  if (e.kind == NoKind) {
    c->SetHint("0");
    if (bar) c->SetCaption(std::to_string(bar->Position()));
    return;
  }
  c->SetHint(std::to_string(e.kind));
  if (!bar) return;
  const std::optional<std::string> text = ConvertKind(e.kind, bar->Position()).text;
  if (!text) return;
  if (auto* edit = As<Edit>(c))
    edit->SetText(*text);
  else
    c->SetCaption(*text);
}

}  // namespace

void TForm3::ApplyIndexMap() {
  for (const ParamRow& row : ParamIndexMap()) {
    for (const ParamEntry& e : row) {
      if (e.binding != Binding::Map && e.binding != Binding::Shared) continue;
      Control* editor = e.control.empty() ? nullptr : Find(std::string(e.control));
      if (editor) ApplyToEditor(editor, e);
      if (!e.display.empty()) ApplyToDisplay(Find(std::string(e.display)), editor, e);
    }
  }
}

}  // namespace qv
