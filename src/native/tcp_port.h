#pragma once
// TCP client to the processor over a non-blocking QTcpSocket on the user-interface thread.
// Socket errors are swallowed by the link: a dead connection shows only as IsActive() turning
// false. A front-end that names a failure to its user asks LastFailure after the link gave up.
#include <QTcpSocket>
#include <string>

#include "native/qobject_holder.h"
#include "platform/transport.h"

namespace qv {

// Why the last connect attempt ended without a connection (or why the connection ended).
enum class TcpFailure {
  None,          // no failure since the last Connect
  Refused,       // nothing listens at that port
  HostNotFound,  // the host name does not resolve
  TimedOut,      // the system gave up waiting for the host
  Closed,        // the peer closed the connection
  Other,         // any other socket error (LastFailureText says which)
};

class QtTcpPort : public TcpPort {
 public:
  QtTcpPort();
  ~QtTcpPort() override;

  // A port outside 1..65535 or an empty host only drops the current connection.
  void Connect(const std::string& host, int port) override;
  void Close() override;
  bool IsActive() const override;
  // Sends nothing unless connected.
  void Write(const Bytes& data) override;

  TcpFailure LastFailure() const { return failure_; }
  const std::string& LastFailureText() const { return failureText_; }

 private:
  void Receive();
  void Failed(QAbstractSocket::SocketError error);

  QObjectHolder<QTcpSocket> socket_;
  TcpFailure failure_ = TcpFailure::None;
  std::string failureText_;
};

}  // namespace qv
