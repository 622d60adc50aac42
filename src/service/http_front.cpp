/*
 * Carries requests from Qt's HTTP server to the API and writes the answers onto the socket itself.
 * handleRequest sorts a request three ways: a WebSocket upgrade is left to the server and reaches
 * the event hub through the constructor's signal, a path under /api/ goes to Api::Handle, and the
 * rest is looked up among the built-in web files. An API answer may come after handleRequest has
 * returned, so its callback checks that the connection still exists. Both kinds of answer go out
 * through Write.
 */
#include "service/http_front.h"

#include <QFile>
#include <QHttpServerRequest>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

namespace qv::service {
namespace {

// These words are compared as plain text with the methods of the route table, so they must be
// spelled the same way. "OTHER" equals none of them.
const char* MethodName(QHttpServerRequest::Method m) {
  switch (m) {
    case QHttpServerRequest::Method::Get:
      return "GET";
    case QHttpServerRequest::Method::Put:
      return "PUT";
    case QHttpServerRequest::Method::Post:
      return "POST";
    case QHttpServerRequest::Method::Delete:
      return "DELETE";
    case QHttpServerRequest::Method::Head:
      return "HEAD";
    case QHttpServerRequest::Method::Options:
      return "OPTIONS";
    case QHttpServerRequest::Method::Patch:
      return "PATCH";
    default:
      return "OTHER";
  }
}

// Write sends "nosniff", so browsers rely on this type and refuse a script or style sheet served
// under a wrong one. A new kind of web file needs its own suffix here.
QByteArray ContentTypeOf(const std::string& path) {
  if (path.ends_with(".html")) return "text/html; charset=utf-8";
  if (path.ends_with(".js")) return "text/javascript; charset=utf-8";
  if (path.ends_with(".css")) return "text/css; charset=utf-8";
  if (path.ends_with(".svg")) return "image/svg+xml";
  if (path.ends_with(".json")) return "application/json";
  return "application/octet-stream";
}

// Builds the whole response by hand. Content-Length is the body's size in bytes, which is how the
// client finds the end of the answer on a connection that stays open.
void Write(QTcpSocket* socket, const ApiResponse& r, bool close) {
  QByteArray head =
      "HTTP/1.1 " + QByteArray::number(r.status) + " " + StatusText(r.status) + "\r\n";
  head += "Content-Type: " + r.contentType + "\r\n";
  head += "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n";
  head += "Cache-Control: no-store\r\n";
  head += "X-Content-Type-Options: nosniff\r\n";
  head += "Referrer-Policy: no-referrer\r\n";
  head +=
      "Content-Security-Policy: default-src 'self'; connect-src 'self' ws: wss:; "
      "frame-ancestors 'none'\r\n";
  for (const auto& [k, v] : r.headers) head += k + ": " + v + "\r\n";
  if (close) head += "Connection: close\r\n";
  head += "\r\n";
  socket->write(head);
  socket->write(r.body);
  // Qt sends what is still buffered before it closes, so the body written just above is not cut
  // off.
  if (close) socket->disconnectFromHost();
}

}  // namespace

// A status without a case still gets a well-formed status line, with "Status" as its phrase.
const char* StatusText(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 409:
      return "Conflict";
    case 413:
      return "Content Too Large";
    case 422:
      return "Unprocessable Content";
    case 426:
      return "Upgrade Required";
    case 500:
      return "Internal Server Error";
    case 502:
      return "Bad Gateway";
    case 504:
      return "Gateway Timeout";
    default:
      return "Status";
  }
}

HttpFront::HttpFront(Api& api, EventHub& events, LogSink log)
    : api_(api), events_(events), log_(std::move(log)) {
  // One signal can stand for several waiting connections, so the queue is emptied each time.
  QObject::connect(this, &QAbstractHttpServer::newWebSocketConnection, this, [this] {
    while (hasPendingWebSocketConnections()) events_.Accept(nextPendingWebSocketConnection());
  });
}

