#pragma once
// TCP client to the processor over a non-blocking QTcpSocket on the user-interface thread.
// Socket errors are swallowed: a dead connection shows only as IsActive() turning false.
#include <QTcpSocket>
#include <string>

#include "native/qobject_holder.h"
#include "platform/transport.h"

namespace qv {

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

 private:
  void Receive();

  QObjectHolder<QTcpSocket> socket_;
};

}  // namespace qv
