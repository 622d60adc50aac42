// Installs the EQ editing handlers on the window's controls.
#include <string>
#include <vector>

#include "eq/graph_scene.h"
#include "platform/controls_container.h"
#include "ui/eq_edit.h"
#include "ui/eq_edit_names.h"
#include "ui/form_main.h"

namespace qv {

// Each handler captures this, so the editor must outlive the handlers on the form. A press on a
// marker starts the shared drag state, moves over markers or surfaces advance it, and a release
// ends it.
void EqEditor::Attach() {
  Form& form = ctx_.form;
  for (const std::string& name : EqEditNames()) {
    Edit* edit = form.Find<Edit>(name);
    if (!edit) continue;
    edit->OnClick = [this](Edit& e) { SelectEdit(e); };
    // LeaveEdit commits the context's current edit, not the one that lost the focus; SelectEdit
    // therefore moves the focus before it changes the current edit.
    edit->OnExit = [this](Control& c) {
      if (auto* e = As<Edit>(&c)) LeaveEdit(*e);
    };
    edit->OnKeyDown = [this](Edit& e, int& key) { EditKeyDown(e, key); };
    edit->OnKeyPress = [this](Edit& e, char32_t& ch) { EditKeyPress(e, ch); };
  }

  form.OnMouseWheel = [this](Form&, int delta, bool& handled) { MouseWheel(delta, handled); };
  // Whichever control (if any) saw it, a release ends the drag and the Q adjustment, after the
  // control's own release handler has used them.
  form.OnMouseRelease = [this](Form&, MouseButton) { EndDrag(true); };

  for (std::string_view name : CommonEqBarNames) {
    if (auto* bar = form.Find<TrackBar>(std::string(name)))
      bar->OnChange = [this](TrackBar& b) { CommonBarChange(b); };
  }

  for (std::string_view name : MarkerNames) {
    // Found without a type: MarkerDown checks the class itself and takes the marker's number from
    // its Tag, so the order of the names does not matter.
    Control* marker = form.Find(std::string(name));
    if (!marker) continue;
    marker->OnMouseDown = [this](Control& c, MouseButton b, int x, int y) {
      MarkerDown(c, b, x, y);
    };
    marker->OnMouseMove = [this](Control& c, HeldButtons h, int x, int y) {
      MarkerMove(c, h, x, y);
    };
    marker->OnMouseUp = [this](Control& c, MouseButton b, int x, int y) { MarkerUp(c, b, x, y); };
  }

  auto surfaceMove = [this](Control& c, HeldButtons h, int x, int y) { SurfaceMove(c, h, x, y); };
  auto panelUp = [this](Control& c, MouseButton b, int x, int y) { PanelUp(c, b, x, y); };
  if (Control* image = form.Find("Image1")) {
    image->OnMouseMove = surfaceMove;
    // The image needs its own release: ending a right drag there selects the band's Q edit again,
    // while panelUp only ends the drag.
    image->OnMouseUp = [this](Control& c, MouseButton b, int x, int y) { ImageUp(c, b, x, y); };
  }
  for (const char* name : {"EQlabel", "EQPassLabel"}) {
    if (Control* label = form.Find(name)) {
      label->OnMouseMove = surfaceMove;
      label->OnMouseUp = panelUp;
    }
  }
  if (Control* panel = form.Find("EQAdvPanel")) panel->OnMouseUp = panelUp;

  for (const char* name : {"MusEQAllPassBtn", "EchoEQAllpassBtn"}) {
    // One handler serves both buttons, since BypassClick finds the channel through the Tag of the
    // button clicked.
    if (auto* button = form.Find<BitmapButton>(name))
      button->OnClick = [this](BitmapButton& b) { BypassClick(b); };
  }
  if (auto* reset = form.Find<BitmapButton>("EQResetBtn"))
    reset->OnClick = [this](BitmapButton&) { ResetClick(); };
}

}  // namespace qv
