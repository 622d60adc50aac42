#include "service/mqtt_client.h"

#include <mosquitto.h>
#include <sys/socket.h>

#include <QMetaObject>
#include <algorithm>

namespace qv::service {
namespace {

constexpr int Qos = 1;
// The system's certificate folder, for an mqtts:// broker without its own CA file.
constexpr const char* SystemCaPath = "/etc/ssl/certs";

std::string Why(int rc) {
  if (rc == MOSQ_ERR_ERRNO) return std::string(mosquitto_strerror(rc)) + " (errno " +
                                   std::to_string(errno) + ")";
  return mosquitto_strerror(rc);
}

const char* OrNull(const std::string& s) { return s.empty() ? nullptr : s.c_str(); }

void Wipe(std::string& secret) {
  std::fill(secret.begin(), secret.end(), '\0');
  secret.clear();
  secret.shrink_to_fit();
}

}  // namespace

MqttClient::MqttClient(LogSink log) : log_(std::move(log)) { mosquitto_lib_init(); }

MqttClient::~MqttClient() {
  Stop();
  if (handle_) mosquitto_destroy(handle_);
  mosquitto_lib_cleanup();
}

bool MqttClient::Start(MqttClientOptions& o, std::string& why) {
  if (handle_) {
    why = "already started";
    return false;
  }
  handle_ = mosquitto_new(o.clientId.c_str(), true, this);
  if (!handle_) {
    Wipe(o.password);
    why = "libmosquitto cannot make a client";
    return false;
  }
  mosquitto_int_option(handle_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
  mosquitto_connect_callback_set(handle_, &MqttClient::ConnectCallback);
  mosquitto_disconnect_callback_set(handle_, &MqttClient::DisconnectCallback);
  mosquitto_message_callback_set(handle_, &MqttClient::MessageCallback);
  mosquitto_publish_callback_set(handle_, &MqttClient::PublishCallback);
  int rc = MOSQ_ERR_SUCCESS;
  if (!o.username.empty()) {
    rc = mosquitto_username_pw_set(handle_, o.username.c_str(), OrNull(o.password));
    Wipe(o.password);
    if (rc != MOSQ_ERR_SUCCESS) {
      why = "username: " + Why(rc);
      return false;
    }
  }
  Wipe(o.password);
  if (o.tls) {
    rc = mosquitto_tls_set(handle_, OrNull(o.caFile), o.caFile.empty() ? SystemCaPath : nullptr,
                           OrNull(o.certificateFile), OrNull(o.keyFile), nullptr);
    if (rc == MOSQ_ERR_SUCCESS) rc = mosquitto_tls_opts_set(handle_, 1, nullptr, nullptr);
    // The broker's name is checked against its certificate.
    if (rc == MOSQ_ERR_SUCCESS) rc = mosquitto_tls_insecure_set(handle_, false);
    if (rc != MOSQ_ERR_SUCCESS) {
      why = "TLS files: " + Why(rc);
      return false;
    }
  }
  if (!o.willTopic.empty()) {
    rc = mosquitto_will_set(handle_, o.willTopic.c_str(), static_cast<int>(o.willPayload.size()),
                            o.willPayload.constData(), Qos, true);
    if (rc != MOSQ_ERR_SUCCESS) {
      why = "last will: " + Why(rc);
      return false;
    }
  }
  mosquitto_reconnect_delay_set(handle_, static_cast<unsigned>(o.reconnectFirstSeconds),
                                static_cast<unsigned>(o.reconnectMaxSeconds), true);
  // A connect that fails at once is tried again by the network thread, as after a drop.
  rc = mosquitto_connect_async(handle_, o.host.c_str(), o.port, o.keepAliveSeconds);
  if (rc != MOSQ_ERR_SUCCESS && rc != MOSQ_ERR_ERRNO && rc != MOSQ_ERR_EAI) {
    why = "connect: " + Why(rc);
    return false;
  }
  if (rc != MOSQ_ERR_SUCCESS)
    log_(LogLevel::Warning, "mqtt: cannot reach " + o.host + ":" + std::to_string(o.port) + " (" +
                                Why(rc) + "); trying again");
  rc = mosquitto_loop_start(handle_);
  if (rc != MOSQ_ERR_SUCCESS) {
    why = "network thread: " + Why(rc);
    return false;
  }
  running_ = true;
  return true;
}

void MqttClient::Stop() {
  if (!running_) return;
  stopping_ = true;
  closing_ = true;
  mosquitto_disconnect(handle_);
  // The network thread ends once the goodbye is out (or at once while disconnected).
  mosquitto_loop_stop(handle_, false);
  running_ = false;
  connected_ = false;
}

void MqttClient::Abort() {
  if (!running_) return;
  if (const int fd = mosquitto_socket(handle_); fd >= 0) ::shutdown(fd, SHUT_RDWR);
  Stop();
}

int MqttClient::Publish(const std::string& topic, const QByteArray& payload, bool retain) {
  if (!handle_ || stopping_) return 0;
  int id = 0;
  const int rc = mosquitto_publish(handle_, &id, topic.c_str(), static_cast<int>(payload.size()),
                                   payload.constData(), Qos, retain);
  // No connection: the message stays queued for the next one.
  if (rc != MOSQ_ERR_SUCCESS && rc != MOSQ_ERR_NO_CONN) {
    log_(LogLevel::Warning, "mqtt: cannot publish on " + topic + ": " + Why(rc));
    return 0;
  }
  return id;
}

bool MqttClient::Subscribe(const std::string& pattern) {
  if (!handle_ || stopping_) return false;
  const int rc = mosquitto_subscribe(handle_, nullptr, pattern.c_str(), Qos);
  if (rc != MOSQ_ERR_SUCCESS) {
    log_(LogLevel::Warning, "mqtt: cannot subscribe to " + pattern + ": " + Why(rc));
    return false;
  }
  return true;
}

// The callbacks below run on libmosquitto's network thread: they copy and post, nothing more.
// Once Stop has begun nothing is posted (the thread is joined before the context goes).

void MqttClient::ConnectCallback(mosquitto*, void* self, int rc) {
  auto* c = static_cast<MqttClient*>(self);
  if (c->closing_) return;
  QMetaObject::invokeMethod(
      &c->context_,
      [c, rc] {
        if (c->stopping_) return;
        if (rc != 0) {
          c->log_(LogLevel::Warning, std::string("mqtt: the broker refused the connection: ") +
                                         mosquitto_connack_string(rc));
          return;
        }
        c->connected_ = true;
        if (c->OnConnected) c->OnConnected();
      },
      Qt::QueuedConnection);
}

void MqttClient::DisconnectCallback(mosquitto*, void* self, int rc) {
  auto* c = static_cast<MqttClient*>(self);
  if (c->closing_) return;
  QMetaObject::invokeMethod(
      &c->context_,
      [c, rc] {
        const bool was = c->connected_;
        c->connected_ = false;
        if (!was || c->stopping_) return;
        if (c->OnDisconnected)
          c->OnDisconnected(rc == 0 ? "closed" : mosquitto_strerror(rc), rc == 0);
      },
      Qt::QueuedConnection);
}

void MqttClient::MessageCallback(mosquitto*, void* self, const mosquitto_message* m) {
  auto* c = static_cast<MqttClient*>(self);
  if (c->closing_ || !m || !m->topic) return;
  MqttMessage copy;
  copy.topic = m->topic;
  copy.payload = QByteArray(static_cast<const char*>(m->payload), m->payloadlen);
  copy.retained = m->retain;
  QMetaObject::invokeMethod(
      &c->context_,
      [c, copy = std::move(copy)] {
        if (!c->stopping_ && c->OnMessage) c->OnMessage(copy);
      },
      Qt::QueuedConnection);
}

void MqttClient::PublishCallback(mosquitto*, void* self, int id) {
  auto* c = static_cast<MqttClient*>(self);
  if (c->closing_) return;
  QMetaObject::invokeMethod(
      &c->context_,
      [c, id] {
        if (!c->stopping_ && c->OnPublished) c->OnPublished(id);
      },
      Qt::QueuedConnection);
}

}  // namespace qv::service
