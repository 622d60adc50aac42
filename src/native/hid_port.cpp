/*
 * Keeps the list of attached HID devices current and carries reports to and from the one open
 * device, all from event loop callbacks. Watch() compares a fresh enumeration with the last one
 * and tells the listeners, driven by a timer or by hot-plug notices. Opening a device starts the
 * poll timer, whose Poll() hands on input reports until CloseDevice() stops it. A failed read
 * leads to ReadFailed(), which tries one reopening before it marks the path as broken.
 */
#include "native/hid_port.h"

#include <QString>
#include <algorithm>
#include <array>
#include <cerrno>
#include <fstream>
#include <string_view>
#include <system_error>

#include "native/hid_descriptor.h"

#ifdef QV_HAVE_HIDAPI
#include <hidapi.h>
#endif

namespace qv {
namespace {

constexpr std::string_view HidrawPrefix = "/dev/hidraw";

// The path alone doesn't identify a device, since another one can later get the same path. A
// different serial under an old path therefore counts as one removal and one arrival. The product
// text isn't compared.
bool SameDevice(const HidDeviceInfo& a, const HidDeviceInfo& b) {
  return a.path == b.path && a.vendorId == b.vendorId && a.productId == b.productId &&
         a.serial == b.serial;
}

bool Contains(const std::vector<HidDeviceInfo>& list, const HidDeviceInfo& device) {
  return std::any_of(list.begin(), list.end(),
                     [&](const HidDeviceInfo& d) { return SameDevice(d, device); });
}

#ifdef QV_HAVE_HIDAPI
constexpr std::size_t MaxDescriptorSize = 4096;  // the kernel's limit for a report descriptor
constexpr std::size_t MaxInputReportSize = 4096;
constexpr int MaxReportsPerPoll = 64;

Bytes ReadDescriptorFile(const std::string& file) {
  Bytes bytes;
  if (file.empty()) return bytes;
  std::ifstream in(file, std::ios::binary);
  if (!in) return bytes;
  bytes.resize(MaxDescriptorSize);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Cuts the buffer to what was really read. An unreadable file gives no bytes, and the parser
  // then reports lengths of 0.
  bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(0, in.gcount())));
  return bytes;
}

std::string Utf8(const wchar_t* text) {
  return text == nullptr ? std::string() : QString::fromWCharArray(text).toStdString();
}

// Asks hidapi first where its version can supply the descriptor; if that fails, or the version is
// older, the system's file for the hidraw node is read instead.
Bytes ReadDescriptor(hid_device* device, const std::string& path) {
#if HID_API_VERSION >= HID_API_MAKE_VERSION(0, 14, 0)
  Bytes bytes(MaxDescriptorSize);
  const int n = hid_get_report_descriptor(device, bytes.data(), bytes.size());
  if (n > 0) {
    bytes.resize(static_cast<std::size_t>(n));
    return bytes;
  }
#else
  (void)device;
#endif
  return ReadDescriptorFile(HidrawDescriptorFile(path));
}
#endif

}  // namespace

HidDeviceSetChange CompareDeviceSets(const std::vector<HidDeviceInfo>& before,
                                     const std::vector<HidDeviceInfo>& after) {
  HidDeviceSetChange change;
  for (const HidDeviceInfo& d : before) {
    if (!Contains(after, d)) change.removed.push_back(d);
  }
  for (const HidDeviceInfo& d : after) {
    if (!Contains(before, d)) change.added.push_back(d);
  }
  return change;
}

// Accepts the prefix followed by one to six digits and nothing else, so the built path stays
// within the hidraw directory. "/dev/hidraw3" gives
// "/sys/class/hidraw/hidraw3/device/report_descriptor"; "/dev/hidraw" and "/dev/hidraw3/x" give an
// empty string.
std::string HidrawDescriptorFile(const std::string& devicePath) {
  constexpr std::string_view prefix = HidrawPrefix;
  if (devicePath.size() <= prefix.size() || devicePath.size() > prefix.size() + 6 ||
      devicePath.compare(0, prefix.size(), prefix) != 0) {
    return {};
  }
  const std::string number = devicePath.substr(prefix.size());
  if (!std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return {};
  }
  return "/sys/class/hidraw/hidraw" + number + "/device/report_descriptor";
}

HidapiPort::HidapiPort(std::unique_ptr<HidHotplug> hotplug)
    : hotplug_(std::move(hotplug)), watch_(new QTimer), poll_(new QTimer) {
#ifdef QV_HAVE_HIDAPI
  hid_init();
#endif
  poll_->setTimerType(Qt::PreciseTimer);
  poll_->setInterval(PollIntervalMs);
  QObject::connect(poll_.get(), &QTimer::timeout, [this] { Poll(); });
  watch_->setInterval(0);  // the first look happens as soon as the event loop runs
  QObject::connect(watch_.get(), &QTimer::timeout, [this] { Watch(); });
  // The timer starts even with a hot-plug source, because notices tell of changes only and the
  // devices already attached need a first look.
  watch_->start();
  if (hotplug_ && hotplug_->Descriptor() >= 0) {
    hotplugNotifier_ =
        std::make_unique<QSocketNotifier>(hotplug_->Descriptor(), QSocketNotifier::Read);
    QObject::connect(hotplugNotifier_.get(), &QSocketNotifier::activated,
                     [this] { HotplugNotice(); });
  }
}

