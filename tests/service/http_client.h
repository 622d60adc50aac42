/*
 * Turns Qt's asynchronous network requests into plain calls for the tests: each call sends one
 * request, runs the event loop until the reply finishes or the wait ends, and hands back a copy of
 * the result.
 */
#pragma once
// A small HTTP client for the tests: one call at a time, bounded by a wait that runs the event
// loop. Only ever 127.0.0.1.
#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <optional>
#include <string>

#include "wait.h"

namespace qv::service::test {

struct HttpAnswer {
  int status = 0;
  QByteArray body;
  QByteArray contentType;
};

class HttpClient {
 public:
  explicit HttpClient(int port) : port_(port) {}

  // Returns nothing only when the wait runs out. A connection that fails also finishes the reply,
  // and then gives an answer with status 0, as there is no HTTP status to read.
  std::optional<HttpAnswer> Call(const QByteArray& method, const std::string& path,
                                 const QByteArray& body = {}, const std::string& token = {},
                                 int waitMs = 10000) {
    QNetworkRequest request(
        QUrl(QString("http://127.0.0.1:%1").arg(port_) + QString::fromStdString(path)));
    if (!token.empty())
      request.setRawHeader("Authorization", QByteArray("Bearer ") + token.c_str());
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkReply* reply = manager_.sendCustomRequest(request, method, body);
    const bool done = WaitUntil([&] { return reply->isFinished(); }, waitMs);
    std::optional<HttpAnswer> answer;
    if (done) {
      answer = HttpAnswer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                          reply->readAll(), reply->rawHeader("Content-Type")};
    } else {
      reply->abort();
    }
    // The manager owns the reply; deleteLater frees it early, once the event loop runs again.
    reply->deleteLater();
    return answer;
  }

 private:
  int port_;
  QNetworkAccessManager manager_;
};

}  // namespace qv::service::test
