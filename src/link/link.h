#pragma once
// The link to one processor: the frame buffer and key, the send queue, the reply parser's
// results and the state the link controller and the block transfer run on. One Link per device;
// the entry wires it to its model, its window, its transports and its timers.
//
// Its state is private to the link's own parts (the controller, the block transfer) and to the
// link's tests; everyone else uses the operations and queries below, the link controller's
// operations, and the events of a LinkObserver.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "link/frame_codec.h"
#include "link/link_observer.h"
#include "link/link_ui.h"
#include "link/status_window.h"
#include "link/wire_protocol.h"
#include "model/model.h"
#include "platform/timer.h"
#include "platform/transport.h"

namespace qv {

// LinkState, by the system's numbers.
enum class LinkState {
  Offline = 0,  // no transport known to work
  Found = 1,    // a transport is chosen, the link is not online
  Online = 2,
};

// The link controller's numbered events (HandleLinkEvent). None: no event.
enum class LinkEvent {
  None = 0,
  Online = 1,
  ReadAgain = 2,  // after a slot load or a factory restore
  SaveDone = 3,
  Download = 4,  // the connect download
  WriteAll = 6,
  Dropped = 7,
  Failure = 9,
  OtherModel = 10,
  Refresh = 11,  // channels 3..17 again
};

// The block transfer's view of the request in flight.
enum class ReplyState {
  Idle = 0,
  Answered = 2,
  RequestOut = 3,
  GraceUsed = 4,  // a request is out and its grace time is used up
};

// The save, load or recovery frame of a wait: held while an earlier frame awaits its answer, sent,
// and acknowledged by the device (which alone ends the wait).
enum class OperationFrame { None, Held, Sent, Acknowledged };

// The kinds of ShowLinkStatus.
enum class StatusKind { Offline = 0, Found = 1, Busy = 2, Done = 3 };

inline constexpr int SendQueueSize = 240;
inline constexpr int MaxPending = SendQueueSize - 1;

struct QueueSlot {
  ParamCode code = 0;
  std::int32_t word = 0;
  friend bool operator==(const QueueSlot&, const QueueSlot&) = default;
};

// The frame written last, as the link built it.
struct SentFrame {
  std::uint8_t command = 0;
  int address = -1;
  int value = 0;
  friend bool operator==(const SentFrame&, const SentFrame&) = default;
};

// The state of a link, by the system's names.
struct LinkFields {
  // --- wiring (null = not open / not created) ---
  HidPort* hid = nullptr;
  SerialPort* serial = nullptr;
  TcpPort* tcp = nullptr;
  Timer* Timer1 = nullptr;     // connect attempts, 1000 ms
  Timer* Timer2 = nullptr;     // block transfer, 20 ms
  Timer* HoldTimer = nullptr;  // keep-alive, queue drain, save/load waits, 25 ms
  // Receives the link events raised here (model mismatch, transfer end); the controller fills it.
  std::function<void(LinkEvent event)> OnLinkEvent;

  // --- frames ---
  TxBuffer TxFrame{};  // bytes 8.. survive between frames
  KeyBytes ScrambleKey{};
  std::uint8_t PayloadLength = LongPayload;
  qv::LinkState LinkState = qv::LinkState::Offline;
  qv::Transport Transport = qv::Transport::Usb;
  SentFrame LastSent;

  // --- send queue ---
  std::array<QueueSlot, SendQueueSize> SendQueue{};  // slot 0: sent last; 1..QueueCount pending
  int QueueCount = 0;
  bool ReadyFlag = false;
  bool DrainRepeat = false;
  // The event to raise when the device acknowledges the save or load/recovery frame just sent.
  LinkEvent PendingEvent = LinkEvent::None;
  bool NotifyWhenDrained = false;
  int SaveProgress = 0;
  // The frame of the save, load or recovery awaited (never a queue slot: a repeat of the last
  // write is never the operation's frame).
  qv::OperationFrame OpFrame = qv::OperationFrame::None;
  QueueSlot OpFrameSlot;
  // Frames written that the device has not acknowledged yet; it answers them in order. Given up
  // after AnswerGiveUpTicks HoldTimer ticks without a send or an answer.
  int Unanswered = 0;
  int UnansweredTicks = 0;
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
  std::string TryingPort;  // the port or transport Timer1 tries (LinkDeviceLaber)

  // --- block transfer ---
  qv::ReplyState ReplyState = qv::ReplyState::Idle;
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
};

class Link : public ModelHooks, private LinkFields {
 public:
  Link(Model& model, LinkUi& ui) : model(model), ui(ui) {}
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;

  Model& model;
  LinkUi& ui;

  // --- wiring ---
  // The transports (null: not available). Attach before the link controller is made. What the
  // user is told goes to the observers (LinkNoticed); LinkMessages shows it in message boxes.
  void Attach(HidPort* hidPort, SerialPort* serialPort, TcpPort* tcpPort) {
    hid = hidPort;
    serial = serialPort;
    tcp = tcpPort;
  }
  // Observers get the link's events until removed; they must outlive their registration.
  void AddObserver(LinkObserver& observer);
  void RemoveObserver(LinkObserver& observer);