HidapiPort::~HidapiPort() {
  watch_->stop();
  // The notifier watches a descriptor owned by hotplug_, so it must go before its source does.
  hotplugNotifier_.reset();
  CloseDevice();
}

// An errno of 0, when the failed open left no reason, also ends up as NoDevice.
HidOpenFailure OpenFailureFromErrno(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return HidOpenFailure::PermissionDenied;
    default:
      return HidOpenFailure::NoDevice;
  }
}

void HidapiPort::HotplugNotice() {
  // Pending notices must be taken even when nothing else is done, or the descriptor stays readable
  // and the notifier fires again at once.
  if (!hotplug_->Consume()) {
    // The source broke: from now on, enumerate on the timer.
    hotplugNotifier_.reset();
    hotplug_.reset();
    // Before the first look the timer is still running at interval 0; that look finds no notifier
    // and sets the interval itself.
    if (started_) watch_->start(WatchIntervalMs);
    return;
  }
  if (started_) Watch();
}

std::vector<HidDeviceInfo> HidapiPort::Enumerate() {
  std::vector<HidDeviceInfo> devices;
#ifdef QV_HAVE_HIDAPI
  // Zero for vendor and product matches every device. The strings are copied because the list is
  // freed below.
  hid_device_info* all = hid_enumerate(0, 0);
  for (const hid_device_info* d = all; d != nullptr; d = d->next) {
    HidDeviceInfo info;
    info.vendorId = d->vendor_id;
    info.productId = d->product_id;
    info.product = Utf8(d->product_string);
    info.serial = Utf8(d->serial_number);
    info.path = d->path == nullptr ? std::string() : std::string(d->path);
    devices.push_back(std::move(info));
  }
  hid_free_enumeration(all);
#endif
  return devices;
}

// Closes the current device first, whatever the outcome. An empty path asks for no more than that
// and succeeds. A path marked broken is refused until Watch() has seen it disappear.
bool HidapiPort::Open(const std::string& path) {
  CloseDevice();
  reopened_ = false;
  openFailure_ = HidOpenFailure::None;
  if (path.empty()) return true;
  if (path == broken_) {
    openFailure_ = HidOpenFailure::Unusable;
    return false;
  }
  return OpenDevice(path);
}

bool HidapiPort::OpenDevice(const std::string& path) {
#ifdef QV_HAVE_HIDAPI
  // Cleared so that a value left by an earlier call isn't taken for the reason of this failure.
  errno = 0;
  hid_device* device = hid_open_path(path.c_str());
  if (device == nullptr) {
    openFailure_ = OpenFailureFromErrno(errno);
    return false;
  }
  // Poll() runs on the event loop and reads until nothing is left; a blocking read would stall the
  // loop there.
  if (hid_set_nonblocking(device, 1) != 0) {
    hid_close(device);
    openFailure_ = HidOpenFailure::Unusable;
    return false;
  }
  // An unreadable descriptor doesn't fail the opening: input still works, but the output length is
  // 0 and WriteReport() refuses to send.
  const HidReportSizes sizes = ParseHidReportSizes(ReadDescriptor(device, path));
  device_ = device;
  devicePath_ = path;
  outputLength_ = sizes.outputReportLength;
  usesReportIds_ = sizes.usesReportIds;
  poll_->start();
  return true;
#else
  (void)path;
  openFailure_ = HidOpenFailure::NoDevice;
  return false;
#endif
}

bool HidapiPort::IsOpen() const { return device_ != nullptr; }

int HidapiPort::OutputReportLength() const { return device_ == nullptr ? 0 : outputLength_; }

// Sends one report at the declared length. The error text and code are set on failure only and
// stay untouched on success.
bool HidapiPort::WriteReport(const Bytes& report, std::string& errorText, int& errorCode) {
  if (device_ == nullptr) {
    errorCode = ENODEV;
    errorText = std::generic_category().message(errorCode);
    return false;
  }
  if (outputLength_ <= 0) {
    errorCode = EMSGSIZE;
    errorText = "The device declares no output report";
    return false;
  }
#ifdef QV_HAVE_HIDAPI
  Bytes padded(report);
  // Fills up with zeros or cuts off: at a declared length of 65, a 10-byte report gets 55 zeros.
  // The length is above 0 here, so there is a first byte to set.
  padded.resize(static_cast<std::size_t>(outputLength_), 0);
  // The frame's first byte is the report ID of a device that numbers its reports. One that does
  // not takes the report ID 0, which hidraw does not send: the device receives the bytes after it.
  if (!usesReportIds_) padded[0] = 0;
  errno = 0;
  const int written = hid_write(device_, padded.data(), padded.size());
  // Saved at once, because the calls that build the message may change errno.
  const int systemError = errno;
  if (written == outputLength_) return true;
  if (written >= 0) {
    errorCode = EIO;
    errorText = "Only " + std::to_string(written) + " of " + std::to_string(outputLength_) +
                " bytes were written";
  } else if (systemError != 0) {
    errorCode = systemError;
    errorText = std::generic_category().message(systemError);
  } else {
    // With no system error to go by, the text comes from hidapi.
    errorCode = EIO;
    errorText = Utf8(hid_error(device_));
  }
  return false;
#else
  (void)report;
  errorCode = ENODEV;
  errorText = std::generic_category().message(errorCode);
  return false;
#endif
}

