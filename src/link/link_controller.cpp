// Wiring, start-up, Connect and Disconnect, the Timer1 scan and the HoldTimer tick.
#include "link/link_controller.h"

#include <algorithm>
#include <charconv>

#include "link/hid_devices.h"

namespace qv {
namespace {

// Splits at semicolons, trims blanks and tabs and drops empty entries: "COM3; ;COM5 " gives COM3
// and COM5.
std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= text.size()) {
    // Without a further semicolon, find returns npos and min turns it into the text's end; start
    // then passes the size and the loop stops.
    const std::size_t end = std::min(text.find(';', start), text.size());
    std::string entry = text.substr(start, end - start);
    const auto first = entry.find_first_not_of(" \t");
    const auto last = entry.find_last_not_of(" \t");
    entry = first == std::string::npos ? std::string() : entry.substr(first, last - first + 1);
    if (!entry.empty()) out.push_back(entry);
    start = end + 1;
  }
  return out;
}

// A TCP port number 1..65535, or 0 when the text is not one.
int ParsePort(const std::string& text) {
  int port = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, port);
  // The ptr test refuses trailing characters: "5000x" parses as 5000 but stops at the x, so the
  // result is 0. Empty text fails through ec.
  if (ec != std::errc() || ptr != end || port < 1 || port > 65535) return 0;
  return port;
}

}  // namespace

// Lends the window's timers to the link and hooks the handlers. A port that is null at this point
// gets no handlers, as they are set nowhere else here.
LinkController::LinkController(Link& link, LinkWindow& window) : link_(link), window_(window) {
  link_.Timer1 = window_.Timer1.get();
  link_.Timer2 = window_.Timer2.get();
  link_.HoldTimer = window_.HoldTimer.get();
  window_.Timer1->OnTimer = [this] { Timer1Timer(); };
  window_.Timer2->OnTimer = [this] { Timer2Timer(); };
  window_.HoldTimer->OnTimer = [this] { HoldTimerTimer(); };
  // The transfer raises its end and its failure, the reply parser a model mismatch.
  link_.OnLinkEvent = [this](LinkEvent event) {
    // Both kinds of transfer failure arrive as the same event, so the reason is taken from
    // TransferDamaged; other events carry none.
    const LinkReason why =
        link_.TransferDamaged ? LinkReason::DamagedReplies : LinkReason::NoAnswer;
    HandleLinkEvent(event, event == LinkEvent::Failure ? why : LinkReason::None);
  };

  serialRx_.OnFrame = [this](std::span<const std::uint8_t> frame) {
    // Any complete frame answers the transfer's request, except a damaged one.
    if (link_.ParseReply(frame)) link_.ReplyState = ReplyState::Answered;
  };
  tcpRx_.OnFrame = [this](std::span<const std::uint8_t> frame) { link_.ParseReply(frame); };

  if (link_.serial) link_.serial->OnBytes = [this](const Bytes& data) { SerialBytes(data); };
  if (link_.tcp) {
    link_.tcp->OnBytes = [this](const Bytes& data) { TcpBytes(data); };
    link_.tcp->OnConnected = [this] { TcpConnected(); };
  }
  if (HidPort* hid = link_.hid) {
    hid->OnReport = [this](const Bytes& report) { UsbReport(report); };
    hid->OnDeviceSetChanged = [this] { RefreshHidDevices(); };
    hid->OnArrival = [this](const HidDeviceInfo& d) {
      link_.ui.AddHistoryLine("Arrival of " + DescribeHidDevice(d));
    };
    hid->OnRemoval = [this](const HidDeviceInfo& d) {
      link_.ui.AddHistoryLine("Removal of " + DescribeHidDevice(d));
    };
  }
}

// The handlers capture this controller, while the link, window and ports are only referenced and
// may live on. Timers are therefore stopped and every handler is cleared before the object goes.
LinkController::~LinkController() {
  for (Timer* t : {link_.Timer1, link_.Timer2, link_.HoldTimer}) {
    if (!t) continue;
    t->SetEnabled(false);
    t->OnTimer = nullptr;
  }
  link_.Timer1 = link_.Timer2 = link_.HoldTimer = nullptr;
  link_.OnLinkEvent = nullptr;
  if (link_.serial) link_.serial->OnBytes = nullptr;
  if (link_.tcp) {
    link_.tcp->OnBytes = nullptr;
    link_.tcp->OnConnected = nullptr;
  }
  if (HidPort* hid = link_.hid) {
    hid->OnReport = nullptr;
    hid->OnDeviceSetChanged = nullptr;
    hid->OnArrival = nullptr;
    hid->OnRemoval = nullptr;
  }
}

