#pragma once
// The main window's life: its creation (the handlers of navigation, language, parameters, edit
// tick and close request are installed on the form), its first showing in the stated order, and
// its close request, which tells an online device goodbye once.
//
// Order at the entry: TForm3, WindowLinkUi, Link, MainWindow (draws the empty graph grid and
// installs the EQ editing), WindowLifecycle (installs the rest), FirstShow; then the status window
// and the link window with its controller, handed over with AttachLink.
#include <filesystem>
#include <functional>
#include <string>

#include "storage/folders.h"
#include "ui/edit_tick.h"
#include "ui/handlers_params.h"
#include "ui/navigation.h"

namespace qv {

class MainWindow;
class LinkController;
class LinkWindow;

// Where the program runs: the folder of its program file, the user's data folders (used when
// that folder cannot be written) and the user's locale name.
struct StartPlace {
  std::filesystem::path exeDir;
  UserDataDirs userDirs;
  std::string localeName;
};

class WindowLifecycle {
 public:
  // Installs every handler of the window that the MainWindow does not install itself.
  explicit WindowLifecycle(MainWindow& window);
  WindowLifecycle(const WindowLifecycle&) = delete;
  WindowLifecycle& operator=(const WindowLifecycle&) = delete;

  // The link window and its controller: LinkBtn connects, UnLinkBtn disconnects, the serial rate
  // box may drop a serial link and retunes the port.
  void AttachLink(LinkController& controller, LinkWindow& linkWindow);

  // The first showing: window caption, control map and initial device image, folders and locale
  // flag with the switch to English, the preset file list, default EQ on every channel, the music
  // page, and WindowShown.
  void FirstShow(const StartPlace& place);

  // The user (or the system: logout, Ctrl-C) closes the window. An online device hears LinkBye,
  // once however often this is asked. Closing is never refused.
  void CloseRequest();

  // Lists the preset files (the preset handlers fill it); run during the first showing.
  std::function<void(const StorageSetup&)> RefreshPresetList;

  const StorageSetup& Storage() const { return storage_; }
  Navigation& Pages() { return navigation_; }
  ParamHandlers& Handlers() { return handlers_; }
  EditTick& Tick() { return tick_; }

 private:
  MainWindow& w_;
  Navigation navigation_;
  ParamHandlers handlers_;
  EditTick tick_;
  StorageSetup storage_;
  bool closed_ = false;
};

}  // namespace qv
