/*
 * Keeps the WebSocket clients and pushes the venue's changes to them. Accept takes a socket over
 * and signs it in by its header, or waits for a first message that SignIn reads; both ways end in
 * SendHello, a full snapshot that later events build on. Broadcast then sends each change to those
 * signed in. While the hub lives, clients leave the list through Drop alone, on a later turn of
 * the event loop, so neither a running loop nor a socket's own signal loses its client underneath
 * it.
 */
#include "service/event_hub.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkRequest>
#include <optional>

namespace qv::service {
namespace {

constexpr auto EventsPath = "/api/v1/events";
// The WebSocket standard leaves codes 4000 to 4999 to applications; these two echo HTTP 401 and
// 404.
constexpr quint16 CloseUnauthorized = 4401;
constexpr quint16 CloseNotFound = 4404;

QString Text(const QJsonObject& o) {
  return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

}  // namespace

// Signals are cut before the abort, which would otherwise report a disconnect to a hub that is
// being torn down.
EventHub::~EventHub() {
  for (auto& c : clients_) {
    c->signIn.stop();
    QObject::disconnect(c->socket.get(), nullptr, nullptr, nullptr);
    c->socket->abort();
  }
}

void EventHub::Accept(std::unique_ptr<QWebSocket> socket) {
  auto c = std::make_unique<Client>();
  c->socket = std::move(socket);
  Client* raw = c.get();
  clients_.push_back(std::move(c));
  QWebSocket* s = raw->socket.get();
  if (s->requestUrl().path() != EventsPath) {
    s->close(static_cast<QWebSocketProtocol::CloseCode>(CloseNotFound), "no such socket");
    // The disconnected signal is not connected yet on this path, so the removal is scheduled here.
    QTimer::singleShot(0, &context_, [this, raw] { Drop(raw); });
    return;
  }
  // Dropping at once would delete the socket while it is still emitting this signal. With context_
  // as receiver, a drop still waiting is cancelled when the hub goes.
  QObject::connect(s, &QWebSocket::disconnected, &context_,
                   [this, raw] { QTimer::singleShot(0, &context_, [this, raw] { Drop(raw); }); });
  QObject::connect(s, &QWebSocket::textMessageReceived, &context_,
                   [this, raw](const QString& m) { SignIn(*raw, m); });
  raw->signIn.setSingleShot(true);
  QObject::connect(&raw->signIn, &QTimer::timeout, &context_, [raw] {
    raw->socket->close(static_cast<QWebSocketProtocol::CloseCode>(CloseUnauthorized), "no sign-in");
  });
  const QByteArray header = s->request().rawHeader("Authorization");
  if (!header.isEmpty()) {
    // A wrong header closes the socket at once; there is no second chance by message.
    if (!api_.Authenticate(header.toStdString())) {
      s->close(static_cast<QWebSocketProtocol::CloseCode>(CloseUnauthorized), "bad token");
      return;
    }
    raw->signedIn = true;
    SendHello(*raw);
    return;
  }
  raw->signIn.start(SignInMs);
}

void EventHub::SignIn(Client& c, const QString& message) {
  if (c.signedIn) return;  // nothing else is read from a client
  // Text that is no JSON object yields an empty object, hence an empty token, and goes through the
  // same check.
  const QJsonObject o = QJsonDocument::fromJson(message.toUtf8()).object();
  const std::string token = o["token"].toString().toStdString();
  // Authenticate takes a whole Authorization header, so the bare token gets its scheme in front.
  if (!api_.Authenticate("Bearer " + token)) {
    c.socket->close(static_cast<QWebSocketProtocol::CloseCode>(CloseUnauthorized), "bad token");
    return;
  }
  // Left running, the timer would close a client that has signed in.
  c.signIn.stop();
  c.signedIn = true;
  c.lang = o["lang"].toString() == "zh" ? Lang::Chinese : Lang::English;
  SendHello(c);
}

void EventHub::SendHello(Client& c) {
  QJsonArray rooms;
  for (Room* r : venue_.Rooms()) rooms.append(api_.RoomJson(*r, c.lang));
  QJsonObject o;
  o["type"] = "hello";
  o["venue"] = QString::fromStdString(venue_.venueName());
  o["rooms"] = rooms;
  c.socket->sendTextMessage(Text(o));
}

void EventHub::Drop(Client* c) {
  std::erase_if(clients_, [c](const std::unique_ptr<Client>& k) { return k.get() == c; });
}

template <class Make>
void EventHub::Broadcast(Make make) {
  // One text per language, made when the first client needs it: ten English clients cost one JSON
  // build, and with nobody signed in nothing is built.
  std::optional<QString> texts[2];
  std::vector<Client*> slow;
  for (auto& c : clients_) {
    if (!c->signedIn || c->socket->state() != QAbstractSocket::ConnectedState) continue;
    std::optional<QString>& t = texts[c->lang == Lang::Chinese ? 1 : 0];
    if (!t) t = Text(make(c->lang));
    c->socket->sendTextMessage(*t);
    // bytesToWrite counts what the socket has not passed on yet, so it grows when a client reads
    // too slowly.
    if (c->socket->bytesToWrite() > MaxPendingBytes) slow.push_back(c.get());
  }
  for (Client* c : slow) c->socket->abort();
}

void EventHub::VenueRoomState(const Room& room) {
  Broadcast([&](Lang lang) {
    QJsonObject o;
    o["type"] = "room";
    o["room"] = api_.RoomJson(room, lang);
    return o;
  });
}

// The room's summary goes along because one parameter can change it too, such as "muted" or a
// volume.
void EventHub::VenueRoomValue(const Room& room, ParamCode code) {
  Broadcast([&](Lang lang) {
    QJsonObject o;
    o["type"] = "value";
    o["room"] = QString::fromStdString(room.name());
    o["param"] = api_.ParamJson(room, code, lang);
    o["summary"] = api_.RoomJson(room, lang);
    return o;
  });
}

void EventHub::VenueRoomsChanged() {
  Broadcast([&](Lang lang) {
    QJsonArray rooms;
    for (Room* r : venue_.Rooms()) rooms.append(api_.RoomJson(*r, lang));
    QJsonObject o;
    o["type"] = "rooms";
    o["rooms"] = rooms;
    return o;
  });
}

}  // namespace qv::service