// Loads the address settings, prepares the transfer counts and port list, then starts connecting
// if the link is offline. The counts are set before that, since a connect leads to the download
// that uses them.
void LinkController::FormCreate(SystemInfo& system, const Settings& settings) {
  using namespace setting;
  window_.IPstrEdit = settings.Get(LinkGroup, DeviceAddress, DeviceAddressDefault);
  window_.IPPortStrEdit = settings.Get(LinkGroup, DevicePort, DevicePortDefault);

  link_.TransferTotal = MaxChannel;
  link_.BlockCounts = MakeBlockCounts();

  const std::string addresses = system.GetAdapterAddresses();
  if (!addresses.empty()) {
    for (const std::string& entry : SplitList(settings.Get(LinkGroup, DeveloperMachines, ""))) {
      // The entry must equal the whole address text. A match returns early: the port list stays
      // unfilled and no connect is started here.
      if (entry == addresses) {
        window_.developerMachine = true;
        window_.Changed();
        return;
      }
    }
  }

  ChoiceList& ports = window_.ComComboBox1;
  ports.items = system.SerialPortNames();
  for (const std::string& extra : SplitList(settings.Get(LinkGroup, SerialPorts, ""))) {
    if (std::find(ports.items.begin(), ports.items.end(), extra) == ports.items.end())
      ports.items.push_back(extra);
  }
  ports.Select(0);
  window_.Hide();
  if (link_.LinkState == LinkState::Offline) LinkBtnClick();
}

void LinkController::MainFormCloseQuery() { link_.Goodbye(); }

// Starts a connect and leaves the rest to Timer1. A link with a known transport gets its hello at
// once; an offline one begins a scan at UART, which Timer1 carries on to TCP.
void LinkController::LinkBtnClick() {
  const Link::Entry entry(link_);
  connectAsked_ = true;
  link_.Begin(LinkOperation::Connect);
  // The new key must be in place before the hello, because over UART and TCP that frame carries
  // the key to the device.
  link_.NewScrambleKey();
  // An acknowledgement left from an earlier connection would make the next Timer1 tick start the
  // download without a fresh answer.
  link_.StatusSeen = false;
  window_.HoldTimer->SetEnabled(false);
  const bool scan = link_.LinkState == LinkState::Offline;
  if (!scan) {
    link_.SendLinkCommand(LinkHello);
  } else {
    link_.Transport = Transport::Uart;
    // A scan that ran past the last port leaves no entry selected; a new scan starts again at
    // the first port, so a serial device attached after a failed scan is still found.
    ChoiceList& ports = window_.ComComboBox1;
    if (ports.selected < 0 && !ports.items.empty()) ports.Select(0);
  }
  window_.Timer1->SetEnabled(true);
  link_.TryCounter = 0;
  // The hello above already went; from off-line mode the first attempt is the timer's step.
  if (namedDevice_ && scan) Timer1Timer();
}

void LinkController::Disconnect(bool duringTransfer) {
  // Entries nest: UnlinkbtnClick opens its own, and observers hear of the result once, when this
  // outer one is left.
  const Link::Entry entry(link_);
  // UnlinkbtnClick says goodbye only to an online link. This covers a device that has acknowledged
  // but is still in its transfer; excluding Online avoids a second goodbye.
  if (duringTransfer && link_.StatusSeen && link_.LinkState != LinkState::Online &&
      window_.Timer2->Enabled())
    link_.SendLinkCommand(LinkBye);
  UnlinkbtnClick();
}

void LinkController::UnlinkbtnClick() {
  const Link::Entry entry(link_);
  connectAsked_ = false;
  // The goodbye depends on the Online state, so it is sent before the drop is handled.
  if (link_.LinkState == LinkState::Online) link_.SendLinkCommand(LinkBye);
  HandleLinkEvent(LinkEvent::Dropped, LinkReason::Disconnected);
}

void LinkController::SerialRateChanged(int rate) {
  const Link::Entry entry(link_);
  // This comes before the rate check: on UART the event is raised even for a rate of 0 or less,
  // which then leaves the baud rate unchanged. NoSend keeps the window's own loading of its
  // controls from ending the link.
  if (link_.Transport == Transport::Uart && !link_.NoSend) {
    HandleLinkEvent(link_.LinkState == LinkState::Online ? LinkEvent::Dropped : LinkEvent::Failure,
                    LinkReason::BaudChanged);
  }
  if (rate <= 0) return;
  window_.serialBaud = rate;
  if (link_.serial) link_.serial->SetBaud(rate);
}

