// Start-up of the main window against an empty Qt Widgets window, each to its first paint.
//
// Startup/paired: each iteration starts this program three times as a child process: showing an
// empty QWidget of the window's size; the same with the program's look and one line of text (the
// fixed cost of any text: the font database and a face); and building the main window as the
// program does (the program's look, the form, its view, the window's logic and handlers, the
// first showing), in rotating order. Each child writes a line once its first paint is done, and
// the time from the start of the process to that line is measured. The counters give the medians
// of the three and the median of the per-iteration ratio of the window to the empty window. The
// platform is the one of QT_QPA_PLATFORM (offscreen by default; xcb with DISPLAY for a real X
// server such as Xvfb).
//
// InProcess/*: the same two windows built and shown inside this process, whose application and
// look exist already: the cost of the window itself, without process and library start-up.
#include <benchmark/benchmark.h>
#include <sys/prctl.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "link/link.h"
#include "link/link_messages.h"
#include "model/model.h"
#include "native/eq_import_view.h"
#include "native/eq_painter.h"
#include "native/undo_keys.h"
#include "native/view_form.h"
#include "native/view_main_window.h"
#include "native/view_style.h"
#include "platform/manual_clock.h"
#include "platform/scripted_dialogs.h"
#include "platform/settings.h"
#include "ui/eq_import.h"
#include "ui/form_main.h"
#include "ui/main_window.h"
#include "ui/modes_buttons.h"
#include "ui/presets_device.h"
#include "ui/presets_files.h"
#include "ui/undo_history.h"
#include "ui/users_level.h"
#include "ui/window_lifecycle.h"
#include "ui/window_link_ui.h"

namespace qv {
namespace {

constexpr const char* ChildFlag = "--startup-child=";
constexpr const char* PaintedLine = "painted\n";
constexpr int ChildTimeoutMs = 60000;

// Notes the first paint of the widget it watches; OnPainted runs once the event loop turns after
// it (the paint and its flush are done by then).
class FirstPaint : public QObject {
 public:
  explicit FirstPaint(QWidget* w) { w->installEventFilter(this); }
  bool painted = false;
  std::function<void()> OnPainted;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint && !painted) {
      painted = true;
      if (OnPainted) QTimer::singleShot(0, this, [this] { OnPainted(); });
    }
    return false;
  }
};

void WaitForPaint(const FirstPaint& watch) {
  while (!watch.painted) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  QCoreApplication::processEvents();
}

// The main window with everything the program wires before its event loop, off-line (no link
// window, status window or transports: those are the same cost with or without this window).
struct ProgramWindow {
  QTemporaryDir folder;
  ManualClock clock;
  Model model;
  TForm3 form{clock};
  WindowLinkUi ui{form};
  Link link{model, ui};
  ScriptedDialogs dialogs;
  LinkMessages messages{link, dialogs};
  MemorySettings settings;
  QtLabelMetrics metrics;
  MainWindow window{model, link, form, dialogs, metrics};
  WindowLifecycle lifecycle{window};
  std::unique_ptr<FormView> view;
  std::unique_ptr<MainWindowLook> look;
  std::unique_ptr<UndoHistory> undo;
  std::unique_ptr<UndoKeys> undoKeys;
  std::unique_ptr<QtFilterFileChooser> chooser;
  std::unique_ptr<EqImport> eqImport;

  ProgramWindow() {
    ui.Attach(window);
    model.hooks = &link;
    link.Attach(nullptr, nullptr, nullptr);
    link.AddObserver(messages);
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
    undo = std::make_unique<UndoHistory>(window, clock);
    undoKeys = std::make_unique<UndoKeys>(*view);
    chooser = std::make_unique<QtFilterFileChooser>(view->Window());
    eqImport = std::make_unique<EqImport>(window, *chooser);
  }
  void Show() {
    form.Show();
    lifecycle.FirstShow({folder.path().toStdString(), {}, "en_US"});
  }
};

// --- the children ---

void ReportPainted() {
  std::fputs(PaintedLine, stdout);
  std::fflush(stdout);
  QCoreApplication::quit();
}

