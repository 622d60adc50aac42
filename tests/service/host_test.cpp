// The whole service on sockets, with fake rooms: the API over HTTP, the web remote's files, late
// answers on closed connections, the events socket and its sign-in, and a reload of rooms.ini.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QWebSocket>
#include <algorithm>

#include "fake_room.h"
#include "http_client.h"
#include "service/service_host.h"
#include "window_texts.h"

namespace qv::service {
namespace {

using test::FakeFactory;
using test::HttpClient;
using test::WaitUntil;

// Fixture for a whole service on a free local port with two fake rooms, r1 and r2, and one
// operator token. The tests drive it from both ends: http_ or a WebSocket acts as the client,
// while factory_.made gives the devices the host is using. The members holding the host and client
// come last, so they are destroyed first; the host's log callback writes to log_, which has to
// outlive it.
class HostTest : public testing::Test {
 protected:
  void SetUp() override {
    // The rooms file and the token are on disk before the host is created. Port 0 lets the system
    // pick a free port, so host_->port() is of use only after Start, and the HTTP client is made
    // last.
    WriteRooms("[service]\nvenue=club\n[rooms]\nr1=tcp://127.0.0.1:1\nr2=tcp://127.0.0.1:2\n");
    TokenStore tokens(TokensFilePath(Dir()));
    token_ = tokens.Add("ops", Role::Operator);
    std::string why;
    ASSERT_TRUE(tokens.Save(why)) << why;
    host_ = std::make_unique<ServiceHost>(
        HostOptions{Dir(), ListenAddress{"127.0.0.1", 0}, {20, 80}}, factory_, texts_,
        [this](LogLevel, const std::string& line) { log_.push_back(line); });
    ASSERT_TRUE(host_->Start(why)) << why;
    http_ = std::make_unique<HttpClient>(host_->port());
  }
  std::string Dir() const { return dir_.path().toStdString(); }
  // Replaces the whole file, so a caller passes the complete configuration and not just a change
  // to it. The QFile closes when it leaves scope, which flushes the text before a following Start
  // or Reload reads it.
  void WriteRooms(const std::string& text) {
    QFile f(QString::fromStdString(RoomsFilePath(Dir())));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.data(), static_cast<qint64>(text.size()));
  }
  QUrl EventsUrl(const char* path = "/api/v1/events") const {
    return QUrl(QString("ws://127.0.0.1:%1%2").arg(host_->port()).arg(path));
  }

  QTemporaryDir dir_;
  FakeFactory factory_;
  roomd::WindowTexts texts_;
  std::vector<std::string> log_;
  std::string token_;
  std::unique_ptr<ServiceHost> host_;
  std::unique_ptr<HttpClient> http_;
};

TEST_F(HostTest, ServesTheApiAndTheWebRemote) {
  const auto rooms = http_->Call("GET", "/api/v1/rooms", {}, token_);
  ASSERT_TRUE(rooms);
  EXPECT_EQ(rooms->status, 200);
  EXPECT_EQ(QJsonDocument::fromJson(rooms->body)["venue"], "club");
  const auto refused = http_->Call("GET", "/api/v1/rooms");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 401);
  EXPECT_EQ(QJsonDocument::fromJson(refused->body)["error"], "unauthorized");

  // These pages are requested without a token, unlike the rooms list above. The type is compared
  // by its beginning because a Content-Type may go on with a charset.
  const std::pair<const char*, const char*> files[] = {
      {"/", "text/html"}, {"/app.js", "text/javascript"}, {"/style.css", "text/css"}};
  for (auto [path, type] : files) {
    SCOPED_TRACE(path);
    const auto page = http_->Call("GET", path);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_TRUE(page->contentType.startsWith(type)) << page->contentType.toStdString();
    EXPECT_FALSE(page->body.isEmpty());
  }
  // The second path spells ".." in percent-encoded form, aiming at the configuration file from the
  // web root; it has to end as an ordinary 404.
  for (const char* path : {"/nothing.html", "/%2e%2e/rooms.ini", "/web/index.html"}) {
    SCOPED_TRACE(path);
    const auto page = http_->Call("GET", path);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 404);
  }
  const auto openapi = http_->Call("GET", "/api/v1/openapi.json");
  ASSERT_TRUE(openapi);
  EXPECT_EQ(openapi->status, 200);

  // One byte over the limit is the smallest body that must be refused. The write count staying at
  // 0 shows that the refusal came before the device's WriteAll.
  const QByteArray big(static_cast<qsizetype>(MaxBodyBytes) + 1, 'x');
  const auto tooBig = http_->Call("PUT", "/api/v1/rooms/r1/backup", big, token_);
  ASSERT_TRUE(tooBig);
  EXPECT_EQ(tooBig->status, 413);
  EXPECT_EQ(factory_.made[0]->writes, 0);
  // The token is never logged.
  for (const std::string& line : log_) EXPECT_EQ(line.find(token_), std::string::npos) << line;
}

TEST_F(HostTest, ALateAnswerForAClosedConnectionIsDropped) {
  // With holdAcks set, the fake room keeps the operation's callback, so the HTTP request stays
  // open until AckAll.
  factory_.made[0]->holdAcks = true;
  // HttpClient::Call would block here until the reply finished or timed out, so the request is
  // sent directly and left pending.
  QNetworkAccessManager manager;
  QNetworkRequest request(
      QUrl(QString("http://127.0.0.1:%1/api/v1/rooms/r1/volume/music").arg(host_->port())));
  request.setRawHeader("Authorization", QByteArray("Bearer ") + token_.c_str());
  QNetworkReply* reply = manager.sendCustomRequest(request, "PUT", R"({"position":10})");
  // The change must have reached the device before the abort; otherwise no late answer would exist
  // to be dropped.
  ASSERT_TRUE(WaitUntil([&] { return !factory_.made[0]->sent.empty(); }, 5000));
  reply->abort();
  reply->deleteLater();
  // Running the event loop lets the server see the closed connection before AckAll completes the
  // request. The normal call at the end then proves that the service still answers.
  test::RunFor(50);
  factory_.made[0]->AckAll();
  test::RunFor(50);
  const auto still = http_->Call("GET", "/api/v1/rooms", {}, token_);
  ASSERT_TRUE(still);
  EXPECT_EQ(still->status, 200);
}

