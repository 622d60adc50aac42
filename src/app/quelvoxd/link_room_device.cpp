// The room device follows the link through its observer events alone: the phase (off-line,
// connecting, downloading, online, busy) and progress, how each operation asked of the link
// ended and why, and the values the device pushed.
#include "link_room_device.h"

#include <QTimer>
#include <algorithm>
#include <cstdio>

#include "link/link_controller.h"
#include "link/wire_protocol.h"
#include "native/device_stack.h"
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

// The room's own stack: the DeviceStack on the room's transport alone.
class DeviceRoomStack : public RoomStack {
 public:
  DeviceRoomStack(LinkUi& ui, Settings& settings, SystemInfo& machine,
                  const service::RoomAddress& address) {
    using service::AddressKind;
    const DeviceStackOptions options =
        NamedDeviceOptions(address.kind == AddressKind::Usb      ? Transport::Usb
                           : address.kind == AddressKind::Serial ? Transport::Uart
                                                                 : Transport::Tcp);
    // No dialogs: what the link has the user told reaches the service as the reasons of its
    // events.
    stack_ = std::make_unique<DeviceStack>(ui, settings, nullptr, options, &machine);
  }
  Model& model() override { return stack_->model(); }
  Link& link() override { return stack_->link(); }
  LinkWindow& window() override { return stack_->window(); }
  LinkController& controller() override { return stack_->controller(); }
  Clock& clock() override { return stack_->clock(); }
  const TcpPort* tcp() const override { return stack_->tcp(); }
  void Start() override { stack_->Start(); }

 private:
  std::unique_ptr<DeviceStack> stack_;
};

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

LinkRoomDevice::LinkRoomDevice(const service::RoomAddress& address, const RoomStackMaker& make)
    : address_(address), ui_(std::make_unique<Ui>(*this)) {
  using namespace setting;
  using service::AddressKind;
  std::vector<std::string> ports;
  if (address.kind == AddressKind::Serial) ports.push_back(address.path);
  settings_.Set(LinkGroup, DeviceAddress, address.kind == AddressKind::Tcp ? address.host : "");
  settings_.Set(LinkGroup, DevicePort, std::to_string(address.port));
  settings_.Set(LinkGroup, SerialPorts, "");
  machine_ = std::make_unique<Machine>(ports);
  if (make)
    stack_ = make(*ui_, settings_, *machine_);
  else
    stack_ = std::make_unique<DeviceRoomStack>(*ui_, settings_, *machine_, address);
  stack_->window().serialBaud = address.baud;
  stack_->link().AddObserver(*this);
  ui_->label.OnChange = [this] { Schedule(); };
  watch_ = stack_->clock().CreateTimer(WatchMs);
  watch_->OnTimer = [this] { Watch(); };
  watch_->SetEnabled(true);
}

LinkRoomDevice::~LinkRoomDevice() {
  watch_.reset();
  ui_->label.OnChange = nullptr;
  stack_->link().RemoveObserver(*this);
  stack_.reset();
}

void LinkRoomDevice::Connect() {
  everOnline_ = false;
  closedByPeer_ = false;
  if (!started_) {
    started_ = true;
    stack_->Start();
  } else {
    stack_->controller().Connect();
  }
  Evaluate();
}

void LinkRoomDevice::Disconnect() {
  if (!started_) return;
  stack_->controller().Disconnect();
  Evaluate();
}

int LinkRoomDevice::Progress() const {
  // The status window's meter means something only while a transfer or a device wait runs.
  if (state_ == RoomState::Online || state_ == RoomState::Offline) return 0;
  const LinkStatus& s = stack_->link().Reported();
  if (s.phase != LinkPhase::Downloading && s.phase != LinkPhase::Busy) return 0;
  return std::clamp(s.percent, 0, 100);
}

service::RoomFacts LinkRoomDevice::Facts() const {
  const Model& m = stack_->model();
  const Link& link = stack_->link();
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
  for (int i = 0; i < service::SlotCount; ++i) f.slotNames.push_back(TrimRight(link.ModeName(i)));
  return f;
}

bool LinkRoomDevice::LinkOnlineAndIdle() const {
  return stack_->link().Reported().phase == LinkPhase::Online;
}

RoomState LinkRoomDevice::ComputeState() const {
  if (!started_ || stack_->link().Reported().phase == LinkPhase::Offline) return RoomState::Offline;
  if (LinkOnlineAndIdle() && !operation_) return RoomState::Online;
  return everOnline_ ? RoomState::Busy : RoomState::Connecting;
}

void LinkRoomDevice::LinkStatusChanged(const LinkStatus& status) {
  if (status.phase == LinkPhase::Offline) offlineReason_ = status.reason;
  Schedule();
}

void LinkRoomDevice::OperationFinished(LinkOperation operation) {
  if (operation == LinkOperation::SendParameter) {
    // The queue is empty and the device has acknowledged the newest word of the parameter last
    // sent: every change sent before it went out earlier and is done as well.
    std::vector<PendingSend> finished;
    finished.swap(sends_);
    for (PendingSend& s : finished) {
      Later(std::move(s.done), {});
      ValueReported(s.code);
    }
    return;
  }
  if (!operation_ || operation_->operation != operation) return;
  if (operation_->then) {
    std::function<void()> next = std::move(operation_->then);
    operation_->then = nullptr;
    next();
    return;
  }
  FinishOperation({});
}

