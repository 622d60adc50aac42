/*
 * Wires the service's parts together and takes them through start, reload and stop. The
 * constructor builds them; Start then reads the files, opens the port and hands the rooms to the
 * venue, and Reload repeats the reading and the handing over. Room events flow from the venue to
 * the observers registered here, the event hub first and the MQTT bridge after it, so both must
 * leave the venue's list before they are destroyed.
 */
#include "service/service_host.h"

#include <QDir>
#include <QFile>

namespace qv::service {
namespace {

constexpr qint64 MaxConfigBytes = 1 << 20;

std::string InFolder(const std::string& dir, const std::string& name) {
  if (QDir::isAbsolutePath(QString::fromStdString(name))) return name;
  return QDir(QString::fromStdString(dir)).filePath(QString::fromStdString(name)).toStdString();
}

}  // namespace

QByteArray OpenApiDocument() {
  QFile file(":/web/openapi.json");
  // A resource that cannot be opened gives an empty JSON object, so the Api still gets valid JSON.
  if (!file.open(QIODevice::ReadOnly)) return "{}";
  return file.readAll();
}

std::string RoomsFilePath(const std::string& configDir) { return InFolder(configDir, "rooms.ini"); }
std::string TokensFilePath(const std::string& configDir) {
  return InFolder(configDir, "tokens.ini");
}

// options_ and log_ are declared before venue_ and tokens_, so the later initialisers can read the
// members after the parameters have been moved from. The body builds api_, events_ and front_ in
// that order because each is handed the ones before it.
ServiceHost::ServiceHost(HostOptions options, RoomDeviceFactory& factory, const ParamTexts& texts,
                         LogSink log)
    : options_(std::move(options)),
      log_(std::move(log)),
      venue_(factory, log_, options_.reconnect),
      tokens_(TokensFilePath(options_.configDir)) {
  api_ = std::make_unique<Api>(venue_, tokens_, texts, OpenApiDocument());
  events_ = std::make_unique<EventHub>(*api_, venue_);
  venue_.AddObserver(events_.get());
  front_ = std::make_unique<HttpFront>(*api_, *events_, log_);
}

// Bridge and hub are taken off the venue before they are freed, so no room event can reach a dead
// observer. The front goes before the hub it was given; api_ follows with the other members, ahead
// of tokens_ and venue_.
ServiceHost::~ServiceHost() {
  if (mqtt_) venue_.RemoveObserver(mqtt_.get());
  mqtt_.reset();
  venue_.RemoveObserver(events_.get());
  front_.reset();
  events_.reset();
}

// Parse errors are only logged and the parsed result is still used, so true does not mean a file
// without errors. config is assigned only after a successful read; otherwise it keeps what the
// caller put in.
bool ServiceHost::ReadConfig(ServiceConfig& config, bool starting) {
  const std::string path = RoomsFilePath(options_.configDir);
  QFile file(QString::fromStdString(path));
  if (!file.exists()) {
    // At the start the venue is empty; later a missing file is taken for a mistake.
    log_(LogLevel::Warning, path + (starting ? ": missing; no rooms" : ": missing; rooms kept"));
    return starting;
  }
  if (!file.open(QIODevice::ReadOnly) || file.size() > MaxConfigBytes) {
    log_(LogLevel::Error, path + ": cannot be read");
    return false;
  }
  const QByteArray text = file.readAll();
  ConfigParse parsed = ParseServiceConfig(std::string_view(text.constData(), text.size()));
  for (const std::string& e : parsed.errors) log_(LogLevel::Warning, path + ": " + e);
  config = std::move(parsed.config);
  return true;
}

void ServiceHost::ReadTokens() {
  std::vector<std::string> errors;
  // The result can be ignored: a failed read puts its reason in errors and leaves the store empty.
  tokens_.Load(errors);
  for (const std::string& e : errors) log_(LogLevel::Warning, e);
  if (tokens_.entries().empty())
    log_(LogLevel::Warning,
         "no tokens: every call is refused until one is made with "
         "\"quelvoxd token add NAME --role operator\"");
}

bool ServiceHost::Start(std::string& why) {
  ServiceConfig config;
  if (!ReadConfig(config, true)) {
    why = RoomsFilePath(options_.configDir) + " cannot be read";
    return false;
  }
  ReadTokens();
  const ListenAddress listen =
      options_.listen ? *options_.listen : config.listen.value_or(ListenAddress{});
  if (!config.certificateFile.empty() && !config.keyFile.empty()) {
    if (!front_->SetupTls(InFolder(options_.configDir, config.certificateFile),
                          InFolder(options_.configDir, config.keyFile), why))
      return false;
    tls_ = true;
  }
  // Listening comes before Apply, so a port already in use ends the start before a room is
  // contacted.
  port_ = front_->Listen(listen.host, listen.port, why);
  if (port_ == 0) {
    why = "cannot listen on " + listen.host + ":" + std::to_string(listen.port) + ": " + why;
    return false;
  }
  log_(LogLevel::Notice,
       std::string("listening on ") + (tls_ ? "https://" : "http://") +
           (listen.host.find(':') != std::string::npos ? "[" + listen.host + "]" : listen.host) +
           ":" + std::to_string(port_));
  if (config.mqtt) {
    mqttSettings_ = config.mqtt;
    mqtt_ = std::make_unique<MqttBridge>(venue_, *api_, *config.mqtt, log_);
    if (!mqtt_->Start(options_.configDir, why)) {
      why = "mqtt: " + why;
      mqtt_.reset();
      return false;
    }
    venue_.AddObserver(mqtt_.get());
  }
  // Last, so that hub and bridge already observe the venue when the first rooms are added.
  venue_.Apply(config);
  return true;
}

void ServiceHost::Reload() {
  log_(LogLevel::Notice, "reloading " + RoomsFilePath(options_.configDir));
  ServiceConfig config;
  if (!ReadConfig(config, false)) return;  // the rooms stay as they are
  ReadTokens();
  // mqttSettings_ keeps what Start used, so the warning returns at each reload while the file
  // differs from it.
  if (config.mqtt != mqttSettings_)
    log_(LogLevel::Warning, "[mqtt] changed: the broker settings apply at the next start");
  venue_.Apply(config);
}

void ServiceHost::Stop(std::function<void()> done) {
  venue_.Goodbye([this, done = std::move(done)]() mutable {
    // The rooms' goodbyes are on the broker before the venue's off-line status.
    if (mqtt_) return mqtt_->Stop(std::move(done));
    if (done) done();
  });
}

}  // namespace qv::service
