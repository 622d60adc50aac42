// quelvox: the window program. It sets the program's title, creates the main window, then the
// status window, then the link window, wires them to one processor's link on the real clock and
// transports, and runs the event loop until the main window closes. SIGINT and SIGTERM close the
// main window as its close button does, so an online device hears the goodbye.
#include <QApplication>
#include <QLocale>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstring>

#include "app/settings_overlay.h"
#include "eq/eq_graph.h"
#include "link/link.h"
#include "link/link_controller.h"
#include "link/link_ui.h"
#include "link/link_window.h"
#include "link/status_window.h"
#include "native/background_runner.h"
#include "native/device_stack.h"
#include "native/eq_import_view.h"
#include "native/eq_painter.h"
#include "native/ini_settings.h"
#include "native/link_window_view.h"
#include "native/qt_clock.h"
#include "native/qt_dialogs.h"
#include "native/quit_signals.h"
#include "native/status_window_view.h"
#include "native/undo_keys.h"
#include "native/view_form.h"
#include "native/view_main_window.h"
#include "native/view_style.h"
#include "platform/controls.h"
#include "qv_version.h"
#include "ui/device_address.h"
#include "ui/form_main.h"
#include "ui/main_window.h"
#include "ui/modes_buttons.h"
#include "ui/presets_device.h"
#include "ui/presets_files.h"
#include "ui/undo_history.h"
#include "ui/users_level.h"
#include "ui/window_lifecycle.h"
#include "ui/window_link_ui.h"

namespace {

constexpr const char* ProgramTitle = "Software[Quelvox]";
// After the main window has closed, the event loop runs this long more so that the goodbye frame
// leaves the socket or serial port before the transports are torn down.
constexpr int ExitGraceMs = 200;

// Answered before any window exists, so that they work without a display.
constexpr const char* HelpText =
    "usage: quelvox [--help] [--version] [Qt options such as -platform NAME]\n"
    "The Quelvox window: connects by itself to the processor (USB first, then each serial port,\n"
    "then TCP at the address of the settings), downloads every channel, shows the EQ pages with\n"
    "their draggable curve, the effect and the system settings, and sends every change.\n"
    "Settings: $XDG_CONFIG_HOME/Quelvox/Quelvox.ini; preset files: Mode/KModeFile beside the\n"
    "program or $XDG_DATA_HOME/Quelvox/Mode.\n"
    "  --help     this text\n"
    "  --version  the program's version\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("quelvox %s\n", QV_VERSION);
    return 0;
  }
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(HelpText, stdout);
    return 0;
  }
  qv::QuitSignals quitSignals;  // before the application object starts any thread
  QApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("quelvox"));
  app.setQuitOnLastWindowClosed(false);  // the main window's close ends the program, no other
  qv::ApplyViewStyle(app);
  quitSignals.Start();

  qv::IniSettings storedSettings;
  qv::SettingsOverlay settings(storedSettings);
  qv::QtDialogs dialogs(ProgramTitle);
  qv::QtLabelMetrics metrics;
  qv::QtClock clock;

  // The main window.
  qv::TForm3 form(clock);
  qv::WindowLinkUi linkUi(form);
  qv::DeviceStack stack(linkUi, settings, &dialogs);
  qv::MainWindow window(stack.model(), stack.link(), form, dialogs, metrics);
  // Made after the window and gone before it: the login's answers reach the window only while
  // both exist.
  qv::QtBackgroundRunner background;
  linkUi.Attach(window);
  qv::WindowLifecycle lifecycle(window);
  qv::AttachModeButtons(window);
  qv::AttachDevicePresets(window);
  qv::AttachPresetFiles(window);
  qv::AttachUserLevel(window, settings, &background);
  lifecycle.RefreshPresetList = [&window](const qv::StorageSetup& storage) {
    window.presetFiles.PresetFolder = storage.folders.PresetFolder;
    qv::RefreshPresetList(window);
  };
  qv::FormView mainView(form);
  mainView.SetClientSize({qv::FormClientWidth, qv::FormClientHeight});
  qv::MainWindowLook look(mainView, window.graph.Scene());
  qv::UndoHistory undo(window, clock);
  qv::UndoKeys undoKeys(mainView);
  qv::QtFilterFileChooser filterChooser(mainView.Window());
  qv::EqImport eqImport(window, filterChooser);
  qv::AttachEqExport(window, filterChooser);
  dialogs.SetParent(mainView.Window());
  dialogs.SetChinese([&window] { return window.UiLanguage == 1; });
  // The close box, Alt+F4 and the quit signals all end here, after the window's close request
  // (which said goodbye to an online device). The link stays quiet from then on.
  mainView.OnClosed = [&app, &stack](qv::CloseAction) {
    qv::LinkWindow& linkWindow = stack.window();
    for (qv::Timer* t :
         {linkWindow.Timer1.get(), linkWindow.Timer2.get(), linkWindow.HoldTimer.get()})
      t->SetEnabled(false);
    QTimer::singleShot(ExitGraceMs, &app, &QCoreApplication::quit);
  };
  form.Show();
  lifecycle.FirstShow({QCoreApplication::applicationDirPath().toStdString(),
                       qv::UserDataDirsFromEnvironment(), QLocale::system().name().toStdString()});

  // The status window.
  qv::StatusWindowView statusView(mainView.Window());
  linkUi.OnStatusWindowChanged = [&statusView](const qv::StatusWindowModel& status) {
    statusView.Show(status);
  };

  // The link window.
  linkUi.AttachLinkWindow(stack.window());
  lifecycle.AttachLink(stack.controller(), stack.window());
  qv::AttachDeviceAddress(window, stack.window(), settings);
  qv::LinkWindowView linkView(stack.window());
  linkView.OnConnect = [&stack] { stack.controller().LinkBtnClick(); };
  linkView.OnDisconnect = [&stack] { stack.controller().UnlinkbtnClick(); };
  linkView.OnTcpConnect = [&stack] { stack.controller().TcpBtnClick(); };
  stack.Start();
  linkView.Sync();

  quitSignals.OnSignal = [&mainView](int) { mainView.Window()->close(); };
  const int result = app.exec();
  quitSignals.OnSignal = nullptr;
  linkUi.OnStatusWindowChanged = nullptr;
  return result;
}
