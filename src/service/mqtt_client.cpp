#include "service/mqtt_client.h"

#include <mosquitto.h>
#include <sys/socket.h>

#include <QMetaObject>
#include <algorithm>
#include <cerrno>

namespace qv::service {
namespace {

constexpr int Qos = 1;
// The system's certificate folder, for an mqtts:// broker without its own CA file.
constexpr const char* SystemCaPath = "/etc/ssl/certs";

std::string Why(int rc) {
  if (rc == MOSQ_ERR_ERRNO)
    return std::string(mosquitto_strerror(rc)) + " (errno " + std::to_string(errno) + ")";
  return mosquitto_strerror(rc);
}

const char* OrNull(const std::string& s) { return s.empty() ? nullptr : s.c_str(); }

}  // namespace

MqttClient::MqttClient(LogSink log) : log_(std::move(log)) {
  mosquitto_lib_init();
  reconnect_.setSingleShot(true);
  QObject::connect(&reconnect_, &QTimer::timeout, &context_, [this] {
    std::string why;
    if (!stopping_ && !Open(why)) {
      log_(LogLevel::Warning, "mqtt: " + why + "; trying again");
      reconnect_.start(options_.reconnectMaxSeconds * 1000);
    }
  });
}

MqttClient::~MqttClient() {
  Stop();
  std::fill(options_.password.begin(), options_.password.end(), '\0');
  mosquitto_lib_cleanup();
}

bool MqttClient::Start(MqttClientOptions options, std::string& why) {
  options_ = std::move(options);
  stopping_ = false;
  return Open(why);
}

bool MqttClient::Open(std::string& why) {
  const MqttClientOptions& o = options_;
  auto tag = std::make_unique<Tag>(Tag{this, ++generation_});
  mosquitto* m = mosquitto_new(o.clientId.c_str(), true, tag.get());
  if (!m) {
    why = "libmosquitto cannot make a client";
    return false;
  }
  const auto fail = [&](const std::string& what, int rc) {
    why = what + ": " + Why(rc);
    mosquitto_destroy(m);
    return false;
  };
  mosquitto_int_option(m, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
  mosquitto_connect_callback_set(m, &MqttClient::ConnectCallback);
  mosquitto_disconnect_callback_set(m, &MqttClient::DisconnectCallback);
  mosquitto_message_callback_set(m, &MqttClient::MessageCallback);
  mosquitto_publish_callback_set(m, &MqttClient::PublishCallback);
  mosquitto_log_callback_set(m, &MqttClient::LogCallback);
  int rc = MOSQ_ERR_SUCCESS;
  if (!o.username.empty()) {
    rc = mosquitto_username_pw_set(m, o.username.c_str(), OrNull(o.password));
    if (rc != MOSQ_ERR_SUCCESS) return fail("username", rc);
  }
  if (o.tls) {
    rc = mosquitto_tls_set(m, OrNull(o.caFile), o.caFile.empty() ? SystemCaPath : nullptr,
                           OrNull(o.certificateFile), OrNull(o.keyFile), nullptr);
    if (rc == MOSQ_ERR_SUCCESS) rc = mosquitto_tls_opts_set(m, 1, nullptr, nullptr);
    // The broker's name is checked against its certificate.
    if (rc == MOSQ_ERR_SUCCESS) rc = mosquitto_tls_insecure_set(m, false);
    if (rc != MOSQ_ERR_SUCCESS) return fail("TLS files", rc);
  }
  if (!o.willTopic.empty()) {
    rc = mosquitto_will_set(m, o.willTopic.c_str(), static_cast<int>(o.willPayload.size()),
                            o.willPayload.constData(), Qos, true);
    if (rc != MOSQ_ERR_SUCCESS) return fail("last will", rc);
  }
  mosquitto_reconnect_delay_set(m, static_cast<unsigned>(o.reconnectFirstSeconds),
                                static_cast<unsigned>(o.reconnectMaxSeconds), true);
  // A connect that fails at once (no broker yet, a name not found, a certificate refused) is
  // tried again by the network thread with its pause.
  rc = mosquitto_connect_async(m, o.host.c_str(), o.port, o.keepAliveSeconds);
  if (rc == MOSQ_ERR_INVAL || rc == MOSQ_ERR_NOMEM) return fail("connect", rc);
  if (rc != MOSQ_ERR_SUCCESS && Why(rc) != lastFailure_) {
    lastFailure_ = Why(rc);
    log_(LogLevel::Warning, "mqtt: cannot connect to " + o.host + ":" + std::to_string(o.port) +
                                " (" + lastFailure_ + "); trying again");
  }
  rc = mosquitto_loop_start(m);
  if (rc != MOSQ_ERR_SUCCESS) return fail("network thread", rc);
  handle_ = m;
  tag_ = std::move(tag);
  return true;
}

void MqttClient::Close(bool goodbye) {
  if (!handle_) return;
  if (!goodbye)
    if (const int fd = mosquitto_socket(handle_); fd >= 0) ::shutdown(fd, SHUT_RDWR);
  // Marks the client as leaving, so that its thread ends rather than reconnecting (at once while
  // it waits to try again).
  mosquitto_disconnect(handle_);
  mosquitto_loop_stop(handle_, false);
  mosquitto_destroy(handle_);
  handle_ = nullptr;
  tag_.reset();
  connected_ = false;
}

void MqttClient::Stop() {
  stopping_ = true;
  reconnect_.stop();
  Close(true);
}

void MqttClient::Abort() {
  stopping_ = true;
  reconnect_.stop();
  Close(false);
}

void MqttClient::Dropped(const std::string& why) {
  connected_ = false;
  // What the old connection had not finished goes again on the next one, in order.
  for (auto it = unacked_.rbegin(); it != unacked_.rend(); ++it)
    outbox_.push_front(std::move(it->second));
  unacked_.clear();
  Close(false);
  if (OnDisconnected) OnDisconnected(why);
  if (!stopping_) reconnect_.start(options_.reconnectFirstSeconds * 1000);
}

int MqttClient::Send(const std::string& topic, const QByteArray& payload, bool retain) {
  int id = 0;
  const int rc = mosquitto_publish(handle_, &id, topic.c_str(), static_cast<int>(payload.size()),
                                   payload.constData(), Qos, retain);
  if (rc != MOSQ_ERR_SUCCESS) {
    if (rc != MOSQ_ERR_NO_CONN)
      log_(LogLevel::Warning, "mqtt: cannot publish on " + topic + ": " + Why(rc));
    return 0;
  }
  return id;
}

int MqttClient::Publish(const std::string& topic, const QByteArray& payload, bool retain) {
  if (stopping_) return 0;
  if (retain) return connected_ ? Send(topic, payload, true) : 0;
  if (!connected_) {
    if (outbox_.size() >= MaxOutbox) {
      outbox_.pop_front();
      log_(LogLevel::Warning, "mqtt: too many answers waiting for the broker; the oldest went");
    }
    outbox_.push_back({topic, payload});
    return 0;
  }
  const int id = Send(topic, payload, false);
  if (id != 0) unacked_[id] = Kept{topic, payload};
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
// A client's thread is joined before its tag goes; a posted call from a retired client is
// dropped on arrival.

void MqttClient::Post(void* self, std::function<void(MqttClient&)> f) {
  const Tag tag = *static_cast<Tag*>(self);
  QMetaObject::invokeMethod(
      &tag.client->context_,
      [tag, f = std::move(f)] {
        MqttClient& c = *tag.client;
        if (c.stopping_ || tag.generation != c.generation_ || !c.handle_) return;
        f(c);
      },
      Qt::QueuedConnection);
}

void MqttClient::ConnectCallback(mosquitto*, void* self, int rc) {
  Post(self, [rc](MqttClient& c) {
    if (rc != 0) {
      c.log_(LogLevel::Warning, std::string("mqtt: the broker refused the connection: ") +
                                    mosquitto_connack_string(rc));
      return;
    }
    c.connected_ = true;
    c.lastFailure_.clear();
    if (c.OnConnected) c.OnConnected();
    // Then the answers the broker has not acknowledged yet, in their order.
    std::deque<Kept> waiting = std::move(c.outbox_);
    c.outbox_.clear();
    for (Kept& k : waiting) c.Publish(k.topic, k.payload, false);
  });
}

void MqttClient::DisconnectCallback(mosquitto*, void* self, int rc) {
  Post(self, [rc](MqttClient& c) {
    const std::string why = rc == 0 ? "closed" : mosquitto_strerror(rc);
    if (!c.connected_) {
      // libmosquitto goes on trying until the first connection; said once for each reason.
      if (why != c.lastFailure_)
        c.log_(LogLevel::Warning, "mqtt: cannot connect to " + c.options_.host + ":" +
                                      std::to_string(c.options_.port) + " (" + why +
                                      "); trying again");
      c.lastFailure_ = why;
      return;
    }
    c.Dropped(why);
  });
}

void MqttClient::MessageCallback(mosquitto*, void* self, const mosquitto_message* m) {
  if (!m || !m->topic) return;
  MqttMessage copy;
  copy.topic = m->topic;
  copy.payload = QByteArray(static_cast<const char*>(m->payload), m->payloadlen);
  copy.retained = m->retain;
  Post(self, [copy = std::move(copy)](MqttClient& c) {
    if (c.OnMessage) c.OnMessage(copy);
  });
}

void MqttClient::LogCallback(mosquitto*, void* self, int level, const char* text) {
  // libmosquitto's own errors say why an attempt failed (a certificate refused, ...); each is
  // said once until a connection stands.
  if (!text || !(level & (MOSQ_LOG_ERR | MOSQ_LOG_WARNING))) return;
  Post(self, [why = std::string(text)](MqttClient& c) {
    if (why == c.lastFailure_) return;
    c.lastFailure_ = why;
    c.log_(LogLevel::Warning, "mqtt: " + why);
  });
}

void MqttClient::PublishCallback(mosquitto*, void* self, int id) {
  Post(self, [id](MqttClient& c) {
    c.unacked_.erase(id);
    if (c.OnPublished) c.OnPublished(id);
  });
}

}  // namespace qv::service
