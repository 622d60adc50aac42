// Wiring, start-up, Connect and Disconnect, the Timer1 scan and the HoldTimer tick.
#include "link/link_controller.h"

#include <algorithm>
#include <charconv>

#include "link/hid_devices.h"

namespace qv {
namespace {

std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= text.size()) {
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
  if (ec != std::errc() || ptr != end || port < 1 || port > 65535) return 0;
  return port;
}

}  // namespace

LinkController::LinkController(Link& link, LinkWindow& window) : link_(link), window_(window) {
  link_.Timer1 = window_.Timer1.get();
  link_.Timer2 = window_.Timer2.get();
  link_.HoldTimer = window_.HoldTimer.get();
  window_.Timer1->OnTimer = [this] { Timer1Timer(); };
  window_.Timer2->OnTimer = [this] { Timer2Timer(); };
  window_.HoldTimer->OnTimer = [this] { HoldTimerTimer(); };
  link_.OnLinkEvent = [this](int event) { HandleLinkEvent(event); };

  serialRx_.OnFrame = [this](std::span<const std::uint8_t> frame) {
    // Any complete frame answers the transfer's request, except a damaged one.
    if (link_.ParseReply(frame)) link_.ReplyState = 2;
  };
  tcpRx_.OnFrame = [this](std::span<const std::uint8_t> frame) { link_.ParseReply(frame); };

  if (link_.serial) link_.serial->OnBytes = [this](const Bytes& data) { SerialBytes(data); };
  if (link_.tcp) link_.tcp->OnBytes = [this](const Bytes& data) { TcpBytes(data); };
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

LinkController::~LinkController() {
  for (Timer* t : {link_.Timer1, link_.Timer2, link_.HoldTimer}) {
    if (!t) continue;
    t->SetEnabled(false);
    t->OnTimer = nullptr;
  }
  link_.Timer1 = link_.Timer2 = link_.HoldTimer = nullptr;
  link_.OnLinkEvent = nullptr;
  if (link_.serial) link_.serial->OnBytes = nullptr;
  if (link_.tcp) link_.tcp->OnBytes = nullptr;
  if (HidPort* hid = link_.hid) {
    hid->OnReport = nullptr;
    hid->OnDeviceSetChanged = nullptr;
    hid->OnArrival = nullptr;
    hid->OnRemoval = nullptr;
  }
}

void LinkController::FormCreate(SystemInfo& system, const Settings& settings) {
  using namespace setting;
  window_.IPstrEdit = settings.Get(LinkGroup, DeviceAddress, DeviceAddressDefault);
  window_.IPPortStrEdit = settings.Get(LinkGroup, DevicePort, DevicePortDefault);

  link_.TransferTotal = MaxChannel;
  link_.BlockCounts = MakeBlockCounts();

  const std::string addresses = system.GetAdapterAddresses();
  if (!addresses.empty()) {
    for (const std::string& entry : SplitList(settings.Get(LinkGroup, DeveloperMachines, ""))) {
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
  if (link_.LinkState == LinkOffline) LinkBtnClick();
}

void LinkController::MainFormCloseQuery() {
  if (link_.LinkState == LinkOnline) link_.SendLinkCommand(LinkBye);
}

void LinkController::LinkBtnClick() {
  link_.NewScrambleKey();
  link_.StatusSeen = false;
  window_.HoldTimer->SetEnabled(false);
  if (link_.LinkState != LinkOffline) {
    link_.SendLinkCommand(LinkHello);
  } else {
    link_.Transport = TransportUart;
    // A scan that ran past the last port leaves no entry selected; a new scan starts again at
    // the first port, so a serial device attached after a failed scan is still found.
    ChoiceList& ports = window_.ComComboBox1;
    if (ports.selected < 0 && !ports.items.empty()) ports.Select(0);
  }
  window_.Timer1->SetEnabled(true);
  link_.TryCounter = 0;
}

void LinkController::UnlinkbtnClick() {
  if (link_.LinkState == LinkOnline) link_.SendLinkCommand(LinkBye);
  HandleLinkEvent(EventDropped);
}

void LinkController::TcpBtnClick() {
  if (!link_.tcp) return;
  tcpRx_.Reset();
  const int port = ParsePort(window_.IPPortStrEdit);
  if (port == 0 || window_.IPstrEdit.empty()) {
    link_.tcp->Close();
    return;
  }
  link_.tcp->Connect(window_.IPstrEdit, port);
}

void LinkController::TcpBytes(const Bytes& data) {
  if (link_.Transport != TransportTcp) return;
  tcpRx_.Feed(data);
}

void LinkController::Timer1Timer() {
  if (link_.StatusSeen) {
    HandleLinkEvent(EventDownload);
    return;
  }
  if (link_.Transport == TransportUsb) {
    if (link_.LinkState != LinkOffline) {
      link_.SendLinkCommand(LinkHello);
      SetLinkDevice("  USB");
    } else {
      link_.Transport = TransportUart;
      link_.TryCounter = 0;
    }
  }
  if (link_.Transport == TransportUart) TryNextSerialPort();
  if (link_.Transport == TransportTcp) TryTcp();
}

void LinkController::TryNextSerialPort() {
  ChoiceList& ports = window_.ComComboBox1;
  if (link_.TryCounter > link_.LastPortIndex + 1 || ports.selected < 0) {
    link_.TryCounter = 0;
    link_.Transport = TransportTcp;
    return;
  }
  SerialPort* serial = link_.serial;
  if (serial && serial->IsOpen()) serial->Close();
  ports.Select(link_.TryCounter);
  link_.LastPortIndex = ports.selected;
  // Past the last entry nothing is selected and there is no port to open.
  if (serial && ports.selected >= 0 && serial->Open(ports.SelectedText(), window_.serialBaud))
    link_.SendLinkCommand(LinkHello);
  ++link_.TryCounter;
  SetLinkDevice(ports.SelectedText());
}

void LinkController::TryTcp() {
  SetLinkDevice("TCP");
  if (link_.TryCounter == 0) TcpBtnClick();
  ++link_.TryCounter;
  if (link_.TryCounter >= TcpAttempts) {
    link_.TryCounter = 0;
    HandleLinkEvent(EventFailure);
  } else {
    link_.SendLinkCommand(LinkHello);
  }
}

void LinkController::HoldTimerTimer() {
  Link& k = link_;
  Timer& hold = *window_.HoldTimer;
  k.HoldCounter = k.HoldCounter > HoldPeriodTicks ? HoldPeriodTicks : k.HoldCounter + 1;

  // Save, load or recovery waiting for the device.
  if (k.PendingEvent != 0 && k.HoldCounter % 2 == 0) {
    if (k.SaveProgress < 100) k.SaveProgress += k.PendingEvent == EventSaveDone ? 1 : 2;
    Status(2, k.SaveProgress);
  }
  if (k.ReadyFlag && k.PendingEvent != 0) {
    const int event = k.PendingEvent;
    k.PendingEvent = 0;
    HandleLinkEvent(event);
    k.WaitPeriods = 0;
    k.HoldCounter = 0;
  } else if (k.PendingEvent != 0 && k.HoldCounter == HoldPeriodTicks) {
    k.HoldCounter = 0;
    if (++k.WaitPeriods > WaitPeriodLimit) {
      k.WaitPeriods = 0;
      hold.SetEnabled(false);
      HandleLinkEvent(EventDropped);
    }
  }
  // An event of this tick that stopped the timer (a read-again transfer, a drop) ends the idle
  // work: nothing more is sent on its behalf.
  if (!hold.Enabled()) return;

  k.DrainQueue();

  // Keep-alive.
  if (k.PendingEvent == 0 && k.LinkState == LinkOnline && k.HoldCounter % KeepAliveTicks == 0 &&
      k.QueueCount == 0) {
    k.HoldCounter = 0;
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
      HandleLinkEvent(EventDropped);
    }
  }
}

void LinkController::SetLinkDevice(const std::string& text) {
  window_.LinkDeviceLaber = text;
  window_.Changed();
  link_.ui.SetLinkDevice(text);
}

}  // namespace qv