void LinkController::Timer2Timer() {
  const Link::Entry entry(link_);
  TransferTick(link_);
}

void LinkController::SerialBytes(const Bytes& data) {
  const Link::Entry entry(link_);
  // Frames completed by Feed reach ParseReply through OnFrame, so the check for an acknowledgement
  // has to follow it.
  serialRx_.Feed(data);
  DownloadIfAcknowledged();
}

void LinkController::TcpBtnClick() {
  if (!link_.tcp) return;
  // Bytes of a frame cut off on the previous connection must not be joined to those of the new
  // one.
  tcpRx_.Reset();
  const int port = ParsePort(window_.IPPortStrEdit);
  if (port == 0 || window_.IPstrEdit.empty()) {
    link_.tcp->Close();
    return;
  }
  link_.tcp->Connect(window_.IPstrEdit, port);
}

void LinkController::TcpBytes(const Bytes& data) {
  const Link::Entry entry(link_);
  // Bytes from a socket that is not the current transport are dropped before they reach the frame
  // receiver.
  if (link_.Transport != Transport::Tcp) return;
  tcpRx_.Feed(data);
  DownloadIfAcknowledged();
}

void LinkController::TcpConnected() {
  const Link::Entry entry(link_);
  // The hello of the attempt that started this connection was written before the socket was up.
  if (!namedDevice_ || link_.Transport != Transport::Tcp || !window_.Timer1->Enabled() ||
      link_.StatusSeen)
    return;
  link_.SendLinkCommand(LinkHello);
}

// A running Timer1 means a connect is still in progress. For a named device the download starts as
// soon as the acknowledgement is in, instead of at the next 1000 ms tick.
void LinkController::DownloadIfAcknowledged() {
  if (namedDevice_ && link_.StatusSeen && window_.Timer1->Enabled())
    HandleLinkEvent(LinkEvent::Download);
}

// One connect attempt per tick. The transport tests are separate ifs, so a change of transport
// takes effect in the same tick: USB while offline falls to UART, and an exhausted port list goes
// straight to the first TCP attempt.
void LinkController::Timer1Timer() {
  const Link::Entry entry(link_);
  if (link_.StatusSeen) {
    HandleLinkEvent(LinkEvent::Download);
    return;
  }
  if (link_.Transport == Transport::Usb) {
    if (link_.LinkState != LinkState::Offline) {
      link_.SendLinkCommand(LinkHello);
      SetLinkDevice("  USB");
    } else {
      link_.Transport = Transport::Uart;
      link_.TryCounter = 0;
    }
  }
  if (link_.Transport == Transport::Uart) TryNextSerialPort();
  if (link_.Transport == Transport::Tcp) TryTcp();
}

// Tries one port per call. With two ports, calls 1 and 2 try entries 0 and 1, call 3 selects past
// the end and opens nothing, and call 4 finds no selection and moves on to TCP. TryCounter is
// zeroed there because TryTcp connects only at 0.
void LinkController::TryNextSerialPort() {
  ChoiceList& ports = window_.ComComboBox1;
  if (link_.TryCounter > link_.LastPortIndex + 1 || ports.selected < 0) {
    link_.TryCounter = 0;
    link_.Transport = Transport::Tcp;
    return;
  }
  SerialPort* serial = link_.serial;
  // One SerialPort object serves all entries in turn, so the port tried before is closed first.
  if (serial && serial->IsOpen()) serial->Close();
  ports.Select(link_.TryCounter);
  link_.LastPortIndex = ports.selected;
  // Past the last entry nothing is selected and there is no port to open.
  if (serial && ports.selected >= 0 && serial->Open(ports.SelectedText(), window_.serialBaud))
    link_.SendLinkCommand(LinkHello);
  ++link_.TryCounter;
  SetLinkDevice(ports.SelectedText());
}

// The first call starts the connection; later ones only repeat the hello. The call that brings the
// counter to TcpAttempts raises the failure and sends no hello.
void LinkController::TryTcp() {
  SetLinkDevice("TCP");
  if (link_.TryCounter == 0) TcpBtnClick();
  ++link_.TryCounter;
  if (link_.TryCounter >= TcpAttempts) {
    link_.TryCounter = 0;
    HandleLinkEvent(LinkEvent::Failure, LinkReason::NoDevice);
  } else {
    link_.SendLinkCommand(LinkHello);
  }
}

