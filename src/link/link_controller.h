#pragma once
// The link controller: finds a working transport, says hello, downloads the parameter set, keeps
// the link alive and waits for saves, loads and recoveries. It runs the link window's three timers
// and the numbered link events, and receives what the transports deliver.
//
// Front-ends drive the link through the operations below and learn what happened from a
// LinkObserver (AddObserver): the phase with its port or progress, each operation finished or
// failed with its reason, values the device pushes.
//
// Wiring: the Link's transports are attached before the controller is made; the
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

inline constexpr int TcpAttempts = 3;         // Timer1 ticks on TCP before giving up
inline constexpr int HoldPeriodTicks = 50;    // HoldTimer ticks per save/load wait period
inline constexpr int KeepAliveTicks = 5;      // HoldTimer ticks per idle period online
inline constexpr int WaitPeriodLimit = 130;   // save/load periods before the link is dropped
inline constexpr int SilentPeriodLimit = 50;  // idle periods without an answer, the same
inline constexpr int AnswerGiveUpTicks = 20;  // HoldTimer ticks before an unanswered frame is lost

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

  // --- operations ---
  // Connect: a new key, then hello on the current transport, or the scan of the serial ports and
  // TCP from off-line mode. Ends (LinkOperation::Connect) online after the download.
  void Connect() { LinkBtnClick(); }
  // An online device is told goodbye; the link drops. duringTransfer: a device in the middle of
  // a transfer that has answered this connection's hello is told goodbye as well (a front-end
  // that stops; the window's Disconnect button keeps to the online device).
  void Disconnect(bool duringTransfer = false);
  void SendParameter(ParamCode code, int position) { link_.SendParameter(code, position); }
  void SaveSlot(int slot, const std::string& name, const std::string& field) {
    link_.SaveSlot(slot, name, field);
  }
  void RecallSlot(int slot) { link_.RecallSlot(slot); }
  void RestoreFactory() { link_.RestoreFactory(); }
  void ChangePassword(int password) { link_.ChangePassword(password); }
  void WriteAll() { link_.WriteAll(); }  // channels 1..17 from the model to the device
  void ReadAll() { link_.ReadAll(); }    // every channel from the device again
  // The serial rate changed to rate: a link over the serial line is gone (unless the window is
  // loading its controls), and the port follows the rate whatever the transport (rate 0: a rate
  // this system does not know; the port stays as it is).
  void SerialRateChanged(int rate);
  // named: the front-end was given the one device to use (a tool, the room service), so a
  // connect does not wait for the connect timer: its first attempt runs at once, the hello goes
  // as soon as a TCP connection is up, and the download starts as soon as the device has
  // acknowledged the hello. Off (the window): every step waits for the next Timer1 tick.
  void SetNamedDevice(bool named) { namedDevice_ = named; }
  void AddObserver(LinkObserver& observer) { link_.AddObserver(observer); }
  void RemoveObserver(LinkObserver& observer) { link_.RemoveObserver(observer); }

  // --- the link window's buttons and timers ---
  void LinkBtnClick();    // Connect
  void UnlinkbtnClick();  // Disconnect
  void TcpBtnClick();     // (re)starts the TCP connection to IPstrEdit:IPPortStrEdit
  // why: the reason reported for a drop or failure (None: the event's own).
  void HandleLinkEvent(LinkEvent event, LinkReason why = LinkReason::None);

  void Timer1Timer();
  void Timer2Timer();
  void HoldTimerTimer();

  // USB: the device set changed; pick the processor among the first last + 1 list entries
  // (NoHidDevice: none).
  void RefreshHidDevices();
  void SelectHidDevice(int last);

  // What the transports deliver.
  void UsbReport(const Bytes& report);
  void SerialBytes(const Bytes& data);
  void TcpBytes(const Bytes& data);
  void TcpConnected();

 private:
  void TryNextSerialPort();
  void TryTcp();
  void SetLinkDevice(const std::string& text);
  void Label(const std::string& english, const std::string& chinese);
  void Status(StatusKind kind, int percent);
  void StopTimers();
  void SaveDone();
  void DownloadIfAcknowledged();

  Link& link_;
  LinkWindow& window_;
  SerialReceiver serialRx_;
  TcpFramer tcpRx_;
  std::string deniedPath_;     // the USB device the user was told they may not open
  bool connectAsked_ = false;  // Connect was pressed (or pressed at start-up) since Disconnect
  bool namedDevice_ = false;   // SetNamedDevice
};

}  // namespace qv
