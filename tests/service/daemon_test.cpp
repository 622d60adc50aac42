// quelvoxd against simulated processors: tokens from its command line, every room online, a
// change answered once the processor holds it, a value from the processor's own panel on the
// events socket, a slot stored and a password changed, a room that drops, a reload that leaves
// the other rooms' links alone, and SIGTERM's goodbye.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWebSocket>
#include <memory>
#include <set>

#include "daemon_process.h"
#include "e2e/sim_process.h"
#include "http_client.h"

namespace qv::service {
namespace {

using e2e::SimProcess;
using test::DaemonProcess;
using test::HttpClient;
using test::WaitUntil;

// Runs the real daemon as a child process against simulator processes and looks at it from
// outside: through HTTP, the events socket, its log and exit status, and the simulators' own words
// and logs. A test starts its simulators first, because their ports go into rooms.ini, then makes
// a token from the command line, starts the daemon and waits until the rooms are online. One
// temporary folder holds the configuration and the simulator logs. The time limits, this one
// included, are upper bounds for polling and not fixed delays.
constexpr int OnlineMs = 40000;

class DaemonTest : public testing::Test {
 protected:
  std::string Dir() const { return dir_.path().toStdString(); }
  std::string LogPath(const std::string& name) const {
    return dir_.filePath(QString::fromStdString(name + ".log")).toStdString();
  }
  // Port 0 lets the system choose a free port, so tests can run side by side; Room() later asks
  // the simulator which one it got. The name also picks the log file that SimLinks() reads.
  std::unique_ptr<SimProcess> Sim(const std::string& name, int port = 0) {
    return std::make_unique<SimProcess>(
        QV_SIM_PROGRAM, std::vector<std::string>{"--tcp", "127.0.0.1:" + std::to_string(port),
                                                 "--busy-ms", "200", "--log", LogPath(name)});
  }
  // Replaces the whole file, which the reload tests need when the new text is shorter. The file is
  // closed on return, so its content is on disk before the daemon is started or signalled.
  void WriteRooms(const std::string& text) {
    QFile f(dir_.filePath("rooms.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.data(), static_cast<qint64>(text.size()));
  }
  static std::string Room(const std::string& name, const SimProcess& sim) {
    return name + "=tcp://127.0.0.1:" + std::to_string(sim.TcpPort()) + "\n";
  }
  // Runs the daemon program once for its token command, which prints the new token on standard
  // output. The line end is trimmed off, as the token goes into requests as it is. An empty string
  // comes back if the command did not finish.
  std::string MakeToken(DaemonProcess& d) {
    int status = -1;
    const auto out = d.RunCommand({"token", "add", "ops", "--role", "operator"}, &status);
    EXPECT_EQ(status, 0);
    return out ? QString::fromStdString(*out).trimmed().toStdString() : std::string();
  }
  // The rooms' states by name.
  std::map<std::string, std::string> States(HttpClient& http, const std::string& token) {
    std::map<std::string, std::string> out;
    const auto r = http.Call("GET", "/api/v1/rooms", {}, token);
    // A failed call gives an empty map, so pollers can simply try again. Waiting conditions must
    // therefore not take an empty map for success.
    if (!r || r->status != 200) return out;
    for (const QJsonValue v : QJsonDocument::fromJson(r->body)["rooms"].toArray())
      out[v["name"].toString().toStdString()] = v["state"].toString().toStdString();
    return out;
  }
  bool AllIn(HttpClient& http, const std::string& token, const std::string& state, int ms) {
    return WaitUntil(
        [&] {
          const auto s = States(http, token);
          // Without this line the loop below would have nothing to object to, and a service that
          // does not answer yet would count as ready.
          if (s.empty()) return false;
          for (const auto& [name, st] : s)
            if (st != state) return false;
          return true;
        },
        ms);
  }
  // Asks the simulator itself, so a result does not depend on what the service believes. The
  // answer must have two lines; the word is whatever follows the last space of the first one. In
  // other cases nothing is returned, which fails a comparison with a number.
  static std::optional<int> SimWord(SimProcess& sim, int ch, int idx) {
    const auto answer = sim.Control({"get " + std::to_string(ch) + " " + std::to_string(idx)});
    if (!answer || answer->size() != 2) return std::nullopt;
    return std::stoi((*answer)[0].substr((*answer)[0].rfind(' ') + 1));
  }
  // The link numbers the simulator's log names: one per connection it had.
  std::set<std::string> SimLinks(const std::string& name) const {
    QFile f(QString::fromStdString(LogPath(name)));
    std::set<std::string> ids;
    if (!f.open(QIODevice::ReadOnly)) return ids;
    // A log line with " L1 rx" gives the id 1. Many lines share an id and the set folds them
    // together, so its size is the number of connections, and a reconnect would raise it.
    const QRegularExpression re(" L(\\d+) (rx|tx|bye)");
    for (const QByteArray& line : f.readAll().split('\n')) {
      const auto m = re.match(QString::fromUtf8(line));
      if (m.hasMatch()) ids.insert(m.captured(1).toStdString());
    }
    return ids;
  }

  QTemporaryDir dir_;
};

// Follows values in both directions: HTTP requests down to the simulators' words, then a change
// made on a simulator up to a socket client.
TEST_F(DaemonTest, ChangesReachTheProcessorsAndThePanelsValuesReachTheSocket) {
  auto a = Sim("a");
  auto b = Sim("b");
  ASSERT_TRUE(a->Started() && b->Started());
  WriteRooms("[rooms]\n" + Room("r101", *a) + Room("r102", *b) + "[groups]\nparty=r101,r102\n");
  DaemonProcess d(Dir());
  const std::string token = MakeToken(d);
  // The length is that of the printed token with the line end gone.
  ASSERT_EQ(token.size(), 68U);
  const auto list = d.RunCommand({"token", "list"});
  ASSERT_TRUE(list);
  // The list shows name and role, separated by a tab, and does not repeat the token.
  EXPECT_EQ(*list, "ops\toperator\n");
  ASSERT_TRUE(d.Start()) << d.log();
  HttpClient http(d.port());
  ASSERT_TRUE(AllIn(http, token, "online", OnlineMs)) << d.log();

  const auto r = http.Call("PUT", "/api/v1/rooms/r101/params/3/36", R"({"text":"+6dB"})", token);
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200) << r->body.toStdString();
  // Answered on the acknowledgement: the processor already holds the word.
  EXPECT_EQ(SimWord(*a, 3, 36), 180);
  EXPECT_EQ(QJsonDocument::fromJson(r->body)["text"], "6.0dB");

  const auto g =
      http.Call("PUT", "/api/v1/groups/party/volume/master", R"({"position":42})", token);
  ASSERT_TRUE(g);
  EXPECT_EQ(QJsonDocument::fromJson(g->body)["ok"], true) << g->body.toStdString();
  // Both simulators are asked, because ok in the answer is just the service's own view of the
  // group.
  EXPECT_EQ(SimWord(*a, 0, 24), 42);
  EXPECT_EQ(SimWord(*b, 0, 24), 42);

  QWebSocket events;
  std::vector<QJsonObject> got;
  QObject::connect(&events, &QWebSocket::textMessageReceived, [&](const QString& m) {
    got.push_back(QJsonDocument::fromJson(m.toUtf8()).object());
  });
  events.open(QUrl(QString("ws://127.0.0.1:%1/api/v1/events").arg(d.port())));
  ASSERT_TRUE(WaitUntil([&] { return events.state() == QAbstractSocket::ConnectedState; }, 5000));
  // The socket is opened without a token and authenticates with its first message, which can be
  // sent once it is connected.
  events.sendTextMessage(QString::fromStdString(R"({"token":")" + token + R"("})"));
  // Waits for the first message from the service before the panel is touched; otherwise the push
  // could happen before this client is listening.
  ASSERT_TRUE(WaitUntil([&] { return !got.empty(); }, 5000));
  // The music volume turned on room r102's own panel.
  ASSERT_TRUE(b->Command("set 0 21 77"));
  ASSERT_TRUE(b->Command("push 21"));
  // Searches all messages so far instead of the last one, since events for other changes may
  // arrive in between. Code 21 is index 21 of the system channel, the one set above.
  const auto pushed = [&] {
    for (const QJsonObject& e : got)
      if (e["type"] == "value" && e["room"] == "r102" && e["param"]["code"] == 21 &&
          e["param"]["word"] == 77)
        return true;
    return false;
  };
  EXPECT_TRUE(WaitUntil(pushed, 5000));
  const auto states = States(http, token);
  EXPECT_EQ(states.at("r102"), "online");

  for (const char* line : {"<5>room r101: online", "<5>room r102: online", "<5>listening on"})
    EXPECT_NE(d.log().find(line), std::string::npos) << line << "\n" << d.log();
  // The token went through requests and the socket by now, and none of this may have written it to
  // the log.
  EXPECT_EQ(d.log().find(token), std::string::npos);
}

// A slot stored under its name and the password reach the processor through the service's
// operations. The same operations, recall and factory restore with them, run on the room device
// in-process (link_room_device_test.cpp).
TEST_F(DaemonTest, SlotAndPasswordOperationsReachTheProcessor) {
  auto a = Sim("a");
  ASSERT_TRUE(a->Started());
  WriteRooms("[rooms]\n" + Room("r101", *a));
  DaemonProcess d(Dir());
  int status = -1;
  // Storing a slot and changing the password need the admin role, so the operator token of
  // MakeToken() would be refused.
  const auto made = d.RunCommand({"token", "add", "boss", "--role", "admin"}, &status);
  ASSERT_EQ(status, 0);
  const std::string token = QString::fromStdString(made.value_or("")).trimmed().toStdString();
  ASSERT_TRUE(d.Start()) << d.log();
  HttpClient http(d.port());
  ASSERT_TRUE(AllIn(http, token, "online", OnlineMs)) << d.log();
  // Returns a string instead of a bool, so that a failed comparison prints the status and the body
  // that came back.
  auto ok = [&](const char* method, const std::string& path, const std::string& body) {
    const auto r = http.Call(method, path, QByteArray::fromStdString(body), token);
    if (!r) return std::string("no answer");
    if (r->status != 200 || QJsonDocument::fromJson(r->body)["ok"] != true)
      return std::to_string(r->status) + " " + r->body.toStdString();
    return std::string("ok");
  };
  EXPECT_EQ(ok("POST", "/api/v1/rooms/r101/store", R"({"slot":3,"name":"Club"})"), "ok");
  const auto room = http.Call("GET", "/api/v1/rooms/r101", {}, token);
  ASSERT_TRUE(room);
  // Slot 3 of the request is element 2 of the JSON array. The name is read through the service,
  // which must have updated its own picture after storing.
  EXPECT_EQ(QJsonDocument::fromJson(room->body)["slots"][2], "Club") << room->body.toStdString();
  EXPECT_EQ(States(http, token).at("r101"), "online");

  EXPECT_EQ(ok("PUT", "/api/v1/rooms/r101/password", R"({"password":"246810"})"), "ok");
  // The six digits are split over two words: the first four, 2468, at index 35 and the last two,
  // 10, at index 36.
  EXPECT_EQ(SimWord(*a, 0, 35), 2468);
  EXPECT_EQ(SimWord(*a, 0, 36), 10);
  // Changing the password must not cost the room its link, so it is still online afterwards.
  EXPECT_EQ(States(http, token).at("r101"), "online");
}

// A processor killed outright (the system closes its socket) takes its room off-line and no
// other; a reload adds and removes rooms and leaves the others' links alone. A room coming back
// on its next connect runs on the room device in-process (link_room_device_test.cpp), the
// growing pause between connects in venue_test.cpp.
TEST_F(DaemonTest, ARoomThatDropsGoesOffLineAloneAndAReloadLeavesTheOtherRoomsAlone) {
  auto a = Sim("a");
  auto b = Sim("b");
  ASSERT_TRUE(a->Started() && b->Started());
  WriteRooms("[rooms]\n" + Room("r1", *a) + Room("r2", *b));
  DaemonProcess d(Dir());
  const std::string token = MakeToken(d);
  ASSERT_TRUE(d.Start()) << d.log();
  HttpClient http(d.port());
  ASSERT_TRUE(AllIn(http, token, "online", OnlineMs)) << d.log();

  a->Kill();
  // If a call fails, the lookup on the empty map gives an empty string, which is not "offline", so
  // the wait goes on.
  ASSERT_TRUE(WaitUntil([&] { return States(http, token)["r1"] == "offline"; }, 10000)) << d.log();
  EXPECT_EQ(States(http, token)["r2"], "online");

  auto c = Sim("c");
  ASSERT_TRUE(c->Started());
  // The line for r1 is the same as before even though its simulator is gone; what the reload adds
  // is r3.
  WriteRooms("[rooms]\n" + Room("r1", *a) + Room("r2", *b) + Room("r3", *c));
  d.Signal(SIGHUP);
  // r3 coming online proves that the reload was carried out. Without this wait, the checks on r2
  // could pass before anything had happened.
  ASSERT_TRUE(WaitUntil([&] { return States(http, token)["r3"] == "online"; }, OnlineMs))
      << d.log();
  EXPECT_EQ(States(http, token)["r2"], "online");
  EXPECT_EQ(SimLinks("b").size(), 1U);  // r2 kept its one connection

  WriteRooms("[rooms]\n" + Room("r2", *b));
  d.Signal(SIGHUP);
  // Waits for exactly one room, so a failed call with its empty map does not pass for the removal
  // of r1 and r3.
  ASSERT_TRUE(WaitUntil([&] { return States(http, token).size() == 1; }, 10000));
  // Still one link after two reloads: r2 was neither dropped nor connected again, which its online
  // state alone could not show.
  EXPECT_EQ(SimLinks("b").size(), 1U);
}

// Checks the end from both sides, the daemon's exit status and a goodbye in the log of each
// simulator.
TEST_F(DaemonTest, SigtermSaysGoodbyeToEveryRoomAndEndsWithZero) {
  auto a = Sim("a");
  auto b = Sim("b");
  ASSERT_TRUE(a->Started() && b->Started());
  WriteRooms("[rooms]\n" + Room("r1", *a) + Room("r2", *b));
  DaemonProcess d(Dir());
  const std::string token = MakeToken(d);
  ASSERT_TRUE(d.Start()) << d.log();
  HttpClient http(d.port());
  ASSERT_TRUE(AllIn(http, token, "online", OnlineMs)) << d.log();
  d.Signal(SIGTERM);
  // WaitForEnd() gives nothing if the daemon is still running and -1 if it crashed, so 0 stands
  // for an orderly end in time.
  EXPECT_EQ(d.WaitForEnd(10000), 0);
  for (const char* sim : {"a", "b"}) {
    QFile f(QString::fromStdString(LogPath(sim)));
    ASSERT_TRUE(WaitUntil(
        [&] {
          // Closing and opening again reads the log from the start at each try. The polling is
          // needed because the simulator may write its line after the daemon has ended.
          f.close();
          return f.open(QIODevice::ReadOnly) && f.readAll().contains(" bye");
        },
        5000))
        << sim;
  }
}

// Status 2 stands for a command line that is wrong in itself, such as a missing or unknown role.
// Status 1 is for a well-formed command that could not be done, like removing a name that has no
// token.
TEST_F(DaemonTest, CommandLineMistakesAreRefused) {
  DaemonProcess d(Dir());
  struct Case {
    QStringList args;
    int status;
  };
  const Case cases[] = {
      {{"token", "add", "ops"}, 2},
      {{"token", "add", "ops", "--role", "root"}, 2},
      {{"token", "add", "bad name", "--role", "viewer"}, 2},
      {{"token", "remove", "nobody"}, 1},
      {{"token"}, 2},
      {{"--listen", "nowhere"}, 2},
      {{"serve"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    int status = -1;
    // Fails if the command does not end by itself within the time limit, so a wrong argument that
    // started the service anyway would be noticed here.
    ASSERT_TRUE(d.RunCommand(c.args, &status));
    EXPECT_EQ(status, c.status);
  }
  int status = -1;
  const auto version = d.RunCommand({"--version"}, &status);
  ASSERT_TRUE(version);
  // Searching at position 0 alone makes this a test for the beginning of the line; the version
  // after it is left open.
  EXPECT_EQ(version->rfind("quelvoxd ", 0), 0U) << *version;
  ASSERT_TRUE(d.RunCommand({"token", "add", "desk", "--role", "viewer"}, &status));
  ASSERT_TRUE(d.RunCommand({"token", "remove", "desk"}, &status));
  EXPECT_EQ(status, 0);
  // The list prints nothing once desk is removed, which also shows that the refused add commands
  // above left no token behind.
  EXPECT_EQ(d.RunCommand({"token", "list"}), std::string());
}

}  // namespace
}  // namespace qv::service
