/*
 * Runs the TCP port against a real server on the loopback address, within one process. The fixture
 * starts the server, collects whatever the port delivers, and hands each test the server's end of
 * the connection, so both directions can be compared byte for byte. Socket work happens only while
 * events are processed, so the tests wait on conditions instead of checking right after a call.
 * The last test stands apart from the fixture because it destroys the port midway.
 */
#include "native/tcp_port.h"

#include <gtest/gtest.h>

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>
#include <vector>

#include "native/qt_wait.h"

namespace qv {
namespace {

using test::Settle;
using test::WaitFor;

// A loopback server on a free port that collects what its clients send.
class TcpPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Port 0 lets the system pick a free port, so parallel runs don't collide.
    ASSERT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
    port_.OnBytes = [this](const Bytes& chunk) {
      received_.insert(received_.end(), chunk.begin(), chunk.end());
      ++chunks_;
    };
  }

  // Connects the port and returns the server's side of the connection.
  QTcpSocket* ConnectPort() {
    port_.Connect("127.0.0.1", server_.serverPort());
    // The two ends learn of the connection separately, so both are awaited. A timeout gives
    // nullptr, which callers must check before using the peer.
    if (!WaitFor([&] { return server_.hasPendingConnections() && port_.IsActive(); })) {
      return nullptr;
    }
    // The server object owns this socket, so tests don't delete it.
    return server_.nextPendingConnection();
  }

  static Bytes ReadAll(QTcpSocket* peer, std::size_t count) {
    Bytes got;
    // The condition itself drains the socket on each poll, because the bytes may arrive in pieces.
    // On a timeout the partial data is returned and the caller's comparison fails.
    WaitFor([&] {
      const QByteArray data = peer->readAll();
      got.insert(got.end(), data.begin(), data.end());
      return got.size() >= count;
    });
    return got;
  }

  QTcpServer server_;
  QtTcpPort port_;
  Bytes received_;
  int chunks_ = 0;
};

TEST_F(TcpPortTest, WritesReachTheServerInOrder) {
  QTcpSocket* peer = ConnectPort();
  ASSERT_NE(peer, nullptr);
  const Bytes first = {0x05, 0x4B, 0x00, 0xFF};
  const Bytes second = {0x0D, 0x0A, 0x1A};
  port_.Write(first);
  port_.Write(second);
  Bytes expected = first;
  expected.insert(expected.end(), second.begin(), second.end());
  EXPECT_EQ(ReadAll(peer, expected.size()), expected);
}

TEST_F(TcpPortTest, EveryChunkFromTheServerIsDelivered) {
  QTcpSocket* peer = ConnectPort();
  ASSERT_NE(peer, nullptr);
  Bytes sent;
  for (int chunk = 0; chunk < 20; ++chunk) {
    QByteArray data;
    // Chunk n carries n + 1 bytes, 210 in all. Values reach 19 * 7 + 19 = 152, so bytes above 127
    // are covered too.
    for (int i = 0; i <= chunk; ++i) data.append(static_cast<char>(chunk * 7 + i));
    sent.insert(sent.end(), data.begin(), data.end());
    peer->write(data);
    peer->flush();
    if (chunk % 5 == 0) Settle(5);  // let some chunks arrive on their own
  }
  ASSERT_TRUE(WaitFor([&] { return received_.size() >= sent.size(); }));
  EXPECT_EQ(received_, sent);
  // TCP doesn't keep write boundaries, so the number of deliveries can't be predicted.
  EXPECT_GE(chunks_, 1);
}

TEST_F(TcpPortTest, ReconnectsAfterTheServerDropsTheConnection) {
  QTcpSocket* peer = ConnectPort();
  ASSERT_NE(peer, nullptr);
  peer->close();
  ASSERT_TRUE(WaitFor([&] { return !port_.IsActive(); }));
  port_.Write({0x01});  // not connected: nothing is sent, nothing breaks

  QTcpSocket* again = ConnectPort();
  ASSERT_NE(again, nullptr);
  port_.Write({0x42});
  // An exact match also shows that the 0x01 written while disconnected was not kept and sent
  // later.
  EXPECT_EQ(ReadAll(again, 1), Bytes{0x42});
}

TEST_F(TcpPortTest, ConnectDropsThePreviousConnection) {
  QTcpSocket* first = ConnectPort();
  ASSERT_NE(first, nullptr);
  QTcpSocket* second = ConnectPort();
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(WaitFor([&] { return first->state() != QAbstractSocket::ConnectedState; }));
  port_.Write({0x07});
  EXPECT_EQ(ReadAll(second, 1), Bytes{0x07});
}

TEST_F(TcpPortTest, UnusableTargetsLeaveThePortInactive) {
  QTcpSocket* peer = ConnectPort();
  ASSERT_NE(peer, nullptr);
  struct Case {
    const char* host;
    int port;
  };
  // Valid ports are 1 to 65535. Cut to 16 bits, -1 would become 65535 and pass as usable, so the
  // range has to be checked on the full int.
  const Case cases[] = {{"127.0.0.1", 0}, {"127.0.0.1", 65536}, {"127.0.0.1", -1}, {"", 5000}};
  for (const Case& c : cases) {
    port_.Connect(c.host, c.port);
    EXPECT_FALSE(port_.IsActive()) << c.host << ":" << c.port;
  }
  // Gives a connection attempt started by mistake time to show up.
  Settle(20);
  EXPECT_FALSE(port_.IsActive());
}

TEST_F(TcpPortTest, RefusedConnectionIsSwallowed) {
  // Read before closing, since a closed server reports port 0.
  const quint16 closedPort = server_.serverPort();
  server_.close();
  port_.Connect("127.0.0.1", closedPort);
  Settle(100);
  EXPECT_FALSE(port_.IsActive());
}

TEST(TcpPortLifetime, PortMayBeDestroyedFromItsReceiveCallback) {
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
  auto port = std::make_unique<QtTcpPort>();
  int calls = 0;
  port->OnBytes = [&](const Bytes&) {
    ++calls;
    // Destroys the port along with its OnBytes, so the count is raised first and nothing captured
    // is used afterwards.
    port.reset();
  };
  port->Connect("127.0.0.1", server.serverPort());
  ASSERT_TRUE(WaitFor([&] { return server.hasPendingConnections(); }));
  QTcpSocket* peer = server.nextPendingConnection();
  peer->write("\x05\x4B", 2);
  ASSERT_TRUE(WaitFor([&] { return port == nullptr; }));
  // Lets events still queued for the destroyed port run; the callback must not fire again.
  Settle(20);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace qv
