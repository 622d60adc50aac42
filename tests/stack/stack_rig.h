#pragma once
// A whole stack in one process on the manual clock: the simulated processor behind the serial
// port and TCP socket the link uses, the link with its window and controller and, for the window
// tests, the main window with every handler. Nothing waits on the real clock and nothing leaves
// the process, so a connect, a download and minutes of keep-alives run in milliseconds and the
// same way every time.
//
// What the tests ask of the link goes through the few helpers here, in one place.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "link/link.h"
#include "link/link_controller.h"
#include "link/link_messages.h"
#include "link/link_probe.h"
#include "link/link_ui.h"
#include "link/link_window.h"
#include "model/model.h"
#include "platform/manual_clock.h"
#include "platform/scripted_dialogs.h"
#include "platform/settings.h"
#include "sim/inproc/sim_processor.h"
#include "storage/temp_folder.h"
#include "ui/form_main.h"
#include "ui/main_window.h"
#include "ui/modes_buttons.h"
#include "ui/presets_device.h"
#include "ui/presets_files.h"
#include "ui/users_level.h"
#include "ui/window_lifecycle.h"
#include "ui/window_link_ui.h"

namespace qv::test {

inline constexpr const char* ProcessorPort = "/dev/ttySIM0";
inline constexpr int ProcessorTcpPort = 5000;

// The words at indexes 0..83 (those a block reply carries) that differ between the link's image
// and the processor's, as "ch/idx ours theirs".
inline std::vector<std::string> ImageDifferences(const Model& model, const sim::Device& device) {
  std::vector<std::string> out;
  for (int ch = 0; ch < ChannelCount; ++ch) {
    for (int i = 0; i < 84; ++i) {
      const auto ours = model.DeviceImage[ch][i];
      const auto theirs = device.image()[ch][i];
      if (ours != theirs)
        out.push_back(std::to_string(ch) + "/" + std::to_string(i) + " " + std::to_string(ours) +
                      " " + std::to_string(theirs));
    }
  }
  return out;
}

// A distinct word in every index of channels 1..17 the download carries, and in channel 0's
// writable words, so that a word stored at the wrong place shows. The music channel's scene word
// is 1 (Disco).
inline void MarkImage(sim::Device& device, int seed) {
  for (int ch = 1; ch < ChannelCount; ++ch) {
    const int carried = std::min(84, (ParamCount[ch] / 10 + 1) * 10);
    for (int i = 0; i < carried; ++i)
      device.SetWord(ch, i, static_cast<std::uint16_t>((ch * 1009 + i * 37 + seed * 7919) % 65536));
  }
  for (int i : {15, 16, 17, 18, 19, 20, 24, 41})
    device.SetWord(ChSystem, i, static_cast<std::uint16_t>(seed + i));
  device.SetWord(ChMusic, 4, 1);
}

// The machine the stack runs on: one serial port without a device, then the processor's.
class StackMachine : public SystemInfo {
 public:
  std::vector<std::string> SerialPortNames() override { return ports; }
  std::string GetAdapterAddresses() override { return "02FC00000001"; }
  std::vector<std::string> ports{"/dev/ttyS0", ProcessorPort};
};

// English interface on an English machine, so the link's boxes are shown; keeps the debug memo.
class StackUi : public NullLinkUi {
 public:
  int NonChineseLocale() const override { return 1; }
  void AddMemoLine(const std::string& line) override { memo.push_back(line); }
  void StatusWindowChanged(const StatusWindowModel& s) override { status = s; }
  std::vector<std::string> memo;
  StatusWindowModel status;
};

// Which transports reach the processor: the serial scan finds it on its port, or no port has it
// and the link goes on to TCP.
enum class Line { Serial, Tcp };

// The processor, the link and its controller on one clock; ui is the link's view (the window's,
// or StackUi).
class LinkStack {
 public:
  LinkStack(ManualClock& clock, LinkUi& ui, Line line = Line::Tcp, sim::InProcessConfig config = {})
      : clock(clock), processor(clock, config), link(model, ui), window(clock) {
    model.hooks = &link;
    link.AddObserver(messages);
    Probe(link).serial = &processor.serial();
    Probe(link).tcp = &processor.tcp();
    if (line == Line::Tcp) machine.ports = {"/dev/ttyS0"};
    settings.Set(setting::LinkGroup, setting::DeviceAddress, "127.0.0.1");
    settings.Set(setting::LinkGroup, setting::DevicePort, std::to_string(ProcessorTcpPort));
    controller = std::make_unique<LinkController>(link, window);
  }
  ~LinkStack() {
    controller.reset();
    model.hooks = nullptr;
  }

  // The link window is created; on this ordinary machine that connects.
  void Start() { controller->FormCreate(machine, settings); }

  // Runs the clock from one due tick to the next until done() holds or ms pass; returns done().
  template <class Done>
  bool RunUntil(Done done, std::int64_t ms) {
    const std::int64_t end = clock.NowMs() + ms;
    while (!done()) {
      const auto next = clock.NextDueMs();
      if (!next || *next > end) {
        clock.AdvanceTo(end);
        return done();
      }
      clock.AdvanceTo(*next);
    }
    return true;
  }
  void RunFor(std::int64_t ms) { clock.Advance(ms); }

