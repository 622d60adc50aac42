#pragma once
// The whole room service in one object: reads DIR/rooms.ini and DIR/tokens.ini, keeps the
// venue's rooms, serves the API, the events socket and the web remote, joins an MQTT broker when
// rooms.ini names one, reloads both files on request and says goodbye to every room at the end.
#include <QByteArray>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "service/api.h"
#include "service/event_hub.h"
#include "service/http_front.h"
#include "service/mqtt_bridge.h"
#include "service/param_texts.h"
#include "service/room_device.h"
#include "service/service_config.h"
#include "service/service_log.h"
#include "service/token_store.h"
#include "service/venue.h"

namespace qv::service {

struct HostOptions {
  std::string configDir;
  std::optional<ListenAddress> listen;  // overrides the file's
  ReconnectPolicy reconnect;
};

class ServiceHost {
 public:
  ServiceHost(HostOptions options, RoomDeviceFactory& factory, const ParamTexts& texts,
              LogSink log);
  ~ServiceHost();

  // Reads the files, starts the rooms and listens; false with why when it cannot listen.
  bool Start(std::string& why);
  // Reads rooms.ini and tokens.ini again: new rooms start, removed ones go, the rest stay.
  void Reload();
  // Goodbye to every room; done runs after.
  void Stop(std::function<void()> done);

  int port() const { return port_; }
  bool tls() const { return tls_; }
  Venue& venue() { return venue_; }
  Api& api() { return *api_; }
  EventHub& events() { return *events_; }
  // The MQTT bridge, when rooms.ini has an [mqtt] section.
  MqttBridge* mqtt() { return mqtt_.get(); }

 private:
  bool ReadConfig(ServiceConfig& config, bool starting);
  void ReadTokens();

  HostOptions options_;
  LogSink log_;
  Venue venue_;
  TokenStore tokens_;
  std::unique_ptr<Api> api_;
  std::unique_ptr<EventHub> events_;
  std::unique_ptr<HttpFront> front_;
  std::unique_ptr<MqttBridge> mqtt_;
  std::optional<MqttSettings> mqttSettings_;
  int port_ = 0;
  bool tls_ = false;
};

// The OpenAPI description shipped with the program.
QByteArray OpenApiDocument();

std::string RoomsFilePath(const std::string& configDir);
std::string TokensFilePath(const std::string& configDir);

}  // namespace qv::service