int RunChild(const std::string& kind, int argc, char** argv) {
  QApplication app(argc, argv);
  if (kind == "empty") {
    QWidget w;
    w.resize(FormClientWidth, FormClientHeight);
    FirstPaint watch(&w);
    watch.OnPainted = ReportPainted;
    w.show();
    return app.exec();
  }
  if (kind == "text") {
    // The fixed cost of any text: the program's look and one line in its face.
    ApplyViewStyle(app);
    QWidget w;
    w.resize(FormClientWidth, FormClientHeight);
    auto* label = new QLabel(QStringLiteral("Software[Quelvox] 音乐"), &w);
    label->move(8, 8);
    FirstPaint watch(&w);
    watch.OnPainted = ReportPainted;
    w.show();
    return app.exec();
  }
  if (kind == "window") {
    ApplyViewStyle(app);
    ProgramWindow w;
    FirstPaint watch(w.view->Window());
    watch.OnPainted = ReportPainted;
    w.Show();
    return app.exec();
  }
  std::fprintf(stderr, "unknown child %s\n", kind.c_str());
  return 2;
}

// --- the parent ---

// Milliseconds from starting a child of this kind until it reports its first paint.
double ChildMs(const std::string& kind) {
  QProcess p;
  p.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  const auto start = std::chrono::steady_clock::now();
  p.start(QCoreApplication::applicationFilePath(),
          {QString::fromStdString(std::string(ChildFlag) + kind)});
  QElapsedTimer limit;
  limit.start();
  while (!p.canReadLine() && limit.elapsed() < ChildTimeoutMs && p.state() != QProcess::NotRunning)
    p.waitForReadyRead(ChildTimeoutMs);
  const auto end = std::chrono::steady_clock::now();
  const bool painted = p.readLine() == PaintedLine;
  p.waitForFinished(ChildTimeoutMs);
  if (!painted) return -1;
  return std::chrono::duration<double, std::milli>(end - start).count();
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void BM_StartupPaired(benchmark::State& state) {
  std::vector<double> empty, text, window, ratio;
  int turn = 0;
  for (auto _ : state) {
    // The three children in a rotating order, so that a drift of the machine's load falls on
    // each of them alike.
    double e = 0, t = 0, w = 0;
    for (int i = 0; i < 3; ++i) {
      switch ((turn + i) % 3) {
        case 0:
          e = ChildMs("empty");
          break;
        case 1:
          t = ChildMs("text");
          break;
        default:
          w = ChildMs("window");
          break;
      }
    }
    ++turn;
    if (e <= 0 || t <= 0 || w <= 0) {
      state.SkipWithError("a child did not report its first paint");
      return;
    }
    state.SetIterationTime(w / 1000.0);
    empty.push_back(e);
    text.push_back(t);
    window.push_back(w);
    ratio.push_back(w / e);
  }
  state.counters["empty_ms"] = Median(empty);
  state.counters["text_ms"] = Median(text);
  state.counters["window_ms"] = Median(window);
  state.counters["ratio"] = Median(ratio);
}
BENCHMARK(BM_StartupPaired)
    ->Name("Startup/paired")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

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
BENCHMARK(BM_EmptyWindowFirstPaint)->Name("InProcess/empty")->Unit(benchmark::kMillisecond);

void BM_MainWindowFirstPaint(benchmark::State& state) {
  for (auto _ : state) {
    auto w = std::make_unique<ProgramWindow>();
    FirstPaint watch(w->view->Window());
    w->Show();
    WaitForPaint(watch);
    state.PauseTiming();
    state.counters["widgets"] = w->view->WidgetCount();  // made by the first paint
    w.reset();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MainWindowFirstPaint)->Name("InProcess/window")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], qv::ChildFlag, std::strlen(qv::ChildFlag)) == 0)
      return qv::RunChild(argv[i] + std::strlen(qv::ChildFlag), argc, argv);
  }
  QApplication app(argc, argv);
  qv::ApplyViewStyle(app);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