  // --- queries ---
  qv::LinkState State() const { return LinkState; }
  qv::Transport CurrentTransport() const { return Transport; }
  // What the observers were last told.
  const LinkStatus& Reported() const { return reported_; }
  // The name the device reported for a slot (0..16), 16 characters; empty before it did.
  std::string ModeName(int slot) const;
  // The health byte of the last sound status acknowledgement (0x55: healthy).
  std::uint8_t DeviceHealth() const { return DeviceStatus; }
  int UiLanguage() const { return ui.UiLanguage(); }
  int NonChineseLocale() const { return ui.NonChineseLocale(); }

  // --- operations ---
  // While set, SendParam ignores every call (set while the window loads its controls).
  bool NoSendSet() const { return NoSend; }
  void SetNoSend(bool on) { NoSend = on; }
  // SendParam, followed as an operation: it ends when the device has acknowledged the newest
  // word (a slot load, a factory restore or a save as those operations).
  void SendParameter(ParamCode code, int position);
  // Saves the current settings in a device slot (0..9) under name; field is the 16-byte name
  // as the device shows it. The slot's name is taken at once.
  void SaveSlot(int slot, const std::string& name, const std::string& field);
  void RecallSlot(int slot);
  void RestoreFactory();
  // The administrator password, six digits as a number.
  void ChangePassword(int password);
  // Channels 1..17 from the model to the device (nothing unless online); ends online.
  void WriteAll();
  // Every channel read again from the device (nothing unless online); ends online.
  void ReadAll();
  // Channels 3..17 read again (after the switch to manual mode); not followed as an operation.
  void RefreshFromDevice();
  // The program closes: an online device is told goodbye (the link stays as it is).
  void Goodbye();
  // The interface language changed: the status window's texts follow.
  void LanguageChanged();

  // Send path (link_send_queue.cpp).
  bool Online() const override { return LinkState == qv::LinkState::Online; }
  void SendParam(ParamCode code, int position) override;
  void RefreshChannel(int channel) override { ui.RefreshChannel(channel); }

  // Replies (link_reply_parser.cpp). Reads nothing outside the frame. Returns false for a
  // damaged frame (checksum failed, not an acknowledgement), which answers no request.
  bool ParseReply(std::span<const std::uint8_t> frame);

  // One entry into the link (a tick, received bytes, an operation): the observers hear of what
  // happened once the outermost entry is left.
  class Entry {
   public:
    explicit Entry(Link& link) : link_(link) { ++link_.depth_; }
    ~Entry() {
      if (--link_.depth_ == 0) link_.Deliver();
    }
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;

   private:
    Link& link_;
  };

 private:
  friend class LinkController;
  friend struct LinkProbe;       // the link's tests
  friend struct TransferEngine;  // the block transfer

  // Frames (link_frames.cpp). Nothing is written when the current transport is not open.
  void SendFrame(std::uint8_t command, int address, int value);
  void SendPayloadFrame(std::uint8_t command, int address, std::uint8_t length,
                        const PayloadBytes& payload);
  void SendLinkCommand(std::uint8_t code);
  void NewScrambleKey();
  // Places a slot name, cut or blank-padded to 16 characters, in TxFrame bytes 8..23 (the save
  // command's tail).
  void SetSaveName(const std::string& name);
  FrameTarget Target() const;
  void ExpectAnswer() {
    ++Unanswered;
    UnansweredTicks = 0;
  }
  void Write(const Bytes& wire);
  void WriteHid(const Bytes& report, const std::string& historyLine);

  // One drain step; the HoldTimer tick calls it after its save/load handling.
  void DrainQueue();
  // Sends the held frame of the save, load or recovery.
  void SendOperationFrame();
  // The wait for a save, load or recovery is over without the device's answer (a drop, a new
  // connection): nothing of it is taken up later.
  void ForgetWait();
  void ApplyReply(const DecodedReply& reply);

  // Status texts (link_status.cpp).
  // The user is to be told: the observers hear of it with the step's other events.
  void Notice(LinkNotice notice) {
    notes_.push_back({Note::What::Noticed, LinkOperation::Connect, LinkReason::None,
                      VolumeBar::Music, 0, notice});
  }
  void ShowLinkStatus(StatusKind kind, const std::string& text, int percent);

  void RaiseLinkEvent(LinkEvent event) {
    if (OnLinkEvent) OnLinkEvent(event);
  }

  // Operations and events (link_operations.cpp).
  bool Begin(LinkOperation operation);
  void Finish(LinkOperation operation);
  void FailOperation(LinkReason reason);
  void WentOffline(LinkReason reason);
  void NoteAcknowledgement();
  LinkStatus CurrentStatus() const;
  void Deliver();

  struct Note {
    enum class What { Finished, Failed, Pushed, Noticed } what;
    LinkOperation operation = LinkOperation::Connect;
    LinkReason reason = LinkReason::None;
    VolumeBar bar = VolumeBar::Music;
    int value = 0;
    LinkNotice notice = LinkNotice::SaveDone;
  };
  std::vector<LinkObserver*> observers_;
  std::vector<Note> notes_;
  bool following_ = false;  // an operation is followed
  LinkOperation operation_ = LinkOperation::Connect;
  ParamCode operationCode_ = 0;  // SendParameter: the parameter
  LinkReason offlineReason_ = LinkReason::None;
  LinkStatus reported_;
  int depth_ = 0;
};

}  // namespace qv