// May be called with nothing open. It leaves broken_ and reopened_ alone, as ReadFailed() relies
// on the first and Open() resets the second.
void HidapiPort::CloseDevice() {
  poll_->stop();
#ifdef QV_HAVE_HIDAPI
  if (device_ != nullptr) hid_close(device_);
#endif
  device_ = nullptr;
  devicePath_.clear();
  outputLength_ = 0;
  usesReportIds_ = false;
}

void HidapiPort::Watch() {
  const bool first = !started_;
  started_ = true;
  if (first) {
    if (hotplugNotifier_) {
      watch_->stop();  // from now on the hot-plug notices call
    } else {
      watch_->setInterval(WatchIntervalMs);
    }
  }

  std::vector<HidDeviceInfo> now = Enumerate();
  const HidDeviceSetChange change = CompareDeviceSets(known_, now);
  // Stored before anyone is told, so a look started from within a notification compares with the
  // new list and doesn't report the same change twice.
  known_ = std::move(now);
  // A device treated as gone may be opened again once it has really left and come back.
  if (!broken_.empty() && std::none_of(known_.begin(), known_.end(),
                                       [&](const HidDeviceInfo& d) { return d.path == broken_; })) {
    broken_.clear();
  }
  const auto isOpenDevice = [&](const HidDeviceInfo& d) { return d.path == devicePath_; };
  // The second test catches a device that was opened and unplugged between two looks: it was in
  // neither list, so it isn't among the removed.
  if (device_ != nullptr &&
      (std::any_of(change.removed.begin(), change.removed.end(), isOpenDevice) ||
       std::none_of(known_.begin(), known_.end(), isOpenDevice))) {
    CloseDevice();  // unplugged, or another device now under its path
  }

  // Removals go out before arrivals, so a device replaced under the same path is seen to leave
  // before its successor comes. When Notify returns false the function leaves without touching
  // another member.
  for (const HidDeviceInfo& d : change.removed) {
    if (!watch_.Notify(OnRemoval, d)) return;
  }
  // On the first look every device counts as added; listeners get the single set-changed notice
  // below instead, even if the list is empty.
  if (!first) {
    for (const HidDeviceInfo& d : change.added) {
      if (!watch_.Notify(OnArrival, d)) return;
    }
  }
  if (first || !change.Empty()) watch_.Notify(OnDeviceSetChanged);
}

void HidapiPort::Poll() {
#ifdef QV_HAVE_HIDAPI
  std::array<std::uint8_t, MaxInputReportSize> buffer{};
  // The limit returns control to the event loop under a steady stream; reports left over wait for
  // the next tick. The device is tested again each round because a listener may have closed it.
  for (int i = 0; i < MaxReportsPerPoll && device_ != nullptr; ++i) {
    const int n = hid_read(device_, buffer.data(), buffer.size());
    if (n == 0) return;
    if (n < 0) {
      ReadFailed();
      return;
    }
    // A successful read earns the device a new reopening attempt at its next failure.
    reopened_ = false;
    Bytes report;
    report.reserve(static_cast<std::size_t>(n) + 1);
    // Listeners thus find the ID in the first byte either way: 64 bytes of data arrive as 65 with
    // a leading 0.
    if (!usesReportIds_) report.push_back(0);  // without IDs, hidraw delivers the data alone
    report.insert(report.end(), buffer.begin(), buffer.begin() + n);
    if (!poll_.Notify(OnReport, report)) return;
  }
#endif
}

void HidapiPort::ReadFailed() {
  // Both values are copied first, since CloseDevice() clears the path and the flag must reflect
  // the state before this failure.
  const std::string path = devicePath_;
  const bool second = reopened_;
  CloseDevice();
  // Unplugged: the next look at the device set reports the removal, as for any other device.
  std::vector<HidDeviceInfo> now = Enumerate();
  const bool listed =
      std::any_of(now.begin(), now.end(), [&](const HidDeviceInfo& d) { return d.path == path; });
  if (!listed) {
    // Without a notifier the watch timer comes round by itself, and before the first look it is
    // still pending. Otherwise look now, as no further notice may come.
    if (!hotplugNotifier_ || !started_) return;
    Watch();
    return;
  }
  // OpenDevice() is used rather than Open(), which would reset the reopened_ flag. A second
  // failure with no report read in between skips this step, so a faulty device isn't reopened
  // without end.
  if (!second && OpenDevice(path)) {
    reopened_ = true;
    return;
  }
  // Still attached but not usable: the link is told the device set changed and finds it closed.
  broken_ = path;
  reopened_ = false;
  // broken_ is set by now, so a listener that reacts by opening the same path gets Unusable.
  watch_.Notify(OnDeviceSetChanged);
}

}  // namespace qv
