#pragma once
// USB HID devices over hidapi (hidraw backend), on the user-interface thread. Input reports are
// polled without blocking while a device is open; arrival and removal are noticed by enumerating
// again every WatchIntervalMs. The first device-set change is reported once the event loop runs
// (devices already present then are not reported as arrivals). Built without hidapi, the port
// sees no devices but still reports that first change.
#include <QTimer>
#include <string>
#include <vector>

#include "native/qobject_holder.h"
#include "platform/transport.h"

struct hid_device_;

namespace qv {

class HidapiPort : public HidPort {
 public:
  static constexpr int WatchIntervalMs = 500;
  static constexpr int PollIntervalMs = 2;

  HidapiPort();
  ~HidapiPort() override;

  std::vector<HidDeviceInfo> Enumerate() override;
  // An empty path closes the current device and returns true.
  bool Open(const std::string& path) override;
  bool IsOpen() const override;
  int OutputReportLength() const override;
  bool WriteReport(const Bytes& report, std::string& errorText, int& errorCode) override;

 private:
  void CloseDevice();
  void Watch();
  void Poll();

  hid_device_* device_ = nullptr;
  std::string devicePath_;
  int outputLength_ = 0;
  bool usesReportIds_ = false;
  bool started_ = false;
  std::vector<HidDeviceInfo> known_;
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

}  // namespace qv