void LinkRoomDevice::OperationFailed(LinkOperation operation, LinkReason reason,
                                     const BilingualText& text) {
  const OpError error = reason == LinkReason::NotOnline ? OpError::Offline : OpError::Failed;
  if (operation == LinkOperation::SendParameter) {
    for (PendingSend& s : sends_) Later(std::move(s.done), {error, text.english, text.chinese});
    sends_.clear();
    return;
  }
  if (operation_ && operation_->operation == operation)
    FinishOperation({error, text.english, text.chinese});
}

void LinkRoomDevice::DeviceValuePushed(VolumeBar bar, int value) {
  (void)value;
  ValueReported(MakeCode(ChSystem, static_cast<int>(bar)));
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
  RoomState now = ComputeState();
  if (now == RoomState::Online) everOnline_ = true;
  if (now == RoomState::Offline && (operation_ || !sends_.empty())) {
    BilingualText why = ReasonText(offlineReason_);
    if (closedByPeer_) why = {"the connection closed", "连接已关闭"};
    FailAll(OpError::Offline,
            "the room went off-line: " + (why.english.empty() ? "the link stopped" : why.english),
            why.chinese.empty() ? "房间离线" : "房间离线: " + why.chinese);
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
  const std::int64_t now = stack_->clock().NowMs();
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
  const TcpPort* tcp = stack_->tcp();
  if (state_ != RoomState::Offline && state_ != RoomState::Connecting &&
      stack_->link().CurrentTransport() == Transport::Tcp && tcp && !tcp->IsActive()) {
    closedByPeer_ = true;
    stack_->controller().Disconnect();
  }
  Evaluate();
}

bool LinkRoomDevice::StartOperation(LinkOperation operation, OpDone& done, int timeoutMs) {
  if (operation_ || state_ != RoomState::Online) {
    Later(std::move(done),
          {state_ == RoomState::Online || state_ == RoomState::Busy ? OpError::Busy
                                                                    : OpError::Offline,
           "the room is busy or off-line", "房间忙或离线"});
    return false;
  }
  // The link follows one operation at a time: changes still waiting are done once the operation
  // is (a slot recall or a restore replaces them; a store sends them after it).
  operation_ = Operation{operation, nullptr, std::move(done), stack_->clock().NowMs() + timeoutMs};
  return true;
}

void LinkRoomDevice::FinishOperation(const OpResult& result) {
  if (!operation_) return;
  OpDone done = std::move(operation_->done);
  operation_.reset();
  // The room's state is brought up to date before the caller hears the answer.
  Schedule();
  Later(std::move(done), result);
  std::vector<PendingSend> superseded;
  superseded.swap(sends_);
  for (PendingSend& s : superseded) {
    Later(std::move(s.done), result);
    if (result.ok()) ValueReported(s.code);
  }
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
  // The changes waiting end together, when the device acknowledges the newest word sent; a newer
  // change moves that moment, so the time-out of every one counts from the newest. (Counted from
  // each change's own start, a flood that outlasts it failed changes the device went on taking.)
  const std::int64_t deadline = stack_->clock().NowMs() + SendTimeoutMs;
  for (PendingSend& s : sends_) s.deadline = deadline;
  sends_.push_back({code, std::move(done), deadline});
  stack_->controller().SendParameter(code, position);
}

void LinkRoomDevice::Recall(int slot, OpDone done) {
  if (!StartOperation(LinkOperation::RecallSlot, done, SlowOperationMs)) return;
  stack_->controller().RecallSlot(slot);
  Schedule();
}

void LinkRoomDevice::Store(int slot, const std::string& name, OpDone done) {
  if (!StartOperation(LinkOperation::SaveSlot, done, SlowOperationMs)) return;
  stack_->controller().SaveSlot(slot, name, SlotNameField(name));
  Schedule();
}

void LinkRoomDevice::FactoryRestore(OpDone done) {
  if (!StartOperation(LinkOperation::RestoreFactory, done, SlowOperationMs)) return;
  stack_->controller().RestoreFactory();
  Schedule();
}

void LinkRoomDevice::ChangePassword(int password, OpDone done) {
  if (!StartOperation(LinkOperation::ChangePassword, done, SendTimeoutMs)) return;
  Model& m = stack_->model();
  stack_->controller().ChangePassword(password);
  for (auto [index, value] :
       {std::pair{SysPasswordFirst, password / 100}, std::pair{SysPasswordLast, password % 100}}) {
    m.ChannelValues[ChSystem][index] = value;
    m.DeviceImage[ChSystem][index] = value;
  }
}

void LinkRoomDevice::WriteAll(const Model& image, OpDone done) {
  if (!StartOperation(LinkOperation::WriteAll, done, SlowOperationMs)) return;
  Model& m = stack_->model();
  for (int ch = ChFactory; ch <= MaxChannel; ++ch) m.DeviceImage[ch] = image.DeviceImage[ch];
  RebuildChannelValues(m, m.Scene);
  // Written, then read back: the answer reports what the device holds afterwards.
  operation_->then = [this] {
    operation_->operation = LinkOperation::ReadAll;
    stack_->controller().ReadAll();
  };
  stack_->controller().WriteAll();
  Schedule();
}

}  // namespace qv::roomd
