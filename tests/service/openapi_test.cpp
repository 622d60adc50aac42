// The published OpenAPI description names exactly the routes the service answers, each with the
// bearer token it needs and its error answers.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <set>

#include "service/api_routes.h"
#include "service/service_host.h"

namespace qv::service {
namespace {

// Parses the description from OpenApiDocument() and compares it with the table from ApiRoutes().
// Both are reduced to sets of path and lower-case method pairs that must be equal, so a missing
// entry fails as surely as a surplus one. While it collects the described pairs, it looks each up
// with MatchRoute to learn whether the route is open, which decides the security and error entries
// the operation must carry.
TEST(OpenApiTest, DescribesExactlyTheRoutesOfTheService) {
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(OpenApiDocument(), &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
  const QJsonObject root = doc.object();
  EXPECT_TRUE(root["openapi"].toString().startsWith("3."));
  const QJsonObject paths = root["paths"].toObject();

  std::set<std::pair<std::string, std::string>> routes;
  for (const Route& r : ApiRoutes()) {
    const std::string method =
        QString::fromUtf8(r.method.data(), r.method.size()).toLower().toStdString();
    routes.emplace(std::string(r.pattern), method);
  }
  std::set<std::pair<std::string, std::string>> described;
  for (auto p = paths.begin(); p != paths.end(); ++p) {
    const QJsonObject ops = p.value().toObject();
    for (auto op = ops.begin(); op != ops.end(); ++op) {
      // A path item may hold a parameters array beside its methods; taken for a method, it would
      // add a pair that no route has.
      if (op.key() == "parameters") continue;
      described.emplace(p.key().toStdString(), op.key().toStdString());
      const QJsonObject o = op.value().toObject();
      SCOPED_TRACE(p.key().toStdString() + " " + op.key().toStdString());
      EXPECT_FALSE(o["summary"].toString().isEmpty());
      EXPECT_TRUE(o["responses"].toObject().contains("200"));
      // The pattern itself serves as the request path, so a placeholder segment has to match as
      // ordinary text.
      const RouteMatch m = MatchRoute(op.key().toUpper().toStdString(), p.key().toStdString());
      ASSERT_NE(m.route, nullptr);
      // The open route says so; every other needs the bearer token and documents 401.
      if (m.route->open) {
        // toArray() is empty for an absent key too, so this check tells an explicit empty list
        // from none.
        EXPECT_TRUE(o.contains("security"));
        EXPECT_TRUE(o["security"].toArray().isEmpty());
      } else {
        EXPECT_TRUE(o["responses"].toObject().contains("401"));
      }
    }
  }
  EXPECT_EQ(described, routes);
  EXPECT_TRUE(root["components"].toObject()["securitySchemes"].toObject().contains("bearer"));
}

}  // namespace
}  // namespace qv::service
