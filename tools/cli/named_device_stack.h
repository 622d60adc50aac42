#pragma once
// The tool's link stack for one named device: a DeviceStack with only the device's transport,
// in-memory settings naming the device and machine lookups listing exactly its port; no dialogs
// (the session learns what happened from the link's events).
#include <memory>
#include <string>

#include "device_name.h"
#include "native/device_stack.h"
#include "platform/settings.h"
#include "session_stack.h"
#include "session_ui.h"

namespace qv::cli {

// The link settings that name dev and nothing else (the developer-machine list stays empty).
void NameDevice(const DeviceName& dev, Settings& settings);

class NamedDeviceStack : public SessionStack {
 public:
  explicit NamedDeviceStack(const DeviceName& dev);
  ~NamedDeviceStack() override;

  Model& model() override { return stack_->model(); }
  Link& link() override { return stack_->link(); }
  LinkWindow& window() override { return stack_->window(); }
  LinkController& controller() override { return stack_->controller(); }
  Clock& clock() override { return stack_->clock(); }
  void Start() override { stack_->Start(); }
  std::string TransportCause() override;

 private:
  DeviceName device_;
  NullLinkUi ui_;
  MemorySettings settings_;
  std::unique_ptr<SessionMachine> machine_;
  std::unique_ptr<DeviceStack> stack_;
};

}  // namespace qv::cli
