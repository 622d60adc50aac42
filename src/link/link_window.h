#pragma once
// The link window (TForm9) as data: its three timers, the serial port list, the USB device list,
// the history list and its edits. It is normally hidden; the window layer renders it and calls
// the link controller for its buttons. Closing it only hides it. The main window's LinkUi hands
// its history lines (AddHistoryLine) on to this window's list.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "link/history_lines.h"
#include "platform/timer.h"
#include "platform/transport.h"

namespace qv {

inline constexpr const char* LinkWindowCaption = "系统";
inline constexpr int Timer1Interval = 1000;  // connect attempts
inline constexpr int Timer2Interval = 20;    // block transfer
inline constexpr int HoldInterval = 25;      // keep-alive, queue drain, save/load waits
inline constexpr int DefaultBaud = 57600;

// A drop-down list of texts with its selected entry (-1: none).
struct ChoiceList {
  std::vector<std::string> items;
  int selected = -1;
  // An index outside the list clears the selection.
  void Select(int index) {
    selected = index >= 0 && index < static_cast<int>(items.size()) ? index : -1;
  }
  std::string SelectedText() const { return selected >= 0 ? items[selected] : std::string(); }
};

// One line of the USB device list with the device it stands for.
struct HidListEntry {
  std::string text;
  HidDeviceInfo device;
};

class LinkWindow {
 public:
  explicit LinkWindow(Clock& clock)
      : Timer1(clock.CreateTimer(Timer1Interval)),
        Timer2(clock.CreateTimer(Timer2Interval)),
        HoldTimer(clock.CreateTimer(HoldInterval)) {}
  LinkWindow(const LinkWindow&) = delete;
  LinkWindow& operator=(const LinkWindow&) = delete;

  const std::unique_ptr<Timer> Timer1;
  const std::unique_ptr<Timer> Timer2;
  const std::unique_ptr<Timer> HoldTimer;

  std::string caption = LinkWindowCaption;
  bool visible = true;  // until FormCreate hides it
  bool developerMachine = false;

  ChoiceList ComComboBox1;               // serial ports, tried in list order
  int serialBaud = DefaultBaud;          // the System page's rate box changes it
  std::vector<HidListEntry> DevListBox;  // HID devices of the processor's vendor
  int devListIndex = -1;
  std::string LinkDeviceLaber;  // the transport or port being tried
  std::string IPstrEdit;        // TCP host and port
  std::string IPPortStrEdit;
  std::string ReportIdEdit = "1";
  int language = 1;  // the main window's interface language: 1 Chinese, other values English

  void AddHistoryLine(const std::string& line) {
    history_.Add(line);
    Changed();
  }
  const HistoryList& HistoryListBox() const { return history_; }

  void Hide() {
    visible = false;
    Changed();
  }
  // Shown on request from the main window (the view also raises it).
  void Show() {
    visible = true;
    Changed();
  }
  // The user closes the window: it is hidden, the request is not refused.
  void FormCloseQuery() { Hide(); }

  // Tells the view that something shown changed.
  void Changed() {
    if (OnChanged) OnChanged();
  }
  std::function<void()> OnChanged;

 private:
  HistoryList history_;
};

}  // namespace qv
