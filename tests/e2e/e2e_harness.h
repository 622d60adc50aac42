#pragma once
// One link stack on real parts against quelvox-sim: what the link shows is recorded, messages go
// to scripted dialogs, and the settings live in memory. The USB transport stays out (the tests
// never reach for hardware), and so do the machine's own serial ports: the port list is exactly
// the pseudo-terminals the test names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "e2e/event_wait.h"
#include "e2e/sim_process.h"
#include "link/block_transfer.h"
#include "link/link_probe.h"
#include "link/link_ui.h"
#include "native/device_stack.h"
#include "platform/scripted_dialogs.h"
#include "platform/settings.h"

namespace qv::e2e {

// A connect over TCP takes three Timer1 ticks and the download about three seconds; the silent
// device is noticed after about 6.4 s online and 2.2 s during a transfer.
inline constexpr int ConnectMs = 15000;
inline constexpr int DropMs = 12000;
inline constexpr int DrainMs = 10000;

// Indexes a block reply stores; the comparisons cover them all.
inline constexpr int ComparedWords = 84;

// The words of a channel the download carries: its blocks of ten from index 0 until the block
// holding its last parameter, up to the words a block reply stores. (Channel 0's further blocks
// ask for the slot names instead.)
inline int CarriedWords(int channel) {
  const int blocks = ParamCount[static_cast<std::size_t>(channel)] / BlockWords + 1;
  return std::min(ComparedWords, blocks * BlockWords);
}

inline std::string SimProgram() {
  const char* env = std::getenv("QV_SIM");
  if (env && *env) return env;
  return QV_SIM_PROGRAM;
}

// English interface on an English machine: the link failure and model boxes are shown.
class RecordingUi : public NullLinkUi {
 public:
  int NonChineseLocale() const override { return 1; }
  void AddMemoLine(const std::string& line) override { memo.push_back(line); }
  void StatusWindowChanged(const StatusWindowModel& status) override { lastStatus = status; }

  std::vector<std::string> memo;  // the debug memo: checksum mismatches land here
  StatusWindowModel lastStatus;
};

struct Harness {
  // tcpPort 0 and an empty pty list leave that transport with nothing to reach.
  void Make(int tcpPort, const std::vector<std::string>& ptys) {
    using namespace setting;
    settings.Set(LinkGroup, DeviceAddress, "127.0.0.1");
    settings.Set(LinkGroup, DevicePort, std::to_string(tcpPort));
    std::string ports;
    for (const std::string& p : ptys) ports += (ports.empty() ? "" : ";") + p;
    settings.Set(LinkGroup, SerialPorts, ports);
    DeviceStackOptions options;
    options.usb = false;
    options.machineSerialPorts = false;
    options.tcp = tcpPort != 0;
    stack = std::make_unique<DeviceStack>(ui, settings, &dialogs, options);
    stack->Start();
  }

  Link& link() { return stack->link(); }
  LinkWindow& window() { return stack->window(); }

  bool Online() {
    return Probe(link()).LinkState == LinkState::Online && window().HoldTimer->Enabled();
  }
  bool WaitOnline() {
    return WaitUntil([this] { return Online(); }, ConnectMs);
  }
  bool TimersStopped() {
    return !window().Timer1->Enabled() && !window().Timer2->Enabled() &&
           !window().HoldTimer->Enabled();
  }
  // Every queued change sent, the last one twice, and the device has answered since.
  bool WaitDrained() {
    return WaitUntil(
        [this] {
          return Probe(link()).QueueCount == 0 && !Probe(link()).DrainRepeat &&
                 Probe(link()).ReadyFlag;
        },
        DrainMs);
  }

  RecordingUi ui;
  MemorySettings settings;
  ScriptedDialogs dialogs;
  std::unique_ptr<DeviceStack> stack;
};

// Writes a distinct word into every index the download carries (channel 0 keeps its identity,
// version and password; the words past each channel's blocks stay 0 on both sides), so that a word
// stored at the wrong place shows. The music channel's scene word is 1 (Disco), which the link
// takes as the current scene once online.
inline bool MarkImage(SimProcess& sim, int seed, int processor = 0) {
  std::vector<std::string> lines;
  const std::string at = "@" + std::to_string(processor) + " ";
  for (int ch = 1; ch < SimChannels; ++ch) {
    for (int i = 0; i < CarriedWords(ch); ++i) {
      const int word = (ch * 1009 + i * 37 + seed * 7919) % 65536;
      lines.push_back(at + "set " + std::to_string(ch) + " " + std::to_string(i) + " " +
                      std::to_string(word));
    }
  }
  for (int i : {15, 16, 17, 18, 19, 20, 24, 41})
    lines.push_back(at + "set 0 " + std::to_string(i) + " " + std::to_string(seed + i));
  lines.push_back(at + "set 3 4 1");
  const auto answer = sim.Control(lines);
  if (!answer) return false;
  for (const std::string& l : *answer)
    if (l != "ok") return false;
  return true;
}

// The words at indexes 0..83 of every channel that differ, as "ch/idx ours sim" lines.
inline std::vector<std::string> ImageDifferences(const Model& model, const SimImage& sim) {
  std::vector<std::string> out;
  for (int ch = 0; ch < SimChannels; ++ch) {
    for (int i = 0; i < ComparedWords; ++i) {
      const auto ours =
          model.DeviceImage[static_cast<std::size_t>(ch)][static_cast<std::size_t>(i)];
      const auto theirs = sim[static_cast<std::size_t>(ch)][static_cast<std::size_t>(i)];
      if (ours != theirs)
        out.push_back(std::to_string(ch) + "/" + std::to_string(i) + " " + std::to_string(ours) +
                      " " + std::to_string(theirs));
    }
  }
  return out;
}

// Waits, bounded, until the simulator's image equals ours; the differences left otherwise.
inline std::vector<std::string> WaitImagesEqual(const Model& model, SimProcess& sim,
                                                int processor = 0) {
  std::vector<std::string> diff{"no image from the simulator"};
  WaitUntil(
      [&] {
        const auto image = sim.Dump(processor);
        if (image) diff = ImageDifferences(model, *image);
        return image && diff.empty();
      },
      DrainMs);
  return diff;
}

// A slider drag on one parameter, two parameters changed in turn, an output mixer level (packed
// with the other scene's level) and an EQ band gain, with the event loop running in between as
// it does while the user moves the controls.
inline void SendBurst(Link& link, int seed) {
  const ParamCode drag = MakeCode(ChOut1, 11);
  for (int p = 0; p <= 120; p += 4) {
    link.SendParam(drag, (p + seed) % 240);
    RunFor(2);
  }
  for (int k = 0; k < 6; ++k) {
    link.SendParam(MakeCode(ChMic1, 6), 100 + k + seed);
    link.SendParam(MakeCode(ChMusic, 1), 150 - k - seed);
  }
  link.SendParam(MakeCode(ChOut3, 2), 77 + seed);
  link.SendParam(MakeCode(ChMusic, EqStart[ChMusic] + 2), 160 + seed);
  link.SendParam(MakeCode(ChMic4, 30), 12 + seed);
}

}  // namespace qv::e2e
