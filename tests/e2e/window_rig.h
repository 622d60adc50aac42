#pragma once
// The whole main window on one link stack over TCP on the real clock, against quelvox-sim.
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "e2e/e2e_harness.h"
#include "link/link_probe.h"
#include "native/qt_clock.h"
#include "ui/form_main.h"
#include "ui/main_window.h"
#include "ui/modes_buttons.h"
#include "ui/presets_device.h"
#include "ui/presets_files.h"
#include "ui/users_level.h"
#include "ui/window_lifecycle.h"
#include "ui/window_link_ui.h"

namespace qv::e2e {

inline constexpr int BusyMs = 15000;  // a save, load or restore, and the download that follows

// The whole main window as the program wires it, on one link stack over TCP, with a Chinese
// locale so that no question interrupts the actions.
class WindowRig {
 public:
  explicit WindowRig(int tcpPort, SimProcess* sim = nullptr) : sim_(sim) {
    using namespace setting;
    settings.Set(LinkGroup, DeviceAddress, "127.0.0.1");
    settings.Set(LinkGroup, DevicePort, std::to_string(tcpPort));
    settings.Set(LinkGroup, SerialPorts, "");
    DeviceStackOptions options;
    options.usb = false;
    options.serial = false;
    options.machineSerialPorts = false;
    stack = std::make_unique<DeviceStack>(ui, settings, &dialogs, options);
    window = std::make_unique<MainWindow>(stack->model(), stack->link(), form, dialogs, metrics);
    ui.Attach(*window);
    lifecycle = std::make_unique<WindowLifecycle>(*window);
    AttachModeButtons(*window);
    AttachDevicePresets(*window);
    AttachPresetFiles(*window);
    AttachUserLevel(*window, settings);
    lifecycle->RefreshPresetList = [this](const StorageSetup& storage) {
      window->presetFiles.PresetFolder = storage.folders.PresetFolder;
      RefreshPresetList(*window);
    };
    form.Show();
    lifecycle->FirstShow({exeDir.path().toStdString(), {}, "zh_CN.UTF-8"});
    ui.AttachLinkWindow(stack->window());
    lifecycle->AttachLink(stack->controller(), stack->window());
    stack->Start();
  }
  ~WindowRig() { ui.OnStatusWindowChanged = nullptr; }

  Link& link() { return stack->link(); }
  Model& model() { return stack->model(); }
  template <class T = Control>
  T& Get(const std::string& name) {
    return form.Get<T>(name);
  }

  // Online with nothing pending: no save, load or restore waits, nothing queued.
  bool Idle() {
    return Probe(link()).LinkState == LinkState::Online && stack->window().HoldTimer->Enabled() &&
           Probe(link()).PendingEvent == LinkEvent::None && Probe(link()).QueueCount == 0 &&
           !Probe(link()).DrainRepeat;
  }
  bool WaitIdle(int ms = BusyMs) {
    return WaitUntil([this] { return Idle(); }, ms);
  }
  // Every queued change sent, the last one repeated, and the device has answered since.
  bool WaitDrained(int ms = DrainMs) {
    return WaitUntil(
        [this] {
          return Probe(link()).QueueCount == 0 && !Probe(link()).DrainRepeat &&
                 Probe(link()).ReadyFlag;
        },
        ms);
  }
  bool TimersStopped() {
    const LinkWindow& w = stack->window();
    return !w.Timer1->Enabled() && !w.Timer2->Enabled() && !w.HoldTimer->Enabled();
  }
  void RunFor(int ms) { e2e::RunFor(ms); }

  // The administrator login with the password the device holds, then the switch to the
  // administrator level, on the system page.
  void BecomeAdmin() {
    Get<BitmapButton>("SysPageBtn1").UserClick();
    Get<Edit>("SysPassEdit").SetText(window->CurrentPassword);
    Get<GlassButton>("UserAdminBtn").UserClick();
    Get<RadioButton>("AdminRadioButton").UserClick();
  }

  // What a working session asks of its processor (the simulator given to the constructor).
  std::vector<std::string> ImageDifferences() {
    const auto image = sim_ ? sim_->Dump() : std::nullopt;
    if (!image) return {"no image from the simulator"};
    return e2e::ImageDifferences(model(), *image);
  }
  std::string SlotName(int slot) {
    const auto names = sim_ ? sim_->Control({"names"}) : std::nullopt;
    if (!names || static_cast<std::size_t>(slot) >= names->size()) return {};
    const std::string& line = (*names)[static_cast<std::size_t>(slot)];
    return line.substr(line.find(':') + 1);
  }
  // The processor hangs: it answers nothing from now on.
  void Silence() {
    if (sim_) sim_->Stop();
  }
  bool WaitStopped(int ms = DropMs) {
    return WaitUntil([this] { return TimersStopped(); }, ms);
  }
  std::vector<std::string> Messages() const { return dialogs.Texts(); }

  QTemporaryDir exeDir;
  QtClock clock;
  TForm3 form{clock};
  WindowLinkUi ui{form};
  MemorySettings settings;
  ScriptedDialogs dialogs;
  EstimatedLabelMetrics metrics;
  std::unique_ptr<DeviceStack> stack;
  std::unique_ptr<MainWindow> window;
  std::unique_ptr<WindowLifecycle> lifecycle;

 private:
  SimProcess* sim_;
};

}  // namespace qv::e2e
