/*
 * Formats a HID device as one display line, with both IDs padded to four upper-case hex digits:
 * vendor 0x483 shows as 0483.
 */
#include "link/hid_devices.h"

#include <cstdio>

namespace qv {

std::string DescribeHidDevice(const HidDeviceInfo& device) {
  char ids[40];
  std::snprintf(ids, sizeof ids, "Device VID=%.4X PID=%.4X", static_cast<unsigned>(device.vendorId),
                static_cast<unsigned>(device.productId));
  std::string text = device.product + ids;
  if (!device.serial.empty()) text += " (自定义HID描述符=" + device.serial + ")";
  return text;
}

}  // namespace qv
