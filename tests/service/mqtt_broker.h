#pragma once
// A real mosquitto broker for the tests, on a free 127.0.0.1 port with a configuration of its
// own (no persistence, so a killed broker comes back empty), that can be killed and started again
// on the same port; and a probe: an MQTT client on libmosquitto's own thread that keeps every
// message it receives and publishes as a venue's staff or a control system would.
#include <mosquitto.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "wait.h"

namespace qv::service::test {

inline constexpr const char* MosquittoProgram = "/usr/sbin/mosquitto";
inline constexpr int BrokerStartMs = 10000;
// How long a test waits for a message through the broker.
inline constexpr int BrokerMs = 10000;

inline int FreeLocalPort() {
  QTcpServer s;
  if (!s.listen(QHostAddress("127.0.0.1"), 0)) return 0;
  return s.serverPort();
}

class MosquittoBroker {
 public:
  // extra: more configuration lines (a password file, ...).
  explicit MosquittoBroker(std::string extra = "allow_anonymous true\n")
      : extra_(std::move(extra)), port_(FreeLocalPort()) {}
  ~MosquittoBroker() { Kill(); }

  static bool Available() { return QFile::exists(MosquittoProgram); }

  bool Start() {
    const QString conf = dir_.filePath("mosquitto.conf");
    QFile f(conf);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    // As the user running the test: a broker started as root would otherwise change to the
    // mosquitto user, and that change undoes the kill-on-parent-death below.
    const passwd* user = ::getpwuid(::getuid());
    const std::string text = "listener " + std::to_string(port_) + " 127.0.0.1\n" + extra_ +
                             (user ? "user " + std::string(user->pw_name) + "\n" : "") +
                             "persistence false\nmax_queued_messages 0\nmax_inflight_messages "
                             "0\nlog_dest stderr\nlog_type error\nlog_type warning\n";
    f.write(text.data(), static_cast<qint64>(text.size()));
    f.close();
    process_ = std::make_unique<QProcess>();
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process_->start(MosquittoProgram, {"-c", conf});
    if (!process_->waitForStarted(BrokerStartMs)) return false;
    // Ready once it takes a connection.
    return WaitUntil(
        [this] {
          QTcpSocket s;
          s.connectToHost(QHostAddress("127.0.0.1"), static_cast<quint16>(port_));
          return s.waitForConnected(200);
        },
        BrokerStartMs);
  }
  // SIGKILL: the broker is gone at once, with everything it held.
  void Kill() {
    if (!process_ || process_->state() == QProcess::NotRunning) return;
    process_->kill();
    process_->waitForFinished(5000);
  }
  int port() const { return port_; }
  qint64 pid() const { return process_ ? process_->processId() : 0; }
  std::string Url() const { return "mqtt://127.0.0.1:" + std::to_string(port_); }
  std::string Dir() const { return dir_.path().toStdString(); }

 private:
  QTemporaryDir dir_;
  std::string extra_;
  int port_;
  std::unique_ptr<QProcess> process_;
};

struct ProbeMessage {
  std::string topic;
  QByteArray payload;
  bool retained = false;
  std::chrono::steady_clock::time_point at;  // when it arrived
  QJsonObject Json() const { return QJsonDocument::fromJson(payload).object(); }
};

class MqttProbe {
 public:
  // caFile: over TLS, trusting that CA.
  explicit MqttProbe(int port, const std::string& id = "probe", const std::string& caFile = {}) {
    mosquitto_lib_init();
    m_ = mosquitto_new(id.c_str(), true, this);
    if (!caFile.empty()) mosquitto_tls_set(m_, caFile.c_str(), nullptr, nullptr, nullptr, nullptr);
    mosquitto_connect_callback_set(m_, [](mosquitto*, void* self, int rc) {
      auto* p = static_cast<MqttProbe*>(self);
      std::lock_guard lock(p->mutex_);
      p->connected_ = rc == 0;
    });
    mosquitto_subscribe_callback_set(m_, [](mosquitto*, void* self, int, int, const int*) {
      auto* p = static_cast<MqttProbe*>(self);
      std::lock_guard lock(p->mutex_);
      ++p->subscribed_;
    });
    mosquitto_message_callback_set(m_, [](mosquitto*, void* self, const mosquitto_message* m) {
      auto* p = static_cast<MqttProbe*>(self);
      std::lock_guard lock(p->mutex_);
      p->got_.push_back({m->topic, QByteArray(static_cast<const char*>(m->payload), m->payloadlen),
                         m->retain, std::chrono::steady_clock::now()});
    });
    mosquitto_reconnect_delay_set(m_, 1, 1, false);
    mosquitto_connect_async(m_, "127.0.0.1", port, 30);
    mosquitto_loop_start(m_);
  }
  ~MqttProbe() {
    mosquitto_disconnect(m_);
    mosquitto_loop_stop(m_, false);
    mosquitto_destroy(m_);
    mosquitto_lib_cleanup();
  }

  bool WaitConnected(int ms = BrokerStartMs) {
    return WaitUntil(
        [this] {
          std::lock_guard lock(mutex_);
          return connected_;
        },
        ms);
  }
  // Subscribes and waits for the broker's acknowledgement.
  bool Subscribe(const std::string& pattern) {
    int before = 0;
    {
      std::lock_guard lock(mutex_);
      before = subscribed_;
    }
    if (mosquitto_subscribe(m_, nullptr, pattern.c_str(), 1) != MOSQ_ERR_SUCCESS) return false;
    return WaitUntil(
        [&] {
          std::lock_guard lock(mutex_);
          return subscribed_ > before;
        },
        BrokerStartMs);
  }
  bool Publish(const std::string& topic, const std::string& payload, bool retain = false) {
    return mosquitto_publish(m_, nullptr, topic.c_str(), static_cast<int>(payload.size()),
                             payload.data(), 1, retain) == MOSQ_ERR_SUCCESS;
  }

  std::vector<ProbeMessage> Messages() {
    std::lock_guard lock(mutex_);
    return got_;
  }
  // The messages on topic so far; copies only those (a wait asks every millisecond).
  std::vector<ProbeMessage> On(const std::string& topic) {
    std::lock_guard lock(mutex_);
    std::vector<ProbeMessage> out;
    for (const ProbeMessage& m : got_)
      if (m.topic == topic) out.push_back(m);
    return out;
  }
  // How many messages arrived on topic so far, without copying any.
  std::size_t Count(const std::string& topic) {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count_if(
        got_.begin(), got_.end(), [&](const ProbeMessage& m) { return m.topic == topic; }));
  }
  std::optional<ProbeMessage> Last(const std::string& topic) {
    auto all = On(topic);
    if (all.empty()) return std::nullopt;
    return all.back();
  }
  // Waits for a message on topic that satisfies test.
  template <class Test>
  std::optional<ProbeMessage> WaitFor(const std::string& topic, Test test, int ms) {
    std::optional<ProbeMessage> found;
    WaitUntil(
        [&] {
          for (ProbeMessage& m : On(topic))
            if (test(m)) {
              found = std::move(m);
              return true;
            }
          return false;
        },
        ms);
    return found;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    got_.clear();
  }

 private:
  mosquitto* m_ = nullptr;
  std::mutex mutex_;
  bool connected_ = false;
  int subscribed_ = 0;
  std::vector<ProbeMessage> got_;
};

}  // namespace qv::service::test
