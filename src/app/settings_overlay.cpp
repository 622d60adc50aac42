/*
 * Answers reads of two link settings from values taken from the environment once, at construction,
 * and passes other reads and all writes to the stored settings.
 */
#include "app/settings_overlay.h"

#include <cstdlib>

namespace qv {

namespace {

std::string Environment(const char* name) {
  // getenv gives null for an unset variable, which must not reach the std::string constructor.
  // Unset and empty both become an empty string, which Get takes as not given.
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

}  // namespace

SettingsOverlay::SettingsOverlay(Settings& stored)
    : stored_(stored),
      address_(Environment("QV_DEVICE_ADDRESS")),
      port_(Environment("QV_DEVICE_PORT")) {}

std::string SettingsOverlay::Get(const std::string& group, const std::string& key,
                                 const std::string& fallback) const {
  if (group == setting::LinkGroup) {
    if (key == setting::DeviceAddress && !address_.empty()) return address_;
    if (key == setting::DevicePort && !port_.empty()) return port_;
  }
  return stored_.Get(group, key, fallback);
}

bool SettingsOverlay::Set(const std::string& group, const std::string& key,
                          const std::string& value) {
  // A written address or port is stored, but Get goes on returning the environment's value while
  // there is one.
  return stored_.Set(group, key, value);
}

}  // namespace qv
