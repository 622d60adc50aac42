#pragma once
// A connection to an MQTT broker on libmosquitto, for the service's one thread.
//
// libmosquitto's own network thread (mosquitto_loop_start) does the connecting, the name lookup,
// TLS, keep-alives and the first attempts' doubling pause; none of that may block the event loop
// every room runs on, and libmosquitto's asynchronous connect is made for that thread. The thread
// only copies what arrived and posts it to the service's thread, where every callback below runs.
//
// Once a connection that was up drops, its libmosquitto client is retired and a new one takes
// over after a pause: libmosquitto would otherwise send again, after the reconnect, the messages
// the old connection had not finished, and a retained value that has changed since would reach
// the broker twice, the old before the new. What must not be lost (the answers to commands) this
// class keeps itself until the broker acknowledged it, and sends once more on the next connection;
// retained state is the caller's to publish again on OnConnected.
#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <deque>
#include <functional>
#include <map>
#include <memory>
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
  std::string password;  // handed to each new libmosquitto client; never logged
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

// Answers kept for the broker beyond this many: the oldest go.
inline constexpr std::size_t MaxOutbox = 100000;

class MqttClient {
 public:
  explicit MqttClient(LogSink log);
  ~MqttClient();
  MqttClient(const MqttClient&) = delete;
  MqttClient& operator=(const MqttClient&) = delete;

  // On the service's thread. Connected: the broker accepted the session (after each reconnect).
  std::function<void()> OnConnected;
  std::function<void(const std::string& why)> OnDisconnected;
  std::function<void(const MqttMessage&)> OnMessage;
  // The broker acknowledged the message with this id.
  std::function<void(int id)> OnPublished;

  // Starts connecting. False with why when libmosquitto refuses the options (a TLS file it
  // cannot read, ...).
  bool Start(MqttClientOptions options, std::string& why);
  // A goodbye (so that the broker does not publish the last will) after what is queued, and the
  // network thread stops.
  void Stop();
  // Drops the connection without a goodbye, so that the broker publishes the last will.
  void Abort();

  bool Connected() const { return connected_; }
  // QoS 1. A retained message goes out only while connected (0 otherwise); any other is kept
  // until the broker acknowledged it, across reconnects. The message id, or 0.
  int Publish(const std::string& topic, const QByteArray& payload, bool retain);
  bool Subscribe(const std::string& pattern);
  // Answers waiting for the broker's acknowledgement or for a connection.
  std::size_t OutboxSize() const { return outbox_.size() + unacked_.size(); }

 private:
  struct Kept {
    std::string topic;
    QByteArray payload;
  };
  bool Open(std::string& why);
  // Retires the current libmosquitto client (its network thread joined).
  void Close(bool goodbye);
  void Dropped(const std::string& why);
  int Send(const std::string& topic, const QByteArray& payload, bool retain);
  static void Post(void* tag, std::function<void(MqttClient&)> f);

  static void ConnectCallback(mosquitto* m, void* self, int rc);
  static void DisconnectCallback(mosquitto* m, void* self, int rc);
  static void MessageCallback(mosquitto* m, void* self, const mosquitto_message* message);
  static void PublishCallback(mosquitto* m, void* self, int id);
  static void LogCallback(mosquitto* m, void* self, int level, const char* text);

  // The userdata of one libmosquitto client: which one a posted callback came from (those of
  // retired clients are ignored).
  struct Tag {
    MqttClient* client;
    int generation;
  };

  LogSink log_;
  MqttClientOptions options_;
  mosquitto* handle_ = nullptr;
  std::unique_ptr<Tag> tag_;
  int generation_ = 0;
  bool stopping_ = false;
  bool connected_ = false;
  std::string lastFailure_;      // why the last attempt failed, said once
  std::deque<Kept> outbox_;      // not yet handed over
  std::map<int, Kept> unacked_;  // handed over, by message id, not yet acknowledged
  QTimer reconnect_;
  QObject context_;  // posted callbacks go with it
};

}  // namespace qv::service
