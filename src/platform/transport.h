#pragma once
// The three ways to reach the processor, as the link sees them. The native layer fills them with
// hidapi, a serial port and a TCP socket; tests fill them with scripted fakes. Every callback is
// delivered on the user-interface thread.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qv {

using Bytes = std::vector<std::uint8_t>;

// The most bytes a serial or TCP port hands on in one OnBytes call.
inline constexpr std::size_t ReadChunkBytes = 64 * 1024;

// One HID device seen during an enumeration.
struct HidDeviceInfo {
  std::uint16_t vendorId = 0;
  std::uint16_t productId = 0;
  std::string product;  // product name string
  std::string serial;   // serial number string, may be empty
  std::string path;     // opaque handle of the device for Open
};

// Why the last HidPort::Open failed.
enum class HidOpenFailure {
  None,              // it did not fail
  NoDevice,          // nothing (any more) at that path
  PermissionDenied,  // the device is there but this user may not open it
  Unusable,          // it opened but could not be used (no report descriptor, reads failing)
};

class HidPort {
 public:
  virtual ~HidPort() = default;
  // Every HID device currently attached (the link filters by vendor and product).
  virtual std::vector<HidDeviceInfo> Enumerate() = 0;
  // Makes the device with this path the current one (reads and writes); an empty path closes it.
  virtual bool Open(const std::string& path) = 0;
  // Why the last Open failed; None after one that succeeded.
  virtual HidOpenFailure LastOpenFailure() const { return HidOpenFailure::None; }
  virtual bool IsOpen() const = 0;
  // The device's output report length in bytes (including the report ID byte).
  virtual int OutputReportLength() const = 0;
  // Writes one report of OutputReportLength bytes (data is padded or cut to that length).
  // Returns false and fills error (system text and code) on failure. The link lists each write
  // (or its error) in the link window's history itself.
  virtual bool WriteReport(const Bytes& report, std::string& errorText, int& errorCode) = 0;

  // Input report of the current device: report ID followed by the data bytes.
  std::function<void(const Bytes& report)> OnReport;
  // Device set changed (also fired once when the layer starts); arrival and removal with the
  // device.
  std::function<void()> OnDeviceSetChanged;
  std::function<void(const HidDeviceInfo&)> OnArrival;
  std::function<void(const HidDeviceInfo&)> OnRemoval;
};

class SerialPort {
 public:
  virtual ~SerialPort() = default;
  // Opens the named port at the given rate, 8N1, DTR and RTS raised, no flow control.
  virtual bool Open(const std::string& name, int baud) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  virtual void SetBaud(int baud) = 0;
  // Returns false on a write error (callers decide whether to swallow it).
  virtual bool Write(const Bytes& data) = 0;
  // Bytes that arrived, in order, possibly split or joined arbitrarily.
  std::function<void(const Bytes& data)> OnBytes;
};

class TcpPort {
 public:
  virtual ~TcpPort() = default;
  // Drops any connection and starts a new non-blocking connect.
  virtual void Connect(const std::string& host, int port) = 0;
  virtual void Close() = 0;
  // True while the socket is connected.
  virtual bool IsActive() const = 0;
  virtual void Write(const Bytes& data) = 0;
  // Bytes that arrived, in order, possibly split or joined arbitrarily.
  std::function<void(const Bytes& data)> OnBytes;
  // The connect started by Connect has completed: the socket takes writes from now on.
  std::function<void()> OnConnected;
};

// Lookups on the machine the program runs on.
class SystemInfo {
 public:
  virtual ~SystemInfo() = default;
  // The machine's serial port names, in the order the system lists them.
  virtual std::vector<std::string> SerialPortNames() = 0;
  // The network adapters' hardware addresses, loopback excluded, 12 upper-case hex digits each,
  // joined by ";".
  virtual std::string GetAdapterAddresses() = 0;
};

}  // namespace qv
