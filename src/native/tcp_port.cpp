#include "native/tcp_port.h"

#include <QByteArray>
#include <QString>

namespace qv {

QtTcpPort::QtTcpPort() : socket_(new QTcpSocket) {
  // Bytes are taken from the system a chunk at a time: a peer that floods the socket makes the
  // system hold back its data (TCP flow control) instead of filling the program's memory, and the
  // event loop turns between chunks, so timers and quit signals keep running.
  socket_->setReadBufferSize(ReadChunkBytes);
  QObject::connect(socket_.get(), &QTcpSocket::readyRead, [this] { Receive(); });
  QObject::connect(socket_.get(), &QTcpSocket::connected, [this] { socket_.Notify(OnConnected); });
  // The link ignores errors (the socket just ends up unconnected); they are kept for LastFailure.
  QObject::connect(socket_.get(), &QTcpSocket::errorOccurred,
                   [this](QAbstractSocket::SocketError error) { Failed(error); });
}

QtTcpPort::~QtTcpPort() {
  QObject::disconnect(socket_.get(), nullptr, nullptr, nullptr);
  socket_->abort();
}

void QtTcpPort::Connect(const std::string& host, int port) {
  socket_->abort();
  failure_ = TcpFailure::None;
  failureText_.clear();
  if (host.empty() || port < 1 || port > 65535) return;
  socket_->connectToHost(QString::fromStdString(host), static_cast<quint16>(port));
}

void QtTcpPort::Close() { socket_->abort(); }

bool QtTcpPort::IsActive() const { return socket_->state() == QAbstractSocket::ConnectedState; }

void QtTcpPort::Write(const Bytes& data) {
  if (!IsActive() || data.empty()) return;
  socket_->write(reinterpret_cast<const char*>(data.data()), static_cast<qint64>(data.size()));
  // Hand the frame to the system now rather than on the next turn of the event loop: the frames
  // are tiny, and a goodbye written just before the program ends must not be lost.
  socket_->flush();
}

void QtTcpPort::Failed(QAbstractSocket::SocketError error) {
  switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
      failure_ = TcpFailure::Refused;
      break;
    case QAbstractSocket::HostNotFoundError:
      failure_ = TcpFailure::HostNotFound;
      break;
    case QAbstractSocket::SocketTimeoutError:
    case QAbstractSocket::NetworkError:
      failure_ = TcpFailure::TimedOut;
      break;
    case QAbstractSocket::RemoteHostClosedError:
      failure_ = TcpFailure::Closed;
      break;
    default:
      failure_ = TcpFailure::Other;
      break;
  }
  failureText_ = socket_->errorString().toStdString();
}

void QtTcpPort::Receive() {
  const QByteArray chunk = socket_->readAll();
  if (chunk.isEmpty()) return;
  socket_.Notify(OnBytes, Bytes(chunk.begin(), chunk.end()));
}

}  // namespace qv
