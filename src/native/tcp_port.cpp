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
  // Errors are deliberately ignored: the socket just ends up unconnected.
}

QtTcpPort::~QtTcpPort() {
  QObject::disconnect(socket_.get(), nullptr, nullptr, nullptr);
  socket_->abort();
}

void QtTcpPort::Connect(const std::string& host, int port) {
  socket_->abort();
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

void QtTcpPort::Receive() {
  const QByteArray chunk = socket_->readAll();
  if (chunk.isEmpty()) return;
  socket_.Notify(OnBytes, Bytes(chunk.begin(), chunk.end()));
}

}  // namespace qv
