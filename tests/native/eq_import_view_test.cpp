// The filter file import in the real window: the Import button opens the file dialog, the
// chosen REW file's preview is painted on the graph (the imported curve in its colour, the
// channel's own curve under it) with the panel over the band editors, and Apply and Cancel are
// real buttons. With QV_SCREENSHOT_DIR set, the preview of a REW file imported into the music
// channel is saved there in English and in Chinese.
#include "native/eq_import_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <memory>

#include "eq/rounding.h"
#include "model/graph_grid.h"
#include "native/eq_painter.h"
#include "native/view_form.h"
#include "native/view_main_window.h"
#include "native/view_style.h"
#include "program_look.h"
#include "ui/form_fixture.h"
#include "ui/undo_history.h"
#include "ui/window_lifecycle.h"

namespace qv {
namespace {

using test::ProgramLook;

const char* const RewMusic =
    "Filter Settings file\n"
    "\n"
    "Room EQ V5.20.13\n"
    "Dated: 21 Dec 2026 10:14:03\n"
    "\n"
    "Notes:Room 3, music left\n"
    "\n"
    "Equaliser: Generic\n"
    "Filter  1: ON  PK       Fc   63.4 Hz  Gain  -7.13 dB  Q  4.10\n"
    "Filter  2: ON  PK       Fc   125 Hz   Gain  -4.0 dB  Q  2.00\n"
    "Filter  3: ON  LS       Fc   40.0 Hz  Gain   4.0 dB\n"
    "Filter  4: ON  PK       Fc   420 Hz   Gain   3.3 dB  Q  1.20\n"
    "Filter  5: ON  PK       Fc  2750 Hz   Gain  -3.5 dB  Q  3.30\n"
    "Filter  6: ON  HS 12dB  Fc  9000 Hz   Gain  -2.5 dB\n"
    "Filter  7: OFF None\n";

class EqImportViewTest : public ::testing::Test, protected test::WindowParts {
 protected:
  EqImportViewTest() : WindowParts(std::make_unique<QtLabelMetrics>()) {
    view.SetClientSize({FormClientWidth, FormClientHeight});
    form.Show();
    lifecycle.FirstShow({folder.path().toStdString(), {}, "en_US"});
    view.Window()->move(0, 0);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(view.Window()));
    path = folder.filePath(QStringLiteral("room3_music.txt"));
    std::ofstream(path.toStdString(), std::ios::binary) << RewMusic;
  }

  QWidget* W(const std::string& name) const { return view.WidgetOf(name); }

  // Clicks Import; the file dialog that opens picks the file and is accepted.
  void ImportThroughTheDialog() {
    bool answered = false;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      answered = true;
      dialog->selectFile(path);
      static_cast<QDialog*>(dialog)->accept();  // as the Open button does
    });
    QTest::mouseClick(W(EqImportButtonName), Qt::LeftButton);
    EXPECT_TRUE(answered) << "the file dialog opened";
    QApplication::processEvents();
  }

  void Save(const std::string& name) {
    const QString dir = qEnvironmentVariable("QV_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QApplication::processEvents();
    EXPECT_TRUE(view.Window()->grab().save(dir + "/" + QString::fromStdString(name) + ".png"));
  }

  // The panel's texts as shown, each within its label.
  void ExpectPanelTextsFit() {
    QApplication::processEvents();
    for (const char* name : {EqImportTitleName, EqImportDifferenceName, "EqImportFileKey",
                             "EqImportNewKey", "EqImportNowKey"}) {
      auto* label = qobject_cast<QLabel*>(W(name));
      ASSERT_NE(label, nullptr) << name;
      const int needs = QFontMetrics(label->font()).horizontalAdvance(label->text());
      EXPECT_LE(needs, label->width()) << name << ": '" << label->text().toStdString() << "'";
    }
  }

  // Whether Image1 shows the colour near (x, y).
  bool ShowsColourNear(const QImage& image, ScenePoint at, QColor colour) const {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        const QColor c = image.pixelColor(at.x + dx, at.y + dy);
        if (std::abs(c.red() - colour.red()) < 40 && std::abs(c.green() - colour.green()) < 40 &&
            std::abs(c.blue() - colour.blue()) < 40)
          return true;
      }
    }
    return false;
  }

  ProgramLook look_;
  QTemporaryDir folder;
  QString path;
  WindowLifecycle lifecycle{window};
  FormView view{form};
  MainWindowLook look{view, window.graph.Scene()};
  UndoHistory undo{window, clock};
  QtFilterFileChooser chooser{view.Window()};
  EqImport import{window, chooser};
  bool exportAttached = (AttachEqExport(window, chooser), true);
};

