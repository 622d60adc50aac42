// Start-up of the main window against an empty Qt Widgets window: each iteration builds the
// window as the program does (the form, its view and look, the window's logic and handlers, the
// first showing) and shows it, and stops at its first paint; the empty window is a plain QWidget
// of the same size, shown and stopped alike. The program's look (style, palette, font, style
// sheet) is set once for the process before either, as the program sets it before its window.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>

#include "link/link.h"
#include "model/model.h"
#include "native/eq_painter.h"
#include "native/view_form.h"
#include "native/view_main_window.h"
#include "native/view_style.h"
#include "platform/manual_clock.h"
#include "platform/scripted_dialogs.h"
#include "platform/settings.h"
#include "ui/form_main.h"
#include "ui/main_window.h"
#include "ui/modes_buttons.h"
#include "ui/presets_device.h"
#include "ui/presets_files.h"
#include "ui/users_level.h"
#include "ui/window_lifecycle.h"
#include "ui/window_link_ui.h"

namespace qv {
namespace {

// Notes the first paint of the widget it watches.
class FirstPaint : public QObject {
 public:
  explicit FirstPaint(QWidget* w) { w->installEventFilter(this); }
  bool painted = false;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) painted = true;
    return false;
  }
};

void WaitForPaint(const FirstPaint& watch) {
  while (!watch.painted) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The main window with everything the program wires before its event loop, off-line.
struct ProgramWindow {
  QTemporaryDir folder;
  ManualClock clock;
  Model model;
  TForm3 form{clock};
  WindowLinkUi ui{form};
  Link link{model, ui};
  ScriptedDialogs dialogs;
  MemorySettings settings;
  QtLabelMetrics metrics;
  MainWindow window{model, link, form, dialogs, metrics};
  WindowLifecycle lifecycle{window};
  std::unique_ptr<FormView> view;
  std::unique_ptr<MainWindowLook> look;

  ProgramWindow() {
    ui.Attach(window);
    model.hooks = &link;
    link.dialogs = &dialogs;
    AttachModeButtons(window);
    AttachDevicePresets(window);
    AttachPresetFiles(window);
    AttachUserLevel(window, settings);
    lifecycle.RefreshPresetList = [this](const StorageSetup& storage) {
      window.presetFiles.PresetFolder = storage.folders.PresetFolder;
      RefreshPresetList(window);
    };
    view = std::make_unique<FormView>(form);
    view->SetClientSize({FormClientWidth, FormClientHeight});
    look = std::make_unique<MainWindowLook>(*view, window.graph.Scene());
  }
  void Show() {
    form.Show();
    lifecycle.FirstShow({folder.path().toStdString(), {}, "en_US"});
  }
};

void BM_EmptyWindowFirstPaint(benchmark::State& state) {
  for (auto _ : state) {
    auto w = std::make_unique<QWidget>();
    w->resize(FormClientWidth, FormClientHeight);
    FirstPaint watch(w.get());
    w->show();
    WaitForPaint(watch);
    state.PauseTiming();
    w.reset();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_EmptyWindowFirstPaint)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_MainWindowFirstPaint(benchmark::State& state) {
  for (auto _ : state) {
    auto w = std::make_unique<ProgramWindow>();
    FirstPaint watch(w->view->Window());
    w->Show();
    WaitForPaint(watch);
    state.PauseTiming();
    w.reset();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MainWindowFirstPaint)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace qv

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  qv::ApplyViewStyle(app);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
