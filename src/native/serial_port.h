#pragma once
// The serial line to the processor over QSerialPort: 8 data bits, no parity, one stop bit, DTR and
// RTS raised, no flow control. Any of the System page's rates works, including the non-standard
// 14400 and 56000. Port names are system names ("ttyUSB0") or device paths ("/dev/pts/3").
#include <QSerialPort>
#include <array>
#include <string>

#include "native/qobject_holder.h"
#include "platform/transport.h"

namespace qv {

// The rates the System page offers.
inline constexpr std::array<int, 8> SerialRates = {4800,  9600,  14400, 19200,
                                                   38400, 56000, 57600, 115200};
inline constexpr int SerialDefaultRate = 57600;

// Why the last Open failed.
enum class SerialOpenFailure {
  None,              // it did not fail
  NoSuchPort,        // no device at that name
  PermissionDenied,  // the port is there but this user may not open it (or another holds it)
  Other,             // any other error (LastOpenFailureText says which)
};

class QtSerialPort : public SerialPort {
 public:
  QtSerialPort();
  ~QtSerialPort() override;

  // Closes any open port first. A line setting the port refuses (a pseudo-terminal has no
  // modem lines) does not fail the open; only failing to open the port does.
  bool Open(const std::string& name, int baud) override;
  void Close() override;
  bool IsOpen() const override;
  void SetBaud(int baud) override;
  bool Write(const Bytes& data) override;

  SerialOpenFailure LastOpenFailure() const { return openFailure_; }
  const std::string& LastOpenFailureText() const { return openFailureText_; }

 private:
  void Receive();
  void Failed(QSerialPort::SerialPortError error);

  QObjectHolder<QSerialPort> port_;
  SerialOpenFailure openFailure_ = SerialOpenFailure::None;
  std::string openFailureText_;
};

}  // namespace qv
