#pragma once
// One simulated processor on the machine: its device core, the TCP server on 127.0.0.1 it
// answers on, an optional pseudo-terminal serial line, an optional USB side on a local socket,
// and the timer of its delayed answers.
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "pty_port.h"
#include "sim/core/device.h"
#include "sim/core/usb_bus.h"
#include "usb_socket.h"

namespace qv::sim {

class ProcessorHost {
 public:
  using NowFn = std::function<std::int64_t()>;
  using LogFn = std::function<void(bool problem, const std::string& line)>;

  ProcessorHost(const DeviceConfig& config, NowFn now, LogFn log);
  ~ProcessorHost();
  ProcessorHost(const ProcessorHost&) = delete;
  ProcessorHost& operator=(const ProcessorHost&) = delete;

  // Listens on 127.0.0.1:port (0 = a free port); the port actually bound is in TcpPort.
  bool ListenTcp(int port, std::string& error);
  int TcpPort() const;
  bool OpenPty(std::string& error);
  std::string PtyPath() const;
  // Plugs the USB side in at the local socket path, telling the stand-in identity.
  bool OpenUsb(const std::string& path, const usbbus::Identity& identity, std::string& error);
  UsbSocket* usb() { return usb_.get(); }

  Device& device() { return device_; }

 private:
  void Accept();
  void Send(int link, const Bytes& bytes);
  void Schedule();

  NowFn now_;
  LogFn log_;
  Device device_;
  std::map<int, QTcpSocket*> sockets_;
  int ptyLink_ = 0;
  QTimer due_;
  std::unique_ptr<PtyPort> pty_;
  std::unique_ptr<UsbSocket> usb_;
  std::unique_ptr<QTcpServer> server_;
};

}  // namespace qv::sim
