// Transitional: the room device still reads the link state it was written against; it moves
// to the link observer (link/link_observer.h) next.
#include "link_room_device.h"

#include <algorithm>
#include <cstdio>

#include "link/link_controller.h"
#include "link/link_probe.h"
#include "link/wire_protocol.h"
#include "native/hid_port.h"
#include "native/serial_port.h"
#include "native/tcp_port.h"
#include "service/param_rules.h"
#include "ui/presets_device.h"
#include "ui/presets_name_field.h"
#include "ui/users_password.h"

namespace qv::roomd {

using service::OpDone;
using service::OpError;
using service::OpResult;
using service::RoomState;

namespace {

constexpr int FirmwareMajorIndex = 4;  // System words of the software version
constexpr int FirmwareMinorIndex = 6;

std::string TrimRight(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

}  // namespace

// A label that tells its owner about every change.
class WatchedLabel : public TextLabel {
 public:
  void SetCaption(const std::string& text) override {
    TextLabel::SetCaption(text);
    if (OnChange) OnChange();
  }
  std::function<void()> OnChange;
};

// What the link shows, kept for the service: the English interface on an English machine, so
// that failures reach the message record rather than being left out.
class LinkRoomDevice::Ui : public NullLinkUi {
 public:
  explicit Ui(LinkRoomDevice& owner) : owner_(owner) {}
  int NonChineseLocale() const override { return 1; }
  TextComponent& LinkLabel() override { return label; }
  void StatusWindowChanged(const StatusWindowModel& s) override {
    status = s;
    owner_.Schedule();
  }
  void SetNormalVolume(VolumeBar bar, int position) override {
    // As the window's bar: the value is stored (the link is briefly off, so nothing is sent).
    const ParamCode code = MakeCode(ChSystem, static_cast<int>(bar));
    owner_.stack_->link().SendParam(code, position);
    owner_.ValueReported(code);
  }
  void SelectSysMode(int index) override {
    slot = index;
    owner_.Schedule();
  }
  void SetDeviceId(const std::string& text) override {
    owner_.deviceId_ = text;
    owner_.Schedule();
  }
  void RefreshChannel(int channel) override {
    if (channel == AllChannels)
      RebuildChannelValues(owner_.stack_->model(), owner_.stack_->model().Scene);
    owner_.Schedule();
  }

  WatchedLabel label;
  StatusWindowModel status;
  int slot = -1;

 private:
  LinkRoomDevice& owner_;
};

class LinkRoomDevice::Messages : public Dialogs {
 public:
  void ShowMessage(const std::string& text) override { last = text; }
  BoxAnswer MessageBox(const std::string& text, const std::string&, BoxButtons) override {
    last = text;
    return BoxAnswer::Ok;
  }
  std::string last;
};

// The machine lookups name exactly the room's serial line, and no adapter: a room is never taken
// for a developer machine.
class LinkRoomDevice::Machine : public SystemInfo {
 public:
  explicit Machine(std::vector<std::string> ports) : ports_(std::move(ports)) {}
  std::vector<std::string> SerialPortNames() override { return ports_; }
  std::string GetAdapterAddresses() override { return {}; }

