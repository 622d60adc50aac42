#pragma once
// The venue on an MQTT broker: each room's state and watched parameters as retained JSON,
// published when they change (and once more after each reconnect, for a broker that lost them),
// commands from the broker through the API's own checks and send path, each answered once the
// device acknowledged it, Home Assistant's discovery, and a last will that marks the venue's
// service off-line. The rooms go on being controlled whether the broker is there or not.
#include <QByteArray>
#include <QJsonObject>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "service/api.h"
#include "service/mqtt_client.h"
#include "service/mqtt_settings.h"
#include "service/venue.h"

namespace qv::service {

// Commands waiting for their devices beyond this many are refused as busy.
inline constexpr std::size_t MaxPendingCommands = 50000;
// The largest command payload read.
inline constexpr qsizetype MaxCommandBytes = 4096;
// How long a stop waits for the broker to take the "offline" status.
inline constexpr int StopFlushMs = 2000;

class MqttBridge final : public VenueObserver {
 public:
  MqttBridge(Venue& venue, Api& api, MqttSettings settings, LogSink log);
  ~MqttBridge() override;
  MqttBridge(const MqttBridge&) = delete;
  MqttBridge& operator=(const MqttBridge&) = delete;

  // Reads the password file (relative to configDir) and starts connecting; false with why.
  bool Start(const std::string& configDir, std::string& why);
  // Publishes the venue off-line, waits a little for the broker to take it, and disconnects.
  void Stop(std::function<void()> done);

  bool Connected() const { return client_.Connected(); }
  const MqttSettings& settings() const { return settings_; }
  std::size_t PendingCommands() const { return pending_; }

  void VenueRoomState(const Room& room) override;
  void VenueRoomValue(const Room& room, ParamCode code) override;
  void VenueRoomsChanged() override;

  // The JSON payloads, for tests and the discovery.
  QJsonObject StateJson(const Room& room) const;
  QJsonObject ParamPayload(const Room& room, ParamCode code) const;
  bool Watched(ParamCode code) const;

 private:
  bool Current(const Room& room) const;
  void OnConnected();
  void OnMessage(const MqttMessage& message);
  void PublishRoom(const Room& room);
  void PublishDiscovery(const Room& room);
  void ClearGoneRooms();
  // A retained topic, when connected and the payload differs from what the broker holds.
  void PublishRetained(const std::string& room, const std::string& topic,
                       const QByteArray& payload);
  void PublishEvent(const std::string& topic, const QJsonObject& o);
  void Refuse(const std::string& topic, const QJsonValue& id, const std::string& code,
              const std::string& message);

  Venue& venue_;
  Api& api_;
  MqttSettings settings_;
  LogSink log_;
  MqttClient client_;
  TokenEntry caller_;
  // What the broker holds for each retained topic the bridge published, by room.
  std::map<std::string, std::map<std::string, QByteArray>> retained_;
  std::size_t pending_ = 0;
  bool stopping_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  int stopId_ = 0;
  std::function<void()> stopped_;
  QTimer stopTimer_;
};

}  // namespace qv::service
