#pragma once
// USB HID devices over hidapi (hidraw backend), on the user-interface thread. Input reports are
// polled without blocking while a device is open. Arrival and removal are noticed from udev's
// monitor when there is one, else by enumerating again every WatchIntervalMs. The first device-set
// change is reported once the event loop runs (devices already present then are not reported as
// arrivals). Built without hidapi, the port sees no devices but still reports that first change.
//
// A read error on a device that is still attached (the kernel or a hub hiccuping) opens it again
// once; a device that fails again before it has delivered a report, or cannot be opened again, is
// treated as gone: the port reports a device-set change, and refuses to open it until it has left
// the device set and come back (unplugged and plugged in again), so the link falls back to its
// scan instead of talking to a closed device.
#include <QSocketNotifier>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "native/hid_hotplug.h"
#include "native/qobject_holder.h"
#include "platform/transport.h"

struct hid_device_;

namespace qv {

class HidapiPort : public HidPort {
 public:
  static constexpr int WatchIntervalMs = 500;
  static constexpr int PollIntervalMs = 2;

  // hotplug: the source of arrival and removal notices; null enumerates every WatchIntervalMs.
  explicit HidapiPort(std::unique_ptr<HidHotplug> hotplug = OpenUdevHotplug());
  ~HidapiPort() override;

  std::vector<HidDeviceInfo> Enumerate() override;
  // An empty path closes the current device and returns true.
  bool Open(const std::string& path) override;
  bool IsOpen() const override;
  int OutputReportLength() const override;
  bool WriteReport(const Bytes& report, std::string& errorText, int& errorCode) override;
  HidOpenFailure LastOpenFailure() const override { return openFailure_; }

  // True while device-set changes come from the hot-plug source rather than the timer.
  bool WatchesHotplug() const { return hotplugNotifier_ != nullptr; }

 private:
  bool OpenDevice(const std::string& path);
  void CloseDevice();
  void Watch();
  void Poll();
  void ReadFailed();
  void HotplugNotice();

  hid_device_* device_ = nullptr;
  std::string devicePath_;
  int outputLength_ = 0;
  bool usesReportIds_ = false;
  bool reopened_ = false;  // opened again after a read error, no report since
  std::string broken_;     // a device path treated as gone although still listed
  HidOpenFailure openFailure_ = HidOpenFailure::None;
  bool started_ = false;
  std::vector<HidDeviceInfo> known_;
  std::unique_ptr<HidHotplug> hotplug_;
  std::unique_ptr<QSocketNotifier> hotplugNotifier_;
  QObjectHolder<QTimer> watch_;
  QObjectHolder<QTimer> poll_;
};

// What changed between two enumerations. A device counts as the same when its path, vendor,
// product and serial number are; one replaced under the same path is a removal and an arrival.
struct HidDeviceSetChange {
  std::vector<HidDeviceInfo> removed;
  std::vector<HidDeviceInfo> added;
  bool Empty() const { return removed.empty() && added.empty(); }
};
HidDeviceSetChange CompareDeviceSets(const std::vector<HidDeviceInfo>& before,
                                     const std::vector<HidDeviceInfo>& after);

// The sysfs file holding the report descriptor of a hidraw device path ("/dev/hidraw3" ->
// "/sys/class/hidraw/hidraw3/device/report_descriptor"); empty for anything else.
std::string HidrawDescriptorFile(const std::string& devicePath);

// Why opening a device failed, from the errno hid_open_path left.
HidOpenFailure OpenFailureFromErrno(int error);

}  // namespace qv