 private:
  std::vector<std::string> ports_;
};

LinkRoomDevice::LinkRoomDevice(const service::RoomAddress& address)
    : address_(address), ui_(std::make_unique<Ui>(*this)), messages_(std::make_unique<Messages>()) {
  using namespace setting;
  using service::AddressKind;
  DeviceStackOptions options;
  options.usb = address.kind == AddressKind::Usb;
  options.serial = address.kind == AddressKind::Serial;
  options.tcp = address.kind == AddressKind::Tcp;
  options.machineSerialPorts = true;
  std::vector<std::string> ports;
  if (address.kind == AddressKind::Serial) ports.push_back(address.path);
  settings_.Set(LinkGroup, DeviceAddress, address.kind == AddressKind::Tcp ? address.host : "");
  settings_.Set(LinkGroup, DevicePort, std::to_string(address.port));
  settings_.Set(LinkGroup, SerialPorts, "");
  machine_ = std::make_unique<Machine>(ports);
  stack_ = std::make_unique<DeviceStack>(*ui_, settings_, messages_.get(), options, machine_.get());
  stack_->window().serialBaud = address.baud;

  // Every acknowledgement is looked at as it is parsed, before a keep-alive can take the flag.
  Link& k = stack_->link();
  if (TcpPort* tcp = Probe(k).tcp) {
    auto parse = tcp->OnBytes;
    tcp->OnBytes = [this, parse](const Bytes& data) {
      if (parse) parse(data);
      AfterInput();
    };
  }
  if (SerialPort* serial = Probe(k).serial) {
    auto parse = serial->OnBytes;
    serial->OnBytes = [this, parse](const Bytes& data) {
      if (parse) parse(data);
      AfterInput();
    };
  }
  if (HidPort* hid = Probe(k).hid) {
    auto parse = hid->OnReport;
    hid->OnReport = [this, parse](const Bytes& report) {
      if (parse) parse(report);
      AfterInput();
    };
  }
  ui_->label.OnChange = [this] { Schedule(); };
  clock_.start();
  QObject::connect(&watch_, &QTimer::timeout, &context_, [this] { Watch(); });
  watch_.start(WatchMs);
}

LinkRoomDevice::~LinkRoomDevice() {
  watch_.stop();
  ui_->label.OnChange = nullptr;
  stack_.reset();
}

void LinkRoomDevice::Connect() {
  everOnline_ = false;
  if (!started_) {
    started_ = true;
    stack_->Start();
  } else {
    stack_->controller().LinkBtnClick();
  }
  Evaluate();
}

void LinkRoomDevice::Disconnect() {
  if (!started_) return;
  stack_->controller().UnlinkbtnClick();
  Evaluate();
}

int LinkRoomDevice::Progress() const {
  // The status window's meter means something only while a transfer or a device wait runs.
  if (state_ == RoomState::Online || state_ == RoomState::Offline) return 0;
  if (!stack_->window().Timer2->Enabled() && Probe(stack_->link()).PendingEvent == LinkEvent::None)
    return 0;
  return std::clamp(ui_->status.percent, 0, 100);
}

service::RoomFacts LinkRoomDevice::Facts() const {
  const Model& m = stack_->model();
  const Link& k = stack_->link();
  service::RoomFacts f;
  f.model = ModelId;
  f.deviceId = deviceId_;
  // Until the device reports its identifier, the window shows the two identity words.
  if (f.deviceId.empty() && everOnline_) {
    char id[16];
    std::snprintf(id, sizeof id, "%04d%04d", m.DeviceImage[ChSystem][2] % 10000,
                  m.DeviceImage[ChSystem][3] % 10000);
    f.deviceId = id;
  }
  if (everOnline_)
    f.firmware = std::to_string(m.DeviceImage[ChSystem][FirmwareMajorIndex]) + "." +
                 std::to_string(m.DeviceImage[ChSystem][FirmwareMinorIndex]);
  f.slot = m.Word(service::SlotCode);
  f.scene = m.Word(service::SceneCode);
  f.manual = m.Word(service::ManualCode);
  for (int i = 0; i < service::SlotCount; ++i)
    f.slotNames.push_back(TrimRight(Probe(k).ModeNames[static_cast<std::size_t>(i)]));
  return f;
}

bool LinkRoomDevice::LinkOnlineAndIdle() const {
  const Link& k = stack_->link();
  LinkWindow& w = stack_->window();
  return Probe(k).LinkState == LinkState::Online && w.HoldTimer->Enabled() &&
         !w.Timer2->Enabled() && Probe(k).PendingEvent == LinkEvent::None;
}

RoomState LinkRoomDevice::ComputeState() const {
  LinkWindow& w = stack_->window();
  const bool running = w.Timer1->Enabled() || w.Timer2->Enabled() || w.HoldTimer->Enabled();
  if (!started_ || !running) return RoomState::Offline;
  if (LinkOnlineAndIdle() && !operation_) return RoomState::Online;
  return everOnline_ ? RoomState::Busy : RoomState::Connecting;
}

void LinkRoomDevice::AfterInput() {
  const Link& k = stack_->link();
  const auto& f = Probe(k).TxFrame;
  // The device acknowledged the last frame out; when that frame wrote a parameter, every change
  // of that parameter waiting here is done (a queued change may have replaced earlier ones).
  if (Probe(k).ReadyFlag && f[3] == CmdWrite && !sends_.empty()) {
    const ParamCode code = f[4] * 256 + f[5];
    const std::int32_t word = f[6] * 256 + f[7];
    if (stack_->model().Word(code) == word) {
      std::vector<OpDone> finished;
      std::erase_if(sends_, [&](PendingSend& s) {
        if (s.code != code) return false;
        finished.push_back(std::move(s.done));
        return true;
      });
      if (!finished.empty()) {
        for (OpDone& d : finished) Later(std::move(d), {});
        ValueReported(code);
      }
    }
  }
  if (operation_ && operation_->wait == Wait::Ready && Probe(k).ReadyFlag) {
    operation_->wait = Wait::Online;
    operation_->left = true;
  }
  Schedule();
}

void LinkRoomDevice::ValueReported(ParamCode code) {
  QTimer::singleShot(0, &context_, [this, code] { NotifyValue(code); });
}

void LinkRoomDevice::Later(OpDone done, OpResult result) {
  if (!done) return;
  QTimer::singleShot(0, &context_, [done = std::move(done), result] { done(result); });
}

// Link events run inside timer ticks and receive handlers; the state is looked at after the
// handler that changed it has returned.
void LinkRoomDevice::Schedule() {
  if (scheduled_) return;
  scheduled_ = true;
  QTimer::singleShot(0, &context_, [this] {
    scheduled_ = false;
    Evaluate();
  });
}

void LinkRoomDevice::Evaluate() {
  if (operation_) {
    if (!LinkOnlineAndIdle()) operation_->left = true;
    if (operation_->wait == Wait::Online && operation_->left && LinkOnlineAndIdle()) {
      if (operation_->then) {
        std::function<void()> next = std::move(operation_->then);
        operation_->then = nullptr;
        operation_->left = false;
        next();
      } else {
        FinishOperation({});
      }
    }
  }
  RoomState now = ComputeState();
  if (now == RoomState::Online) everOnline_ = true;
  if (now == RoomState::Offline && (operation_ || !sends_.empty())) {
    const std::string why = messages_->last.empty() ? "the link stopped" : messages_->last;
    FailAll(OpError::Offline, "the room went off-line: " + why, "房间离线");
  }
  now = ComputeState();
  if (now == RoomState::Online) everOnline_ = true;
  if (now != state_) {
    state_ = now;
    if (now == RoomState::Offline) everOnline_ = false;
    NotifyState();
    return;
  }
  // Facts may have changed within one state (slot, device identifier): told on the next tick.
}

void LinkRoomDevice::Watch() {
  const qint64 now = clock_.elapsed();
  std::vector<OpDone> late;
  std::erase_if(sends_, [&](PendingSend& s) {
    if (s.deadline > now) return false;
    late.push_back(std::move(s.done));
    return true;
  });
  for (OpDone& d : late)
    Later(std::move(d),
          {OpError::TimedOut, "the device did not acknowledge the change", "设备未确认更改"});
  if (operation_ && operation_->deadline <= now)
    FinishOperation({OpError::TimedOut, "the device did not finish in time", "设备未及时完成"});
  // A TCP connection that closed ends the link at once rather than after the keep-alive's
  // silence limit.
  const Link& k = stack_->link();
  if (state_ != RoomState::Offline && state_ != RoomState::Connecting &&
      Probe(k).Transport == Transport::Tcp && Probe(k).tcp && !Probe(k).tcp->IsActive()) {
    messages_->last = "the connection closed";
    stack_->controller().UnlinkbtnClick();
  }
  Evaluate();
}

bool LinkRoomDevice::StartOperation(Wait wait, OpDone& done, int timeoutMs) {
  if (operation_ || state_ != RoomState::Online) {
    Later(std::move(done),
          {state_ == RoomState::Online || state_ == RoomState::Busy ? OpError::Busy
                                                                    : OpError::Offline,
           "the room is busy or off-line", "房间忙或离线"});
    return false;
  }
  operation_ = Operation{wait, false, nullptr, std::move(done), clock_.elapsed() + timeoutMs};
  return true;
}

void LinkRoomDevice::FinishOperation(const OpResult& result) {
  if (!operation_) return;
  OpDone done = std::move(operation_->done);
  operation_.reset();
  Later(std::move(done), result);
  Schedule();
}

void LinkRoomDevice::FailAll(OpError error, const std::string& english,
                             const std::string& chinese) {
  for (PendingSend& s : sends_) Later(std::move(s.done), {error, english, chinese});
  sends_.clear();
  if (operation_) FinishOperation({error, english, chinese});
}

void LinkRoomDevice::Send(ParamCode code, int position, OpDone done) {
  if (state_ != RoomState::Online || operation_) {
    Later(std::move(done), {OpError::Offline, "the room is not online", "房间未在线"});
    return;
  }
  sends_.push_back({code, std::move(done), clock_.elapsed() + SendTimeoutMs});
  stack_->link().SendParam(code, position);
}

void LinkRoomDevice::Recall(int slot, OpDone done) {
  if (!StartOperation(Wait::Online, done, SlowOperationMs)) return;
  stack_->link().SendParam(RegLoad, slot);
  Schedule();
}

void LinkRoomDevice::Store(int slot, const std::string& name, OpDone done) {
  if (!StartOperation(Wait::Online, done, SlowOperationMs)) return;
  stack_->link().SaveSlot(slot, name, SlotNameField(name));
  Schedule();
}

void LinkRoomDevice::FactoryRestore(OpDone done) {
  if (!StartOperation(Wait::Online, done, SlowOperationMs)) return;
  stack_->link().SendParam(RegRecovery, FactoryRestoreValue);
  Schedule();
}

void LinkRoomDevice::ChangePassword(int password, OpDone done) {
  if (!StartOperation(Wait::Ready, done, SendTimeoutMs)) return;
  Link& k = stack_->link();
  Model& m = stack_->model();
  Probe(k).ReadyFlag = false;
  k.ChangePassword(password);
  for (auto [index, value] :
       {std::pair{SysPasswordFirst, password / 100}, std::pair{SysPasswordLast, password % 100}}) {
    m.ChannelValues[ChSystem][index] = value;
    m.DeviceImage[ChSystem][index] = value;
  }
}

void LinkRoomDevice::WriteAll(const Model& image, OpDone done) {
  if (!StartOperation(Wait::Online, done, SlowOperationMs)) return;
  Model& m = stack_->model();
  for (int ch = ChFactory; ch <= MaxChannel; ++ch) m.DeviceImage[ch] = image.DeviceImage[ch];
  RebuildChannelValues(m, m.Scene);
  // Written, then read back: the answer reports what the device holds afterwards.
  operation_->then = [this] { stack_->controller().HandleLinkEvent(LinkEvent::Download); };
  stack_->controller().HandleLinkEvent(LinkEvent::WriteAll);
  Schedule();
}

}  // namespace qv::roomd
