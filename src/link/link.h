#pragma once
// The link to one processor: the frame buffer and key, the send queue, the reply parser's
// results and the state the link controller and the block transfer run on. One Link per device;
// the entry wires it to its model, its window, its transports and its timers.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "link/frame_codec.h"
#include "link/link_ui.h"
#include "link/status_window.h"
#include "link/wire_protocol.h"
#include "model/model.h"
#include "platform/dialogs.h"
#include "platform/timer.h"
#include "platform/transport.h"

namespace qv {

inline constexpr int TransportUsb = 0;
inline constexpr int TransportUart = 1;
inline constexpr int TransportTcp = 2;

inline constexpr int LinkOffline = 0;  // no transport known to work
inline constexpr int LinkFound = 1;    // transport chosen, not online
inline constexpr int LinkOnline = 2;

inline constexpr int SendQueueSize = 240;
inline constexpr int MaxPending = SendQueueSize - 1;

struct QueueSlot {
  ParamCode code = 0;
  std::int32_t word = 0;
  friend bool operator==(const QueueSlot&, const QueueSlot&) = default;
};

class Link : public ModelHooks {
 public:
  Link(Model& model, LinkUi& ui) : model(model), ui(ui) {}
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;

  // --- wiring (null = not open / not created) ---
  Model& model;
  LinkUi& ui;
  HidPort* hid = nullptr;
  SerialPort* serial = nullptr;
  TcpPort* tcp = nullptr;
  Dialogs* dialogs = nullptr;
  Timer* Timer1 = nullptr;     // connect attempts, 1000 ms
  Timer* Timer2 = nullptr;     // block transfer, 20 ms
  Timer* HoldTimer = nullptr;  // keep-alive, queue drain, save/load waits, 25 ms
  // Receives the link events raised here (model mismatch); the controller fills it.
  std::function<void(int event)> OnLinkEvent;

  // --- frames ---
  TxBuffer TxFrame{};  // bytes 8.. survive between frames
  KeyBytes ScrambleKey{};
  std::uint8_t PayloadLength = LongPayload;
  int LinkState = LinkOffline;
  int Transport = TransportUsb;

  // --- send queue ---
  std::array<QueueSlot, SendQueueSize> SendQueue{};  // slot 0: sent last; 1..QueueCount pending
  int QueueCount = 0;
  bool ReadyFlag = false;
  bool DrainRepeat = false;
  int PendingEvent = 0;  // link event to raise when a save (3) or load/recovery (2) is answered
  bool NotifyWhenDrained = false;
  int SaveProgress = 0;
  bool NoSend = false;

  // --- replies ---
  std::array<std::string, ModeNameCount> ModeNames{};
  std::uint8_t DeviceStatus = 0;

  // --- link controller ---
  bool StatusSeen = false;
  int TryCounter = 0;
  int LastPortIndex = -1;
  int HoldCounter = 0;
  int WaitPeriods = 0;

  // --- block transfer ---
  int ReplyState = 0;  // 0 idle, 2 answered, 3 request out, 4 grace time used up
  int TransferTicks = 0;
  int TransferDirection = 0;  // 0 read, 1 write
  int TransferIndex = 0;
  int TransferTotal = MaxChannel;
  int BlockAddr = 0;
  int BlockIndex = 0;
  std::array<int, ChannelCount> BlockCounts{};
  bool ReplyDamaged = false;     // a damaged frame arrived since the last request
  int DamagedRepeats = 0;        // requests of the current block repeated for damaged answers
  bool TransferDamaged = false;  // the last transfer failed for want of a sound copy of a block

  // --- status window ---
  StatusWindowModel Status;

  int UiLanguage() const { return ui.UiLanguage(); }
  int NonChineseLocale() const { return ui.NonChineseLocale(); }

  // Frames (link_frames.cpp). Nothing is written when the current transport is not open.
  void SendFrame(std::uint8_t command, int address, int value);
  void SendPayloadFrame(std::uint8_t command, int address, std::uint8_t length,
                        const PayloadBytes& payload);
  void SendLinkCommand(std::uint8_t code);
  void NewScrambleKey();
  // Places a slot name, cut or blank-padded to 16 characters, in TxFrame bytes 8..23 (the save
  // command's tail).
  void SetSaveName(const std::string& name);

  // Send path (link_send_queue.cpp).
  bool Online() const override { return LinkState == LinkOnline; }
  void SendParam(ParamCode code, int position) override;
  void RefreshChannel(int channel) override { ui.RefreshChannel(channel); }
  // One drain step; the HoldTimer tick calls it after its save/load handling.
  void DrainQueue();

  // Replies (link_reply_parser.cpp). Reads nothing outside the frame. Returns false for a
  // damaged frame (checksum failed, not an acknowledgement), which answers no request.
  bool ParseReply(std::span<const std::uint8_t> frame);

  // Status texts (link_status.cpp).
  void ShowBilingualMessage(const std::string& chinese, const std::string& english);
  void ShowLinkStatus(int kind, const std::string& text, int percent);

  void RaiseLinkEvent(int event) {
    if (OnLinkEvent) OnLinkEvent(event);
  }

 private:
  FrameTarget Target() const;
  void Write(const Bytes& wire);
  void WriteHid(const Bytes& report, const std::string& historyLine);
  void ApplyReply(const DecodedReply& reply);
};

}  // namespace qv
