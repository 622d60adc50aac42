#pragma once
// Filter files on Qt: file dialogs pick the file to import or to export to, and the preview's
// curves are painted on the EQ graph over the channel's own: the imported one in the curve's width,
// and over it the file's curve, thin and dashed, so that both show where they meet.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>
#include <string>

#include "eq/graph_scene.h"
#include "ui/eq_import.h"

class QPainter;

namespace qv {

class QtFilterFileChooser : public FilterFileChooser {
 public:
  // parent: the window the dialog is modal for.
  explicit QtFilterFileChooser(QWidget* parent = nullptr) : parent_(parent) {}
  void SetParent(QWidget* parent) { parent_ = parent; }

  // Both open in the folder of the last file chosen (the home folder at first); the export's
  // format is the file type chosen in its dialog.
  std::optional<std::string> ChooseFilterFile(int language) override;
  std::optional<Target> ChooseExportFile(int language, const std::string& suggested) override;

 private:
  QPointer<QWidget> parent_;
  QString folder_;
};

// Paints the scene's import preview, if any, in Image1 coordinates.
void PaintImportPreview(QPainter& painter, const GraphScene& scene);

}  // namespace qv
