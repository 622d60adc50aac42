#pragma once
// A simulated processor's USB side: a local socket in the tests' USB bus folder that the hidapi
// stand-in reaches as a HID device (see sim/core/usb_bus.h), with the faults a real cable and
// kernel show: pulling and re-plugging the cable, a read error, an open refused for lack of
// permission, a short write.
#include <QSocketNotifier>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sim/core/device.h"
#include "sim/core/usb_bus.h"
#include "sim/core/usb_reports.h"

namespace qv::sim {

class UsbSocket {
 public:
  using NowFn = std::function<std::int64_t()>;
  using LogFn = std::function<void(bool problem, const std::string& line)>;

  // afterReceive runs after each report handed to the device (the host schedules its answers).
  UsbSocket(Device& device, usbbus::Identity identity, NowFn now,
            std::function<void()> afterReceive, LogFn log);
  ~UsbSocket();
  UsbSocket(const UsbSocket&) = delete;
  UsbSocket& operator=(const UsbSocket&) = delete;

  // Listens at path (a socket left there by an earlier run is replaced; any other file is not).
  bool Plug(const std::string& path, std::string& error);
  void Unplug();
  bool Plugged() const { return listener_ >= 0; }
  const std::string& Path() const { return path_; }

  bool Owns(int link) const;
  // A reply frame of the device, sent as an input report on the link's connection.
  void Send(int link, const Bytes& reply);

  // The "usb ..." control commands (words after "usb"); false for an unknown one.
  bool Command(const std::vector<std::string>& words, std::vector<std::string>& out,
               std::string& error);

 private:
  struct Client {
    int fd = -1;
    bool opened = false;
    QSocketNotifier* notifier = nullptr;
  };

  void Accept();
  void Readable(int fd);
  void Drop(int fd);
  void Packet(Client& c, const Bytes& packet);
  bool SendPacket(int fd, const Bytes& packet);

  Device& device_;
  usbbus::Identity identity_;
  UsbReportShape shape_;
  NowFn now_;
  std::function<void()> afterReceive_;
  LogFn log_;
  std::string path_;
  int listener_ = -1;
  // The device's link while plugged in: the key lives in the device, not in an open file, so
  // every open of the device shares it, and every open one reads the input reports (as on hidraw).
  int link_ = 0;
  std::unique_ptr<QSocketNotifier> acceptor_;
  std::map<int, Client> clients_;  // by descriptor
  bool denyOpen_ = false;
  bool failEveryOpen_ = false;
  int shortWrite_ = -1;  // bytes the next write takes; -1: all
};

}  // namespace qv::sim
