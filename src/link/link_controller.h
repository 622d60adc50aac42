#pragma once
// The link controller: finds a working transport, says hello, downloads the parameter set, keeps
// the link alive and waits for saves, loads and recoveries. It runs the link window's three timers
// and the numbered link events, and receives what the transports deliver.
//
// Wiring: the Link's transports and dialogs are attached before the controller is made; the
// controller then points the Link at the window's timers, takes the transports' callbacks and the
// Link's event hook, and gives them back when it goes.
#include <string>

#include "link/block_transfer.h"
#include "link/link.h"
#include "link/link_window.h"
#include "link/serial_receiver.h"
#include "link/tcp_framer.h"
#include "platform/settings.h"
#include "platform/transport.h"

namespace qv {

// Link events (HandleLinkEvent).
inline constexpr int EventOnline = 1;
inline constexpr int EventReadAgain = 2;
inline constexpr int EventSaveDone = 3;
inline constexpr int EventDownload = 4;
inline constexpr int EventWriteAll = 6;
inline constexpr int EventDropped = 7;
inline constexpr int EventFailure = 9;
inline constexpr int EventOtherModel = 10;
inline constexpr int EventRefresh = 11;

inline constexpr int TcpAttempts = 3;         // Timer1 ticks on TCP before giving up
inline constexpr int HoldPeriodTicks = 50;    // HoldTimer ticks per save/load wait period
inline constexpr int KeepAliveTicks = 5;      // HoldTimer ticks per idle period online
inline constexpr int WaitPeriodLimit = 130;   // save/load periods before the link is dropped
inline constexpr int SilentPeriodLimit = 50;  // idle periods without an answer, the same

class LinkController {
 public:
  LinkController(Link& link, LinkWindow& window);
  ~LinkController();
  LinkController(const LinkController&) = delete;
  LinkController& operator=(const LinkController&) = delete;

  // The link window is created: block counts, the developer-machine check, the port list, then
  // (on an ordinary machine) hiding the window and connecting.
  void FormCreate(SystemInfo& system, const Settings& settings);
  // The main window closes: an online device is told goodbye.
  void MainFormCloseQuery();

  void LinkBtnClick();    // Connect
  void UnlinkbtnClick();  // Disconnect
  void TcpBtnClick();     // (re)starts the TCP connection to IPstrEdit:IPPortStrEdit
  void HandleLinkEvent(int event);

  void Timer1Timer();
  void Timer2Timer() { TransferTick(link_); }
  void HoldTimerTimer();

  // USB: the device set changed; pick the processor among the first last + 1 list entries
  // (NoHidDevice: none).
  void RefreshHidDevices();
  void SelectHidDevice(int last);

  // What the transports deliver.
  void UsbReport(const Bytes& report);
  void SerialBytes(const Bytes& data) { serialRx_.Feed(data); }
  void TcpBytes(const Bytes& data);

 private:
  void TryNextSerialPort();
  void TryTcp();
  void SetLinkDevice(const std::string& text);
  void Label(const std::string& english, const std::string& chinese);
  void Status(int kind, int percent);
  void StopTimers();
  void SaveDone();
  void Box(const std::string& text, const std::string& caption);

  Link& link_;
  LinkWindow& window_;
  SerialReceiver serialRx_;
  TcpFramer tcpRx_;
  std::string deniedPath_;  // the USB device the user was told they may not open
};

}  // namespace qv
