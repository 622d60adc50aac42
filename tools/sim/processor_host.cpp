/*
 * Joins one Device to its transports and to the Qt event loop. Incoming TCP, serial and USB bytes
 * reach the device under a link number, and what it sends comes back through OnSend to Send, which
 * picks the transport owning that link. After TCP, serial or USB input, and after each timer
 * firing, Schedule re-arms a single timer from the device's next due time.
 */
#include "processor_host.h"

#include <QHostAddress>

namespace qv::sim {

ProcessorHost::ProcessorHost(const DeviceConfig& config, NowFn now, LogFn log)
    : now_(std::move(now)), log_(std::move(log)), device_(config) {
  device_.OnSend = [this](int link, const Bytes& bytes) { Send(link, bytes); };
  device_.OnLog = [this](bool problem, const std::string& line) {
    if (log_) log_(problem, line);
  };
  // Single shot: each firing polls the device, and Schedule then sets the next wait, or none.
  due_.setSingleShot(true);
  due_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&due_, &QTimer::timeout, [this] {
    device_.Poll(now_());
    Schedule();
  });
}

ProcessorHost::~ProcessorHost() {
  usb_.reset();
  // The sockets lose their signal connections first; otherwise the disconnected handler could
  // erase from sockets_ and call the device during teardown. The server, as their Qt parent, then
  // deletes them.
  for (auto& [link, socket] : sockets_) socket->disconnect();
  sockets_.clear();
  server_.reset();
}

bool ProcessorHost::ListenTcp(int port, std::string& error) {
  server_ = std::make_unique<QTcpServer>();
  if (!server_->listen(QHostAddress(QHostAddress::LocalHost), static_cast<quint16>(port))) {
    error = "cannot listen on 127.0.0.1:" + std::to_string(port) + ": " +
            server_->errorString().toStdString();
    server_.reset();
    return false;
  }
  QObject::connect(server_.get(), &QTcpServer::newConnection, [this] { Accept(); });
  return true;
}

int ProcessorHost::TcpPort() const { return server_ ? server_->serverPort() : 0; }

void ProcessorHost::Accept() {
  while (QTcpSocket* socket = server_->nextPendingConnection()) {
    const int link = device_.OpenLink(LinkKind::Tcp);
    sockets_[link] = socket;
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    QObject::connect(socket, &QTcpSocket::readyRead, [this, socket, link] {
      const QByteArray data = socket->readAll();
      device_.Receive(link, Bytes(data.begin(), data.end()), now_());
      Schedule();
    });
    QObject::connect(socket, &QTcpSocket::disconnected, [this, socket, link] {
      device_.CloseLink(link);
      sockets_.erase(link);
      // Not a plain delete, since the socket is still emitting the signal that runs this handler.
      socket->deleteLater();
    });
    if (log_) log_(false, "L" + std::to_string(link) + " tcp connection");
  }
}

bool ProcessorHost::OpenPty(std::string& error) {
  auto pty = std::make_unique<PtyPort>();
  if (!pty->Open(error)) return false;
  pty_ = std::move(pty);
  ptyLink_ = device_.OpenLink(LinkKind::Serial);
  pty_->OnBytes = [this](const std::vector<std::uint8_t>& data) {
    device_.Receive(ptyLink_, data, now_());
    Schedule();
  };
  pty_->OnProblem = [this](const std::string& line) {
    if (log_) log_(true, line);
  };
  return true;
}

std::string ProcessorHost::PtyPath() const { return pty_ ? pty_->SlavePath() : std::string(); }

bool ProcessorHost::OpenUsb(const std::string& path, const usbbus::Identity& identity,
                            std::string& error) {
  auto usb = std::make_unique<UsbSocket>(
      device_, identity, now_, [this] { Schedule(); }, log_);
  if (!usb->Plug(path, error)) return false;
  usb_ = std::move(usb);
  return true;
}

void ProcessorHost::Send(int link, const Bytes& bytes) {
  if (usb_ && usb_->Owns(link)) {
    usb_->Send(link, bytes);
    return;
  }
  if (pty_ && link == ptyLink_) {
    pty_->Write(bytes);
    return;
  }
  auto it = sockets_.find(link);
  // Output for a link whose socket has already gone is dropped quietly.
  if (it == sockets_.end()) return;
  it->second->write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

void ProcessorHost::Schedule() {
  const auto due = device_.NextDue();
  if (!due) {
    due_.stop();
    return;
  }
  // QTimer counts milliseconds, so now_ must too: due 1500 at 1480 waits 20, while due 1470 gives
  // -10, which becomes 0 and fires on the next pass of the event loop.
  const std::int64_t wait = *due - now_();
  due_.start(static_cast<int>(wait < 0 ? 0 : wait));
}

}  // namespace qv::sim
