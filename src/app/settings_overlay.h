#pragma once
// The stored settings with the device address given by the environment in front: QV_DEVICE_ADDRESS
// and QV_DEVICE_PORT, when set and not empty, stand for the [Link] DeviceAddress and DevicePort
// settings (the run script points the program at the simulated processor this way). Everything
// else, and every write, goes to the stored settings.
#include <string>

#include "platform/settings.h"

namespace qv {

class SettingsOverlay : public Settings {
 public:
  explicit SettingsOverlay(Settings& stored);

  std::string Get(const std::string& group, const std::string& key,
                  const std::string& fallback) const override;
  bool Set(const std::string& group, const std::string& key, const std::string& value) override;

 private:
  Settings& stored_;
  std::string address_;
  std::string port_;
};

}  // namespace qv