TEST_F(HostTest, EventsReachSignedInClientsOnly) {
  QWebSocket staff;
  std::vector<QJsonObject> got;
  QObject::connect(&staff, &QWebSocket::textMessageReceived, [&](const QString& m) {
    got.push_back(QJsonDocument::fromJson(m.toUtf8()).object());
  });
  staff.open(EventsUrl());
  ASSERT_TRUE(WaitUntil([&] { return staff.state() == QAbstractSocket::ConnectedState; }, 5000));
  // Nothing before the sign-in.
  factory_.made[0]->Report(MakeCode(ChSystem, 21), 33);
  test::RunFor(100);
  EXPECT_TRUE(got.empty());
  // The first message signs the socket in. The earlier report of 33 is not replayed: got[0] is the
  // greeting, and the next value event is the 44 from r2.
  staff.sendTextMessage(QString::fromStdString(R"({"token":")" + token_ + R"("})"));
  ASSERT_TRUE(WaitUntil([&] { return !got.empty(); }, 5000));
  EXPECT_EQ(got[0]["type"], "hello");
  EXPECT_EQ(got[0]["rooms"].toArray().size(), 2);

  // A value the device reported by itself, and a state change.
  factory_.made[1]->Report(MakeCode(ChSystem, 21), 44);
  factory_.made[0]->SetState(RoomState::Offline);
  ASSERT_TRUE(WaitUntil([&] { return got.size() >= 3; }, 5000));
  EXPECT_EQ(got[1]["type"], "value");
  EXPECT_EQ(got[1]["room"], "r2");
  EXPECT_EQ(got[1]["param"].toObject()["word"], 44);
  EXPECT_EQ(got[2]["type"], "room");
  EXPECT_EQ(got[2]["room"].toObject()["state"], "offline");

  // A change made through the API reaches the socket once acknowledged.
  ASSERT_TRUE(http_->Call("PUT", "/api/v1/rooms/r2/volume/mic", R"({"position":12})", token_));
  // The room taken off-line above reconnects meanwhile, so its "room" event may come before or
  // after the change's value event; the value event is the one that matters, and it comes once.
  const auto changed = [&] {
    // Skips the three events checked above, which the wait for three messages guarantees are
    // there. Code 22 of ChSystem is what the API calls the mic volume.
    return std::count_if(got.begin() + 3, got.end(), [](const QJsonObject& e) {
      return e["type"] == "value" && e["param"].toObject()["code"] == MakeCode(ChSystem, 22);
    });
  };
  ASSERT_TRUE(WaitUntil([&] { return changed() > 0; }, 5000));
  // The extra time gives a duplicate event the chance to arrive before the count is checked.
  test::RunFor(50);
  EXPECT_EQ(changed(), 1);

  // A wrong token, and a wrong path, are closed.
  for (const char* path : {"/api/v1/events", "/api/v1/other"}) {
    SCOPED_TRACE(path);
    QWebSocket stranger;
    bool closed = false;
    QObject::connect(&stranger, &QWebSocket::disconnected, [&] { closed = true; });
    stranger.open(EventsUrl(path));
    // A refused path may be closed before the connected state is ever seen here, so either outcome
    // ends this wait. The close itself is checked after the token is sent.
    ASSERT_TRUE(WaitUntil(
        [&] { return closed || stranger.state() == QAbstractSocket::ConnectedState; }, 5000));
    stranger.sendTextMessage(R"({"token":"qvt_0000"})");
    EXPECT_TRUE(WaitUntil([&] { return closed; }, 5000));
  }
}

TEST_F(HostTest, AReloadAddsAndRemovesRoomsAndKeepsTheOthers) {
  ASSERT_EQ(factory_.made.size(), 2U);
  // The reference is used after the reload, which is valid only because r1 stays configured with
  // the same address. One connect and no goodbye show that its device was kept and not made anew.
  test::FakeRoom& r1 = *factory_.made[0];
  WriteRooms("[rooms]\nr1=tcp://127.0.0.1:1\nr3=tcp://127.0.0.1:3\n");
  host_->Reload();
  const auto rooms = http_->Call("GET", "/api/v1/rooms", {}, token_);
  ASSERT_TRUE(rooms);
  QStringList names;
  for (const QJsonValue v : QJsonDocument::fromJson(rooms->body)["rooms"].toArray())
    names << v.toObject()["name"].toString();
  EXPECT_EQ(names, QStringList({"r1", "r3"}));
  EXPECT_EQ(r1.connects, 1);
  EXPECT_EQ(r1.goodbyes, 0);

  // A file that cannot be read leaves the rooms as they are.
  QFile::remove(QString::fromStdString(RoomsFilePath(Dir())));
  // A folder under the file's name makes opening it as a file fail. The count of 2 is then r1 and
  // r3, left from the first reload.
  QDir().mkdir(QString::fromStdString(RoomsFilePath(Dir())));
  host_->Reload();
  EXPECT_EQ(host_->venue().Rooms().size(), 2U);
}

}  // namespace
}  // namespace qv::service
