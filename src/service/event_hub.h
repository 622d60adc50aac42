#pragma once
// The events WebSocket: every state change and every value change of every room, as JSON, to
// each signed-in client. A client signs in with an "Authorization: Bearer" header on the
// upgrade, or, as a browser must, with {"token": "..."} as its first message; until then it gets
// nothing, and a client that does not sign in soon is closed. Optional "lang": "zh" or "en".
#include <QObject>
#include <QTimer>
#include <QWebSocket>
#include <memory>
#include <vector>

#include "service/api.h"
#include "service/venue.h"

namespace qv::service {

inline constexpr int SignInMs = 10000;
// A client this far behind is dropped rather than buffered without bound.
inline constexpr qint64 MaxPendingBytes = 4 << 20;

class EventHub : public VenueObserver {
 public:
  explicit EventHub(Api& api, Venue& venue) : api_(api), venue_(venue) {}
  ~EventHub() override;

  void Accept(std::unique_ptr<QWebSocket> socket);
  std::size_t ClientCount() const { return clients_.size(); }

  void VenueRoomState(const Room& room) override;
  void VenueRoomValue(const Room& room, ParamCode code) override;
  void VenueRoomsChanged() override;

 private:
  struct Client {
    std::unique_ptr<QWebSocket> socket;
    bool signedIn = false;
    Lang lang = Lang::English;
    QTimer signIn;
  };
  void SignIn(Client& c, const QString& message);
  void SendHello(Client& c);
  void Drop(Client* c);
  // Sends the object made for each language to the signed-in clients of that language.
  template <class Make>
  void Broadcast(Make make);

  Api& api_;
  Venue& venue_;
  std::vector<std::unique_ptr<Client>> clients_;
  QObject context_;
};

}  // namespace qv::service