TEST_F(EqImportViewTest, ARewFileChosenInTheDialogIsPreviewedOnTheGraphThenApplied) {
  ASSERT_EQ(model.CurrentEqChannel, ChMusic);
  ImportThroughTheDialog();
  ASSERT_TRUE(import.Previewing());
  EXPECT_TRUE(W(EqImportPanelName)->isVisible());
  EXPECT_TRUE(W(EqImportApplyName)->isVisible());
  EXPECT_FALSE(W("CurvyPanel1")->isEnabled());

  // The imported curve is painted in its colour where it leaves the channel's flat curve: at the
  // 63 Hz dip, 6.8 dB below the 0 dB row.
  const GraphScene& scene = window.graph.Scene();
  const QImage image = W("Image1")->grab().toImage();
  const auto dip = static_cast<std::size_t>(RoundToInt(FreqToGraphIndex(63)));
  const ScenePoint at = scene.previewImported[dip];
  ASSERT_GT(at.y, scene.curve[dip].y + 20);
  EXPECT_TRUE(ShowsColourNear(image, at, QColor(0, 220, 255)));
  EXPECT_TRUE(ShowsColourNear(image, scene.curve[dip], QColor(255, 102, 0)))
      << "the channel's own curve stays under the preview";
  Save("en_import_preview_rew_music");
  ExpectPanelTextsFit();

  QTest::mouseClick(W("AdvGlassButton2"), Qt::LeftButton);  // the language button: Chinese
  EXPECT_EQ(window.UiLanguage, 1);
  Save("zh_import_preview_rew_music");
  ExpectPanelTextsFit();
  QTest::mouseClick(W("AdvGlassButton2"), Qt::LeftButton);

  const std::vector<ScenePoint> previewed = scene.previewImported;
  QTest::mouseClick(W(EqImportApplyName), Qt::LeftButton);
  EXPECT_FALSE(import.Previewing());
  EXPECT_FALSE(W(EqImportPanelName)->isVisible());
  EXPECT_TRUE(W("CurvyPanel1")->isEnabled());
  EXPECT_EQ(scene.curve, previewed);
  const QImage applied = W("Image1")->grab().toImage();
  EXPECT_TRUE(ShowsColourNear(applied, scene.curve[dip], QColor(255, 102, 0)));
  EXPECT_EQ(undo.UndoSteps(), 1u);
  Save("en_import_applied_rew_music");
}

TEST_F(EqImportViewTest, CancelInTheWindowLeavesTheChannelAlone) {
  const auto words = model.DeviceImage;
  const std::vector<ScenePoint> curve = window.graph.Scene().curve;
  ImportThroughTheDialog();
  ASSERT_TRUE(import.Previewing());
  QTest::mouseClick(W(EqImportCancelName), Qt::LeftButton);
  EXPECT_FALSE(import.Previewing());
  EXPECT_FALSE(W(EqImportPanelName)->isVisible());
  EXPECT_EQ(model.DeviceImage, words);
  EXPECT_EQ(window.graph.Scene().curve, curve);
  EXPECT_TRUE(window.graph.Scene().previewImported.empty());

  // A dialog closed without a file previews nothing.
  QTimer::singleShot(0, [] {
    if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
      dialog->reject();
  });
  QTest::mouseClick(W(EqImportButtonName), Qt::LeftButton);
  EXPECT_FALSE(import.Previewing());
  EXPECT_TRUE(dialogs.Shown.empty());
}

TEST_F(EqImportViewTest, TheExportDialogsFileTypeChoosesTheFormat) {
  const QString out = folder.filePath(QStringLiteral("music_config"));
  QString suggested;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    suggested = dialog->selectedFiles().value(0);
    dialog->selectNameFilter(dialog->nameFilters().value(1));  // the equaliser configuration
    dialog->selectFile(out);
    static_cast<QDialog*>(dialog)->accept();
  });
  QTest::mouseClick(W(EqExportButtonName), Qt::LeftButton);
  EXPECT_TRUE(suggested.endsWith(QStringLiteral("/Music_eq.txt"))) << suggested.toStdString();
  std::ifstream file((out + QStringLiteral(".txt")).toStdString(), std::ios::binary);
  ASSERT_TRUE(file) << "written with the default suffix";
  std::string first;
  std::getline(file, first);
  EXPECT_EQ(first, "# Music, exported by Quelvox");
  ASSERT_EQ(dialogs.Shown.size(), 1u);
  EXPECT_EQ(dialogs.Shown[0].text,
            "12 bands of Music saved to music_config.txt (equaliser configuration).");
}

}  // namespace
}  // namespace qv
