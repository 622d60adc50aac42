#pragma once
// Notices of HID devices coming and going, so the HID port need not enumerate on a timer. On
// Linux they come from udev's monitor of the hidraw subsystem (libudev). Without udev (not built
// in, no netlink socket, a container without udev), there is no source and the port falls back to
// enumerating every so often.
#include <memory>

namespace qv {

class HidHotplug {
 public:
  virtual ~HidHotplug() = default;
  // A descriptor that turns readable when a hidraw device has been added or removed.
  virtual int Descriptor() const = 0;
  // Takes every pending notice. False when the source has failed and must not be watched any more.
  virtual bool Consume() = 0;
};

// udev's monitor of hidraw devices; null when udev cannot be reached.
std::unique_ptr<HidHotplug> OpenUdevHotplug();

}  // namespace qv
