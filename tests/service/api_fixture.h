/*
 * Sets up the API with its tokens, fake rooms and texts, and lets tests call it without a network.
 * Call turns method, path, body and token into a request, hands it to the API and waits for the
 * answer, which may arrive later through a callback.
 */
#pragma once
// The API over a venue of fake rooms r1 and r2 (group "party"), with a token per role.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <optional>

#include "fake_room.h"
#include "service/api.h"
#include "service/service_host.h"
#include "wait.h"
#include "window_texts.h"

namespace qv::service::test {

class ApiFixture : public testing::Test {
 protected:
  ApiFixture()
      : tokens_(dir_.filePath("tokens.ini").toStdString()),
        venue_(factory_, nullptr, {20, 80}),
        api_(venue_, tokens_, texts_, OpenApiDocument()) {
    viewer = tokens_.Add("desk", Role::Viewer);
    operator_ = tokens_.Add("ops", Role::Operator);
    admin = tokens_.Add("boss", Role::Admin);
    // Apply creates the fake rooms through the factory, so the loop below has rooms to fill only
    // after this call.
    venue_.Apply(ParseServiceConfig("[rooms]\nr1=tcp://127.0.0.1:1\nr2=tcp://127.0.0.1:2\n"
                                    "[groups]\nparty=r1,r2\nempty=\n")
                     .config);
    // As downloaded from a device: the maximum volumes at the top.
    for (FakeRoom* room : factory_.made)
      for (int maximum : {16, 18, 20}) room->m.SetWord(MakeCode(ChSystem, maximum), 100);
  }

  FakeRoom& Room(int i) { return *factory_.made.at(static_cast<std::size_t>(i)); }

  // The answer, or nothing when none came within the wait.
  std::optional<ApiResponse> Call(const std::string& method, const std::string& path,
                                  const QByteArray& body, const std::string& token,
                                  int waitMs = 2000) {
    ApiRequest r;
    r.method = method;
    const auto q = path.find('?');
    // Takes one key=value pair, so "/x?from=3" becomes path "/x" with from set to "3".
    r.path = path.substr(0, q);
    if (q != std::string::npos) {
      const std::string query = path.substr(q + 1);
      const auto eq = query.find('=');
      r.query[query.substr(0, eq)] = query.substr(eq + 1);
    }
    if (!token.empty()) r.authorization = "Bearer " + token;
    r.body = body;
    // Shared with the callback, so an answer that comes after the wait has ended still writes to
    // live storage.
    auto answer = std::make_shared<std::optional<ApiResponse>>();
    api_.Handle(r, [answer](ApiResponse a) { *answer = std::move(a); });
    WaitUntil([&] { return answer->has_value(); }, waitMs);
    return *answer;
  }

  static QJsonObject Json(const ApiResponse& r) { return QJsonDocument::fromJson(r.body).object(); }

  std::string viewer;
  std::string operator_;
  std::string admin;

  // Members are built in this order: the token path needs the directory, the venue needs the
  // factory, and the API refers to all of them.
  QTemporaryDir dir_;
  TokenStore tokens_;
  FakeFactory factory_;
  Venue venue_;
  roomd::WindowTexts texts_;
  Api api_;
};

}  // namespace qv::service::test
