#pragma once
// The processor's USB identity and the text the device list shows for a HID device.
#include <cstdint>
#include <string>

#include "platform/transport.h"

namespace qv {

inline constexpr std::uint16_t UsbVendorId = 0x0483;
inline constexpr std::uint16_t UsbProductId = 0x6914;
inline constexpr int NoHidDevice = 255;  // SelectHidDevice: the list is empty

// The product name, "Device VID=%.4X PID=%.4X", then " (自定义HID描述符=%s)" with the serial
// number when it has one.
std::string DescribeHidDevice(const HidDeviceInfo& device);

inline bool IsProcessor(const HidDeviceInfo& d) {
  return d.vendorId == UsbVendorId && d.productId == UsbProductId;
}

}  // namespace qv
