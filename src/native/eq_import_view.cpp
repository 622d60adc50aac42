/*
 * Asks for filter files through Qt dialogs and draws an import preview on the EQ graph. The two
 * choosers share one remembered folder, which changes only once a file has been accepted, so a
 * cancelled dialog returns nullopt and leaves the next one opening where it would have. The
 * preview is drawn in whatever coordinates the caller has set up, and the painter's state is put
 * back afterwards.
 */
#include "native/eq_import_view.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>
#include <QStringList>

#include "native/eq_painter.h"
#include "native/view_style.h"

namespace qv {

std::optional<std::string> QtFilterFileChooser::ChooseFilterFile(int language) {
  // Language 1 selects the Chinese texts; any other value gives English.
  const bool chinese = language == 1;
  QFileDialog dialog(
      parent_.data(),
      chinese ? QStringLiteral("导入滤波器文件") : QStringLiteral("Import filter file"),
      folder_.isEmpty() ? QDir::homePath() : folder_);
  StyleWindow(dialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setNameFilters(
      {chinese ? QStringLiteral("滤波器文件 (*.txt *.cfg *.conf)")
               : QStringLiteral("Filter files (*.txt *.cfg *.conf)"),
       chinese ? QStringLiteral("所有文件 (*)") : QStringLiteral("All files (*)")});
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  folder_ = QFileInfo(files.front()).absolutePath();
  return files.front().toStdString();
}

std::optional<FilterFileChooser::Target> QtFilterFileChooser::ChooseExportFile(
    int language, const std::string& suggested) {
  const bool chinese = language == 1;
  const QString rew = chinese ? QStringLiteral("REW 滤波器设置 (*.txt)")
                              : QStringLiteral("REW filter settings (*.txt)");
  const QString config = chinese ? QStringLiteral("均衡器配置 (*.txt)")
                                 : QStringLiteral("Equaliser configuration (*.txt)");
  // The folder and the suggested name are joined into one path, so the dialog opens in that folder
  // with the name already filled in.
  QFileDialog dialog(
      parent_.data(),
      chinese ? QStringLiteral("导出滤波器文件") : QStringLiteral("Export filter file"),
      QDir(folder_.isEmpty() ? QDir::homePath() : folder_)
          .filePath(QString::fromStdString(suggested)));
  StyleWindow(dialog);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // A name typed without an extension gets this one: "room" is returned as "room.txt".
  dialog.setDefaultSuffix(QStringLiteral("txt"));
  dialog.setNameFilters({rew, config});
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  folder_ = QFileInfo(files.front()).absolutePath();
  // Both file types end in .txt, so the name can't tell the format. It is found by comparing the
  // chosen filter's text with the string given to the dialog, so the two texts must differ in each
  // language; anything but config counts as Rew.
  return Target{files.front().toStdString(), dialog.selectedNameFilter() == config
                                                 ? FilterFormat::EqualiserConfig
                                                 : FilterFormat::Rew};
}

void PaintImportPreview(QPainter& p, const GraphScene& scene) {
  if (scene.previewImported.empty() && scene.previewRequested.empty()) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setBrush(Qt::NoBrush);
  if (!scene.previewImported.empty()) {
    QPen imported(ToQColor(PreviewImportedColour), CurvePenWidth);
    imported.setCapStyle(Qt::RoundCap);
    imported.setJoinStyle(Qt::RoundJoin);
    p.setPen(imported);
    p.drawPath(CurvePath(scene.previewImported));
  }
  if (!scene.previewRequested.empty()) {
    QPen requested(ToQColor(PreviewRequestedColour), 1.2);
    requested.setStyle(Qt::DashLine);
    p.setPen(requested);
    p.drawPath(CurvePath(scene.previewRequested));
  }
  p.restore();
}

}  // namespace qv