// The host is parsed as an address and never looked up by name; "localhost" is the one name taken,
// and it means the IPv4 loopback.
int HttpFront::Listen(const std::string& host, int port, std::string& why) {
  QHostAddress address;
  if (host == "localhost") {
    address = QHostAddress::LocalHost;
  } else if (!address.setAddress(QString::fromStdString(host))) {
    why = "\"" + host + "\" is no IP address";
    return 0;
  }
  auto* server = new QTcpServer(this);
  if (!server->listen(address, static_cast<quint16>(port))) {
    why = server->errorString().toStdString();
    delete server;
    return 0;
  }
  bind(server);
  // The port is read back from the server, since a request for port 0 is answered with one the
  // system picked.
  return server->serverPort();
}

// Both files are read and parsed before sslSetup is called, so a failure leaves the server's TLS
// settings as they were.
bool HttpFront::SetupTls(const std::string& certificateFile, const std::string& keyFile,
                         std::string& why) {
  QFile cert(QString::fromStdString(certificateFile));
  QFile key(QString::fromStdString(keyFile));
  if (!cert.open(QIODevice::ReadOnly)) {
    why = certificateFile + ": " + cert.errorString().toStdString();
    return false;
  }
  if (!key.open(QIODevice::ReadOnly)) {
    why = keyFile + ": " + key.errorString().toStdString();
    return false;
  }
  const QList<QSslCertificate> chain = QSslCertificate::fromDevice(&cert, QSsl::Pem);
  const QByteArray keyPem = key.readAll();
  // The key's algorithm has to be named when it is parsed, so RSA is tried first and then elliptic
  // curve. A null key after both means that neither fitted.
  QSslKey use(keyPem, QSsl::Rsa, QSsl::Pem);
  if (use.isNull()) use = QSslKey(keyPem, QSsl::Ec, QSsl::Pem);
  if (chain.isEmpty() || use.isNull()) {
    why = "the certificate or the key is no PEM file";
    return false;
  }
  sslSetup(chain.first(), use);
  return true;
}

// Looks the path up in the resources compiled into the program, under ":/web", with "/" standing
// for the index page. On false the response is unchanged and the caller answers 404.
bool HttpFront::ServeFile(const std::string& path, ApiResponse& response) const {
  std::string name = path == "/" ? std::string("/index.html") : path;
  if (name.find("..") != std::string::npos) return false;
  QFile file(QString::fromStdString(":/web" + name));
  if (!file.open(QIODevice::ReadOnly)) return false;
  response.contentType = ContentTypeOf(name);
  response.body = file.readAll();
  return true;
}

bool HttpFront::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
  // An upgrade is taken but left unanswered here: the server hands it to the events socket next.
  if (request.value("upgrade").toLower() == "websocket") return true;
  // The path is handed on decoded: "/api/v1/rooms/Hall%201" arrives with the room name "Hall 1".
  ApiRequest call;
  call.method = MethodName(request.method());
  call.path = request.url().path().toStdString();
  // If a name occurs twice in the query, the later value replaces the earlier one.
  for (const auto& [k, v] : QUrlQuery(request.url()).queryItems(QUrl::FullyDecoded))
    call.query[k.toStdString()] = v.toStdString();
  call.authorization = request.value("authorization").toStdString();
  call.body = request.body();
  const bool close = request.value("connection").toLower() == "close";

  if (!call.path.starts_with("/api/")) {
    ApiResponse r;
    if (call.method == std::string("GET") && ServeFile(call.path, r)) {
      Write(socket, r, close);
    } else {
      Write(socket, ErrorResponse(404, "not_found", "no such page"), close);
    }
    return true;
  }
  // Requests other than GET are logged before they are handled, so refused ones appear too, with
  // "nobody" when the token is unknown.
  if (call.method != std::string("GET") && log_) {
    const TokenEntry* who = api_.Authenticate(call.authorization);
    log_(LogLevel::Info, call.method + " " + call.path + " by " + (who ? who->name : "nobody"));
  }
  // Qt may delete the socket while the answer is pending; the QPointer then turns null and the
  // answer is discarded.
  QPointer<QTcpSocket> alive(socket);
  api_.Handle(call, [alive, close](ApiResponse r) {
    if (alive && alive->state() == QAbstractSocket::ConnectedState) Write(alive, r, close);
  });
  return true;
}

}  // namespace qv::service
