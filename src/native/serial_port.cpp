#include "native/serial_port.h"

#include <QByteArray>
#include <QString>

namespace qv {

QtSerialPort::QtSerialPort() : port_(new QSerialPort) {
  // A chunk at a time, so that a line delivering faster than the program can frame never fills
  // its memory and the event loop turns between chunks (timers and quit signals keep running).
  port_->setReadBufferSize(ReadChunkBytes);
  QObject::connect(port_.get(), &QSerialPort::readyRead, [this] { Receive(); });
  QObject::connect(port_.get(), &QSerialPort::errorOccurred,
                   [this](QSerialPort::SerialPortError error) { Failed(error); });
}

QtSerialPort::~QtSerialPort() {
  QObject::disconnect(port_.get(), nullptr, nullptr, nullptr);
  if (port_->isOpen()) port_->close();
}

bool QtSerialPort::Open(const std::string& name, int baud) {
  Close();
  openFailure_ = SerialOpenFailure::None;
  openFailureText_.clear();
  if (name.empty()) {
    openFailure_ = SerialOpenFailure::NoSuchPort;
    return false;
  }
  port_->setPortName(QString::fromStdString(name));
  if (!port_->open(QIODevice::ReadWrite)) {
    switch (port_->error()) {
      case QSerialPort::DeviceNotFoundError:
        openFailure_ = SerialOpenFailure::NoSuchPort;
        break;
      case QSerialPort::PermissionError:
        openFailure_ = SerialOpenFailure::PermissionDenied;
        break;
      default:
        openFailure_ = SerialOpenFailure::Other;
        break;
    }
    openFailureText_ = port_->errorString().toStdString();
    port_->clearError();
    return false;
  }
  // Each setting may be refused by the driver; the line still works with what it has.
  SetBaud(baud);
  port_->setDataBits(QSerialPort::Data8);
  port_->setParity(QSerialPort::NoParity);
  port_->setStopBits(QSerialPort::OneStop);
  port_->setFlowControl(QSerialPort::NoFlowControl);
  port_->setDataTerminalReady(true);
  port_->setRequestToSend(true);
  port_->clearError();
  return port_->isOpen();
}

void QtSerialPort::Close() {
  if (port_->isOpen()) port_->close();
  port_->clearError();
}

bool QtSerialPort::IsOpen() const { return port_->isOpen(); }

void QtSerialPort::SetBaud(int baud) {
  if (baud <= 0) return;
  port_->setBaudRate(baud);  // a rate outside the standard list is set as a custom rate
}

bool QtSerialPort::Write(const Bytes& data) {
  if (!port_->isOpen()) return false;
  if (data.empty()) return true;
  const auto size = static_cast<qint64>(data.size());
  return port_->write(reinterpret_cast<const char*>(data.data()), size) == size;
}

void QtSerialPort::Receive() {
  const QByteArray chunk = port_->readAll();
  if (chunk.isEmpty()) return;
  port_.Notify(OnBytes, Bytes(chunk.begin(), chunk.end()));
}

void QtSerialPort::Failed(QSerialPort::SerialPortError error) {
  // The device went away (adapter unplugged, the other end of a pseudo-terminal closed): the
  // port would report the failing read again on every turn of the event loop, so close it.
  if ((error == QSerialPort::ReadError || error == QSerialPort::ResourceError) && port_->isOpen()) {
    port_->close();
  }
}

}  // namespace qv
