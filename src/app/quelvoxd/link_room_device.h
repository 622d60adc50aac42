#pragma once
// A room's processor on the real link stack (DeviceStack): the link controller connects,
// downloads, keeps alive and sends; this class follows the link's observer events to tell the
// service when the room is online, when a change was acknowledged and when the device reported a
// value by itself, and runs the slot, factory, password and whole-image operations as the link's
// operations.
#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "link/link.h"
#include "link/link_controller.h"
#include "link/link_observer.h"
#include "link/link_window.h"
#include "model/model.h"
#include "platform/settings.h"
#include "platform/timer.h"
#include "platform/transport.h"
#include "service/room_device.h"

namespace qv::roomd {

// The link stack a room device drives, and the clock its watch and deadlines run on: the room's
// own reaches it on its transport (a DeviceStack on the Qt clock); a test may make one on the
// in-process processor and the manual clock.
class RoomStack {
 public:
  virtual ~RoomStack() = default;
  virtual Model& model() = 0;
  virtual Link& link() = 0;
  virtual LinkWindow& window() = 0;
  virtual LinkController& controller() = 0;
  virtual Clock& clock() = 0;
  // The TCP port the link uses; null when the room is not on TCP.
  virtual const TcpPort* tcp() const = 0;
  // The link window is created, which connects.
  virtual void Start() = 0;
};

// Makes a room's stack with ui as the link's view, on the room's settings and machine lookups.
using RoomStackMaker =
    std::function<std::unique_ptr<RoomStack>(LinkUi& ui, Settings& settings, SystemInfo& machine)>;

// How long an operation may take before it is given up.
inline constexpr int SendTimeoutMs = 10000;
inline constexpr int SlowOperationMs = 90000;  // slot recall and store, factory, whole image
inline constexpr int WatchMs = 250;

class LinkRoomDevice final : public service::RoomDevice, private LinkObserver {
 public:
  // make: the stack; none makes the room's own on its transport.
  explicit LinkRoomDevice(const service::RoomAddress& address, const RoomStackMaker& make = {});
  ~LinkRoomDevice() override;
  LinkRoomDevice(const LinkRoomDevice&) = delete;
  LinkRoomDevice& operator=(const LinkRoomDevice&) = delete;

  void Connect() override;
  void Disconnect() override;
  service::RoomState State() const override { return state_; }
  int Progress() const override;
  service::RoomFacts Facts() const override;
  const Model& model() const override { return stack_->model(); }

  void Send(ParamCode code, int position, service::OpDone done) override;
  void Recall(int slot, service::OpDone done) override;
  void Store(int slot, const std::string& name, service::OpDone done) override;
  void FactoryRestore(service::OpDone done) override;
  void ChangePassword(int password, service::OpDone done) override;
  void WriteAll(const Model& image, service::OpDone done) override;

 private:
  class Ui;
  class Machine;

  struct PendingSend {
    ParamCode code = 0;
    service::OpDone done;
    std::int64_t deadline = 0;
  };
  struct Operation {
    LinkOperation operation = LinkOperation::Connect;  // the link's operation it waits for
    std::function<void()> then;                        // runs instead of finishing when set
    service::OpDone done;
    std::int64_t deadline = 0;
  };

  // The link's events.
  void LinkStatusChanged(const LinkStatus& status) override;
  void OperationFinished(LinkOperation operation) override;
  void OperationFailed(LinkOperation operation, LinkReason reason,
                       const BilingualText& text) override;
  void DeviceValuePushed(VolumeBar bar, int value) override;

  void Schedule();
  void Evaluate();
  service::RoomState ComputeState() const;
  bool LinkOnlineAndIdle() const;
  bool StartOperation(LinkOperation operation, service::OpDone& done, int timeoutMs);
  void FinishOperation(const service::OpResult& result);
  void FailAll(service::OpError error, const std::string& english, const std::string& chinese);
  void Later(service::OpDone done, service::OpResult result);
  void ValueReported(ParamCode code);
  void Watch();

  service::RoomAddress address_;
  std::unique_ptr<Ui> ui_;
  std::unique_ptr<Machine> machine_;
  MemorySettings settings_;
  std::unique_ptr<RoomStack> stack_;
  QObject context_;
  std::unique_ptr<Timer> watch_;  // on the stack's clock, and gone before it

  std::vector<PendingSend> sends_;
  std::optional<Operation> operation_;
  service::RoomState state_ = service::RoomState::Offline;
  bool started_ = false;
  bool everOnline_ = false;
  bool scheduled_ = false;
  std::string deviceId_;
  LinkReason offlineReason_ = LinkReason::None;  // why the link last went off-line
  bool closedByPeer_ = false;                    // the device closed the TCP connection
};

class LinkRoomFactory : public service::RoomDeviceFactory {
 public:
  std::unique_ptr<service::RoomDevice> Make(const service::RoomAddress& address) override {
    return std::make_unique<LinkRoomDevice>(address);
  }
};

}  // namespace qv::roomd
