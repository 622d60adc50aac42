/*
 * Ties the window's model, link and form to the EQ graph and carries the graph's results back onto
 * form controls. DrawEq lets the graph recompute its scene, then SyncGraphControls copies the
 * marker rectangles and the info text from that scene, so a drawing made directly on the graph
 * needs the same call afterwards. The constructor already does this once for the empty grid,
 * before BuildMap has filled the control map.
 */
#include "ui/main_window.h"

#include <algorithm>

namespace qv {

LabelSize EstimatedLabelMetrics::InfoLabelSize(const std::string& text) const {
  constexpr int CharWidth = 7;
  constexpr int LineHeight = 13;
  int lines = 1, longest = 0, current = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\r') {
      ++lines;
      current = 0;
      continue;
    }
    // Continuation bytes are skipped, so a three-byte Chinese character counts once. "ab\rcde" has
    // a longest line of 3 on 2 lines, giving 21 by 26 pixels.
    if ((byte & 0xC0) != 0x80) longest = std::max(longest, ++current);  // count code points
  }
  return {longest * CharWidth, lines * LineHeight};
}

std::optional<std::string> MainWindow::GraphView::EditText(ParamCode code) const {
  if (const auto* edit = As<Edit>(w_.map.Primary(code))) return edit->Text();
  return std::nullopt;
}

MainWindow::MainWindow(Model& model, Link& link, TForm3& form, Dialogs& dialogs,
                       const LabelMetrics& metrics)
    : model(model),
      link(link),
      form(form),
      dialogs(dialogs),
      values(model, link, form, dialogs, valueView_),
      graph(model, graphView_, dialogs, metrics) {
  const Image& image = form.Get<Image>("Image1");
  graph.SetImageSize(image.Width(), image.Height());
  graph.DrawGrid(false);
  SyncGraphControls();
  eqEditor.Attach();
}

void MainWindow::BuildMap() { BuildControlMap(map, form, model, RefreshInProgress); }

void MainWindow::DrawEq(int band, int channel) {
  graph.DrawEq(band, channel);
  SyncGraphControls();
}

void MainWindow::SyncGraphControls() {
  const GraphScene& scene = graph.Scene();
  for (std::size_t i = 0; i < MarkerNames.size(); ++i) {
    Control* marker = form.Find(std::string(MarkerNames[i]));
    // A marker missing from the form is skipped, yet i still advances, so MarkerNames and the
    // scene's markers must keep the same order.
    if (!marker) continue;
    const MarkerView& m = scene.markers[i];
    marker->SetBounds(m.rect.left, m.rect.top, m.rect.width, m.rect.height);
    marker->SetVisible(m.visible);
  }
  if (Label* info = form.Find<Label>("EQlabel")) {
    const SceneRect& r = scene.info.rect;
    info->SetCaption(scene.info.text);
    info->SetHint(scene.info.text);
    info->SetBounds(r.left, r.top, r.width, r.height);
  }
  if (Image* image = form.Find<Image>("Image1")) image->Invalidate();
}

}  // namespace qv
