#include "native/hid_hotplug.h"

#ifdef QV_HAVE_UDEV
#include <libudev.h>
#include <unistd.h>
#endif

namespace qv {

#ifdef QV_HAVE_UDEV
namespace {

class UdevHotplug : public HidHotplug {
 public:
  UdevHotplug(udev* context, udev_monitor* monitor) : udev_(context), monitor_(monitor) {}
  ~UdevHotplug() override {
    udev_monitor_unref(monitor_);
    udev_unref(udev_);
  }
  UdevHotplug(const UdevHotplug&) = delete;
  UdevHotplug& operator=(const UdevHotplug&) = delete;

  int Descriptor() const override { return udev_monitor_get_fd(monitor_); }

  bool Consume() override {
    // The monitor's socket is non-blocking: receive until nothing is left.
    for (int i = 0; i < 256; ++i) {
      udev_device* device = udev_monitor_receive_device(monitor_);
      if (device == nullptr) return true;
      udev_device_unref(device);
    }
    return true;
  }

 private:
  udev* udev_;
  udev_monitor* monitor_;
};

}  // namespace

std::unique_ptr<HidHotplug> OpenUdevHotplug() {
  // Without the udev daemon (a container, a minimal system) the monitor opens but never hears of
  // anything: enumerating is then the only way to notice a device.
  if (::access("/run/udev/control", F_OK) != 0) return nullptr;
  udev* context = udev_new();
  if (context == nullptr) return nullptr;
  // "udev" events come after the rules have run, so the device node has its access rights then.
  udev_monitor* monitor = udev_monitor_new_from_netlink(context, "udev");
  if (monitor == nullptr) {
    udev_unref(context);
    return nullptr;
  }
  if (udev_monitor_filter_add_match_subsystem_devtype(monitor, "hidraw", nullptr) < 0 ||
      udev_monitor_enable_receiving(monitor) < 0 || udev_monitor_get_fd(monitor) < 0) {
    udev_monitor_unref(monitor);
    udev_unref(context);
    return nullptr;
  }
  return std::make_unique<UdevHotplug>(context, monitor);
}
#else
std::unique_ptr<HidHotplug> OpenUdevHotplug() { return nullptr; }
#endif

}  // namespace qv