// The order matters: the wait for a save, load or recovery is handled first, then the queue, then
// the keep-alive, which needs an empty queue and no wait.
void LinkController::HoldTimerTimer() {
  Link& k = link_;
  const Link::Entry entry(k);
  Timer& hold = *window_.HoldTimer;
  k.HoldCounter = k.HoldCounter > HoldPeriodTicks ? HoldPeriodTicks : k.HoldCounter + 1;
  // Frames left unanswered this long are lost; the device answers nothing older.
  if (k.Unanswered > 0 && ++k.UnansweredTicks >= AnswerGiveUpTicks) k.Unanswered = 0;

  // Save, load or recovery waiting for the device.
  if (k.PendingEvent != LinkEvent::None && k.HoldCounter % 2 == 0) {
    // The percentage is timed, not measured: at every second tick (50 ms) a save gains 1 and other
    // waits gain 2, so from 0 they reach 100 in about 5 s and 2.5 s.
    if (k.SaveProgress < 100) k.SaveProgress += k.PendingEvent == LinkEvent::SaveDone ? 1 : 2;
    Status(StatusKind::Busy, k.SaveProgress);
  }
  // The device answers in order, so with nothing else outstanding the next acknowledgement belongs
  // to this frame. Giving up lost answers above can release it in the same tick.
  if (k.OpFrame == OperationFrame::Held && k.Unanswered == 0) k.SendOperationFrame();
  // Only the device's acknowledgement of the operation's own frame ends the wait.
  if (k.OpFrame == OperationFrame::Acknowledged && k.PendingEvent != LinkEvent::None) {
    // The wait is cleared before the event is handled; clearing it afterwards would wipe out a new
    // wait begun by the handler.
    const LinkEvent event = k.PendingEvent;
    k.PendingEvent = LinkEvent::None;
    k.OpFrame = OperationFrame::None;
    HandleLinkEvent(event);
    k.WaitPeriods = 0;
    k.HoldCounter = 0;
  } else if (k.PendingEvent != LinkEvent::None && k.HoldCounter == HoldPeriodTicks) {
    k.HoldCounter = 0;
    // Counting from 0, period WaitPeriodLimit + 1 without an acknowledgement stops the timer and
    // drops the link.
    if (++k.WaitPeriods > WaitPeriodLimit) {
      k.WaitPeriods = 0;
      hold.SetEnabled(false);
      HandleLinkEvent(LinkEvent::Dropped, LinkReason::NoAnswer);
    }
  }
  // An event of this tick that stopped the timer (a read-again transfer, a drop) ends the idle
  // work: nothing more is sent on its behalf.
  if (!hold.Enabled()) return;

  k.DrainQueue();

  // Keep-alive.
  if (k.PendingEvent == LinkEvent::None && k.LinkState == LinkState::Online &&
      k.HoldCounter % KeepAliveTicks == 0 && k.QueueCount == 0) {
    k.HoldCounter = 0;
    // WaitPeriods now counts periods in which ReadyFlag was not set. A set flag restarts the count
    // and sends a keep-alive; otherwise one goes out only at periods 3, 6, 9 and so on, until the
    // silence limit is passed.
    ++k.WaitPeriods;
    if (k.ReadyFlag) {
      k.ReadyFlag = false;
      k.WaitPeriods = 0;
      k.SendLinkCommand(KeepAlive);
    } else if (k.WaitPeriods % 3 == 0) {
      k.SendLinkCommand(KeepAlive);
    }
    if (k.WaitPeriods > SilentPeriodLimit) {
      k.WaitPeriods = 0;
      hold.SetEnabled(false);
      HandleLinkEvent(LinkEvent::Dropped, LinkReason::DeviceSilent);
    }
  }
}

// The window gets the text with its indent, while TryingPort drops leading blanks: "  USB" is kept
// as "USB". Empty or all-blank text is taken as it is, since substr at npos would throw.
void LinkController::SetLinkDevice(const std::string& text) {
  link_.TryingPort = text.find_first_not_of(' ') == std::string::npos
                         ? text
                         : text.substr(text.find_first_not_of(' '));
  window_.LinkDeviceLaber = text;
  window_.Changed();
  link_.ui.SetLinkDevice(text);
}

}  // namespace qv
