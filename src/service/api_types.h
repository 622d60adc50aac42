#pragma once
// A call to the API and its answer, free of the HTTP server that carries them.
#include <QByteArray>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qv::service {

// The largest body the API reads: a preset file is about 40 KB.
inline constexpr qsizetype MaxBodyBytes = 1 << 20;

struct ApiRequest {
  std::string method;  // "GET", "PUT", ...
  std::string path;    // decoded, without the query
  std::map<std::string, std::string> query;
  std::string authorization;  // the Authorization header
  QByteArray body;
};

struct ApiResponse {
  int status = 200;
  QByteArray contentType = "application/json";
  QByteArray body;
  std::vector<std::pair<QByteArray, QByteArray>> headers;
};

// Called exactly once per request, possibly after the handler has returned.
using Respond = std::function<void(ApiResponse)>;

}  // namespace qv::service