  bool Online() const {
    return Probe(link).LinkState == LinkState::Online && window.HoldTimer->Enabled();
  }
  // Online with no save, load or restore awaited and nothing queued or to be repeated, and the
  // processor has finished what it was asked.
  bool Idle() const {
    return Online() && Probe(link).PendingEvent == LinkEvent::None && Probe(link).QueueCount == 0 &&
           !Probe(link).DrainRepeat && !processor.device().Busy();
  }
  bool TimersStopped() const {
    return !window.Timer1->Enabled() && !window.Timer2->Enabled() && !window.HoldTimer->Enabled();
  }
  bool WaitOnline(std::int64_t ms = 20000) {
    return RunUntil([this] { return Online(); }, ms);
  }
  bool WaitIdle(std::int64_t ms = 20000) {
    return RunUntil([this] { return Idle(); }, ms);
  }
  // Every queued change sent, the last one repeated, and the device has answered since.
  bool WaitDrained(std::int64_t ms = 20000) {
    return RunUntil(
        [this] {
          return Probe(link).QueueCount == 0 && !Probe(link).DrainRepeat && Probe(link).ReadyFlag;
        },
        ms);
  }

  ManualClock& clock;
  sim::SimProcessor processor;
  Model model;
  Link link;
  ScriptedDialogs dialogs;
  LinkMessages messages{link, dialogs};  // the link's messages in the dialogs
  MemorySettings settings;
  StackMachine machine;
  LinkWindow window;
  std::unique_ptr<LinkController> controller;
};

// A link stack with a view that only records: for tests of the link and the processor alone.
struct BareStack {
  explicit BareStack(Line line = Line::Tcp, sim::InProcessConfig config = {})
      : stack(clock, ui, line, config) {}
  ManualClock clock;
  StackUi ui;
  LinkStack stack;
};

// A slider drag on one parameter, two parameters changed in turn, an output mixer level (packed
// with the other scene's level) and an EQ band gain, with time passing in between as it does
// while the user moves the controls.
inline void SendBurst(LinkStack& s, int seed) {
  const ParamCode drag = MakeCode(ChOut1, 11);
  for (int p = 0; p <= 120; p += 4) {
    s.link.SendParam(drag, (p + seed) % 240);
    s.RunFor(2);
  }
  for (int k = 0; k < 6; ++k) {
    s.link.SendParam(MakeCode(ChMic1, 6), 100 + k + seed);
    s.link.SendParam(MakeCode(ChMusic, 1), 150 - k - seed);
  }
  s.link.SendParam(MakeCode(ChOut3, 2), 77 + seed);
  s.link.SendParam(MakeCode(ChMusic, EqStart[ChMusic] + 2), 160 + seed);
  s.link.SendParam(MakeCode(ChMic4, 30), 12 + seed);
}

// The main window as the program wires it, over one link stack, shown on a machine with the
// given locale (a Chinese one asks no questions before device actions).
class WindowStack {
 public:
  // start: create the link window (and so connect) at once; false leaves it to the test.
  explicit WindowStack(Line line = Line::Tcp, const char* locale = "zh_CN.UTF-8",
                       sim::InProcessConfig config = {}, bool start = true)
      : stack(clock, ui, line, config) {
    window = std::make_unique<MainWindow>(stack.model, stack.link, form, stack.dialogs, metrics);
    ui.Attach(*window);
    lifecycle = std::make_unique<WindowLifecycle>(*window);
    AttachModeButtons(*window);
    AttachDevicePresets(*window);
    AttachPresetFiles(*window);
    AttachUserLevel(*window, stack.settings);
    lifecycle->RefreshPresetList = [this](const StorageSetup& storage) {
      window->presetFiles.PresetFolder = storage.folders.PresetFolder;
      RefreshPresetList(*window);
    };
    form.Show();
    lifecycle->FirstShow({folder.path(), {}, locale});
    ui.AttachLinkWindow(stack.window);
    lifecycle->AttachLink(*stack.controller, stack.window);
    if (start) stack.Start();
  }
  ~WindowStack() { ui.OnStatusWindowChanged = nullptr; }

  template <class T = Control>
  T& Get(const std::string& name) {
    return form.Get<T>(name);
  }
  // The administrator login with the password the device holds, then the switch to the
  // administrator level, on the system page.
  void BecomeAdmin() {
    Get<BitmapButton>("SysPageBtn1").UserClick();
    Get<Edit>("SysPassEdit").SetText(window->CurrentPassword);
    Get<GlassButton>("UserAdminBtn").UserClick();
    Get<RadioButton>("AdminRadioButton").UserClick();
  }

  sim::Device& device() { return stack.processor.device(); }

  // What a working session (session_scenario.h) asks of its rig.
  bool WaitIdle() { return stack.WaitIdle(); }
  bool WaitDrained() { return stack.WaitDrained(); }
  void RunFor(std::int64_t ms) { stack.RunFor(ms); }
  std::vector<std::string> ImageDifferences() {
    return test::ImageDifferences(stack.model, device());
  }
  std::string SlotName(int slot) { return device().SlotName(slot); }
  void Silence() { stack.processor.faults().repliesLeft = 0; }
  bool WaitStopped() {
    return stack.RunUntil([this] { return stack.TimersStopped(); }, 20000);
  }
  std::vector<std::string> Messages() const { return stack.dialogs.Texts(); }

  qv::testing::TempFolder folder;
  ManualClock clock;
  TForm3 form{clock};
  WindowLinkUi ui{form};
  EstimatedLabelMetrics metrics;
  LinkStack stack;
  std::unique_ptr<MainWindow> window;
  std::unique_ptr<WindowLifecycle> lifecycle;
};

}  // namespace qv::test
