#pragma once
// A connection to an MQTT broker on libmosquitto, for the service's one thread.
//
// libmosquitto's own network thread (mosquitto_loop_start) does the connecting, the name lookup,
// TLS, keep-alives and the reconnects with a doubling pause; none of that may block the event
// loop every room runs on, and libmosquitto's asynchronous connect is made for that thread. The
// thread only copies what arrived and posts it to the service's thread, where every callback
// below runs; publishing from the service's thread is safe while the network thread runs.
#include <QByteArray>
#include <QObject>
#include <atomic>
#include <functional>
#include <string>

#include "service/service_log.h"

struct mosquitto;
struct mosquitto_message;

namespace qv::service {

struct MqttClientOptions {
  std::string host;
  int port = 0;
  bool tls = false;
  std::string caFile;  // empty with tls: the system's certificates
  std::string certificateFile;
  std::string keyFile;
  std::string clientId;
  std::string username;
  std::string password;  // kept only until Start hands it to libmosquitto
  std::string willTopic;
  QByteArray willPayload;
  int keepAliveSeconds = 30;
  int reconnectFirstSeconds = 1;
  int reconnectMaxSeconds = 30;
};

struct MqttMessage {
  std::string topic;
  QByteArray payload;
  bool retained = false;
};

class MqttClient {
 public:
  explicit MqttClient(LogSink log);
  ~MqttClient();
  MqttClient(const MqttClient&) = delete;
  MqttClient& operator=(const MqttClient&) = delete;

  // On the service's thread. Connected: the broker accepted the session (after each reconnect).
  std::function<void()> OnConnected;
  // The connection ended (why is a text for the log; expected is true after Stop).
  std::function<void(const std::string& why, bool expected)> OnDisconnected;
  std::function<void(const MqttMessage&)> OnMessage;
  // The broker acknowledged the message with this id.
  std::function<void(int id)> OnPublished;

  // Sets everything up and starts connecting; the options' password is wiped. False with why
  // when libmosquitto refuses the options (a TLS file it cannot read, ...).
  bool Start(MqttClientOptions& options, std::string& why);
  // Sends what is queued, a goodbye (so that the broker does not publish the last will), and
  // stops the network thread.
  void Stop();
  // Drops the connection without a goodbye, so that the broker publishes the last will, and
  // stops the network thread.
  void Abort();

  bool Connected() const { return connected_; }
  // QoS 1. The message id, or 0 when libmosquitto refused it (it queues messages while the
  // connection is down and sends them once it is back).
  int Publish(const std::string& topic, const QByteArray& payload, bool retain);
  bool Subscribe(const std::string& pattern);

 private:
  static void ConnectCallback(mosquitto* m, void* self, int rc);
  static void DisconnectCallback(mosquitto* m, void* self, int rc);
  static void MessageCallback(mosquitto* m, void* self, const mosquitto_message* message);
  static void PublishCallback(mosquitto* m, void* self, int id);

  LogSink log_;
  mosquitto* handle_ = nullptr;
  bool running_ = false;
  bool stopping_ = false;
  bool connected_ = false;
  std::atomic<bool> closing_{false};
  QObject context_;  // posted callbacks go with it
};

}  // namespace qv::service
