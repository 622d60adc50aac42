#pragma once
// The program's settings (one INI file in the user's configuration folder, filled by the native
// layer). A missing or unreadable file means the defaults. Tests use MemorySettings.
#include <map>
#include <string>
#include <utility>

namespace qv {

class Settings {
 public:
  virtual ~Settings() = default;
  virtual std::string Get(const std::string& group, const std::string& key,
                          const std::string& fallback) const = 0;
  virtual bool Set(const std::string& group, const std::string& key, const std::string& value) = 0;
};

// Known keys and their shipped defaults.
namespace setting {
inline constexpr const char* LinkGroup = "Link";
inline constexpr const char* DeviceAddress = "DeviceAddress";
inline constexpr const char* DeviceAddressDefault = "127.0.0.1";
inline constexpr const char* DevicePort = "DevicePort";
inline constexpr const char* DevicePortDefault = "5000";
inline constexpr const char* SerialPorts = "SerialPorts";              // extra ports, ";"-separated
inline constexpr const char* DeveloperMachines = "DeveloperMachines";  // ";"-separated addresses
inline constexpr const char* UsersGroup = "Users";
inline constexpr const char* MasterPassword = "MasterPassword";  // salted slow hash, never clear
}  // namespace setting

class MemorySettings : public Settings {
 public:
  std::string Get(const std::string& group, const std::string& key,
                  const std::string& fallback) const override {
    auto it = values_.find({group, key});
    return it == values_.end() ? fallback : it->second;
  }
  bool Set(const std::string& group, const std::string& key, const std::string& value) override {
    values_[{group, key}] = value;
    return true;
  }

 private:
  std::map<std::pair<std::string, std::string>, std::string> values_;
};

}  // namespace qv
