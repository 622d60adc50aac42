#pragma once
// The HTTP side of the service on Qt's HTTP server: each request becomes an ApiRequest, each
// answer is written to its connection when it is ready (a change waits for its device, so
// answers are written late, and only while the connection still exists). Paths outside /api/
// serve the web remote's files; the events path upgrades to a WebSocket.
#include <QAbstractHttpServer>
#include <QSslCertificate>
#include <QSslKey>
#include <string>

#include "service/api.h"
#include "service/event_hub.h"
#include "service/service_log.h"

namespace qv::service {

class HttpFront : public QAbstractHttpServer {
 public:
  HttpFront(Api& api, EventHub& events, LogSink log);

  // Listens on host:port (port 0: a free one); the port, or 0 on failure with why.
  int Listen(const std::string& host, int port, std::string& why);
  // TLS from PEM files; false with why when they cannot be read.
  bool SetupTls(const std::string& certificateFile, const std::string& keyFile, std::string& why);

 protected:
  bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
  void missingHandler(const QHttpServerRequest&, QTcpSocket*) override {}

 private:
  bool ServeFile(const std::string& path, ApiResponse& response) const;

  Api& api_;
  EventHub& events_;
  LogSink log_;
};

// The status line text of an HTTP status.
const char* StatusText(int status);

}  // namespace qv::service
