// The USB device list, the choice of the processor among it, and received reports.
#include <algorithm>

#include "link/hid_devices.h"
#include "link/link_controller.h"

namespace qv {

void LinkController::RefreshHidDevices() {
  const Link::Entry entry(link_);
  window_.DevListBox.clear();
  window_.devListIndex = -1;
  int count = 0;
  if (link_.hid) {
    for (const HidDeviceInfo& d : link_.hid->Enumerate()) {
      if (d.vendorId != UsbVendorId) continue;
      window_.DevListBox.push_back({DescribeHidDevice(d), d});
      count = static_cast<int>(window_.DevListBox.size());
    }
  }
  if (count > 0) window_.devListIndex = 0;
  window_.Changed();
  SelectHidDevice(count > 0 ? count - 1 : NoHidDevice);
}

void LinkController::SelectHidDevice(int last) {
  const Link::Entry entry(link_);
  HidPort* hid = link_.hid;
  const HidDeviceInfo* found = nullptr;
  if (last != NoHidDevice) {
    const int end = std::min(last + 1, static_cast<int>(window_.DevListBox.size()));
    for (int i = 0; i < end; ++i)
      if (IsProcessor(window_.DevListBox[i].device)) found = &window_.DevListBox[i].device;
  }
  // On a developer machine nothing connects by itself: the device set changing connects only
  // once the user has asked for a link.
  const bool mayConnect = !window_.developerMachine || connectAsked_;
  // A device that cannot be opened counts as absent. When that is for lack of permission, the
  // user is told so and how to fix it, once for each time the device appears.
  if (found && hid && hid->Open(found->path)) {
    deniedPath_.clear();
    link_.ShowLinkStatus(StatusKind::Found, {}, 0);
    link_.Transport = Transport::Usb;
    if (mayConnect) LinkBtnClick();
    return;
  }
  const bool denied = found && hid && hid->LastOpenFailure() == HidOpenFailure::PermissionDenied;
  const bool tell = denied && deniedPath_ != found->path;
  deniedPath_ = denied ? found->path : std::string();
  if (hid && hid->IsOpen()) hid->Open({});
  if (tell) link_.Notice(LinkNotice::UsbAccessDenied);
  if (link_.Transport != Transport::Usb) return;
  if (!mayConnect) {
    // The device found before has gone: a Connect scans again.
    if (link_.LinkState == LinkState::Found) link_.ShowLinkStatus(StatusKind::Offline, {}, 0);
    return;
  }
  if (link_.LinkState != LinkState::Online) {
    link_.Transport = Transport::Uart;
    LinkBtnClick();
  } else {
    // Pulled out while online: the user is told, as for any dropped link, and the link goes to
    // off-line mode, so that plugging it in again connects.
    HandleLinkEvent(LinkEvent::Dropped, LinkReason::DeviceRemoved);
    link_.ShowLinkStatus(StatusKind::Offline, {}, 0);
  }
}

void LinkController::UsbReport(const Bytes& report) {
  const Link::Entry entry(link_);
  if (!link_.hid || !link_.hid->IsOpen() || report.empty()) return;
  link_.ui.AddHistoryLine(UsbReadLine(report));
  link_.ParseReply(report);
  DownloadIfAcknowledged();
}

}  // namespace qv
