// quelvoxd with a venue of simulated processors on 127.0.0.1: the time from its start until every
// room is online (against the same for one room), its memory, and the latency from an API PUT to
// its answer (which waits for the processor's acknowledgement) with 20 clients changing values at
// once. The programs are taken from the build tree beside this one (src/app/quelvoxd, tools/sim)
// unless QV_DAEMON and QV_SIM name them.
#include <benchmark/benchmark.h>
#include <sys/prctl.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "e2e/event_wait.h"

namespace {

using qv::e2e::WaitUntil;

// Two minutes, the longest MsToAllOnline keeps polling before it gives up and returns -1.
constexpr int OnlineMs = 120000;

// A variable that is set but empty counts as not set. Otherwise the name is resolved from the
// folder above the one holding this program: build/bench/x with tools/sim/quelvox-sim gives
// build/tools/sim/quelvox-sim.
std::string Program(const char* env, const char* relative) {
  if (const char* v = std::getenv(env); v && *v) return v;
  std::error_code ec;
  // The error_code overload keeps a failed read of the link from throwing; self is then empty and
  // the result is the bare relative path.
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (self.parent_path().parent_path() / relative).string();
}

// A child that dies with this program.
void Start(QProcess& p, const std::string& program, const QStringList& args) {
  // Runs in the child between fork and exec. The setting survives the exec, so the started program
  // is bound by it without knowing.
  p.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
  p.start(QString::fromStdString(program), args);
  p.waitForStarted(10000);
}

std::string ReadLine(QProcess& p) {
  // Also ends when the child stops running, so a program that fails at its start does not cost the
  // full 20 seconds. The constructor of Venue checks the prefix of each line and thereby refuses
  // an empty one.
  WaitUntil([&] { return p.canReadLine() || p.state() != QProcess::Running; }, 20000);
  return p.readLine().trimmed().toStdString();
}

// kB of a /proc/PID/status field.
long StatusKb(qint64 pid, const char* field) {
  QFile f(QString("/proc/%1/status").arg(pid));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  // A line such as "VmRSS:   5120 kB" loses the field name and the blanks, and the part before the
  // next space gives 5120. A missing field or an ended process gives 0.
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith(field))
      return line.mid(static_cast<qsizetype>(std::strlen(field))).trimmed().split(' ')[0].toLong();
  return 0;
}

// One simulator process serves all the rooms, and one daemon connects to them from a temporary
// folder. The constructor works in a fixed order, as each step needs the one before: simulator,
// its ports, rooms.ini, token, daemon. It returns early when a step's output is not as expected,
// which leaves port_ at 0, so callers must ask Ok() before anything else.
class Venue {
 public:
  explicit Venue(int rooms) {
    QStringList simArgs;
    // Port 0 lets the system pick a free port for each room, so runs do not collide; the simulator
    // prints the ports it got.
    for (int i = 0; i < rooms; ++i)
      simArgs << "--tcp"
              << "127.0.0.1:0";
    Start(sim_, Program("QV_SIM", "tools/sim/quelvox-sim"), simArgs);
    std::string ini = "[rooms]\n";
    for (int i = 0; i < rooms; ++i) {
      const std::string line = ReadLine(sim_);
      if (line.rfind("tcp: 127.0.0.1:", 0) != 0) return;
      ini += "r" + std::to_string(i) + "=tcp://127.0.0.1:" + line.substr(15) + "\n";
    }
    QFile f(dir_.filePath("rooms.ini"));
    if (!f.open(QIODevice::WriteOnly)) return;
    f.write(ini.data(), static_cast<qint64>(ini.size()));
    f.close();
    QProcess token;
    token.start(QString::fromStdString(Program("QV_DAEMON", "src/app/quelvoxd/quelvoxd")),
                {"token", "add", "bench", "--role", "operator", "--config", dir_.path()});
    // The token command must have ended before the daemon starts, so that the daemon finds the
    // token in the folder when it first reads it.
    token.waitForFinished(10000);
    token_ = token.readAllStandardOutput().trimmed().toStdString();
    // Nothing here reads the daemon's error output, and QProcess would otherwise gather it in this
    // program's memory.
    daemon_.setStandardErrorFile(QProcess::nullDevice());
    // Started before the process is, so the measured time includes loading the program and reading
    // its configuration.
    clock_.start();
    Start(daemon_, Program("QV_DAEMON", "src/app/quelvoxd/quelvoxd"),
          {"--config", dir_.path(), "--listen", "127.0.0.1:0"});
    const std::string line = ReadLine(daemon_);
    const std::string prefix = "listening on http://127.0.0.1:";
    if (line.rfind(prefix, 0) != 0) return;
    port_ = std::stoi(line.substr(prefix.size()));
    rooms_ = rooms;
  }
  // The daemon goes first, by SIGTERM and while the simulators still answer, so that it can say
  // goodbye to its rooms. The simulator has nothing to finish and is killed.
  ~Venue() {
    daemon_.terminate();
    daemon_.waitForFinished(10000);
    sim_.kill();
    sim_.waitForFinished(10000);
  }
  bool Ok() const { return port_ != 0 && !token_.empty(); }

  QNetworkRequest Request(const QString& path) const {
    QNetworkRequest r(QUrl(QString("http://127.0.0.1:%1%2").arg(port_).arg(path)));
    r.setRawHeader("Authorization", QByteArray("Bearer ") + token_.c_str());
    r.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    return r;
  }

  // Milliseconds from the daemon's start until every room is online; -1 when that never came.
  double MsToAllOnline(QNetworkAccessManager& http) {
    const bool ok = WaitUntil(
        [&] {
          // Each poll is a whole GET with its own limit of 5 seconds. An answer that is late or
          // not JSON yields an empty array, which fails the size check and leads to another poll.
          QNetworkReply* reply = http.get(Request("/api/v1/rooms"));
          WaitUntil([&] { return reply->isFinished(); }, 5000);
          const QJsonArray rooms = QJsonDocument::fromJson(reply->readAll())["rooms"].toArray();
          reply->deleteLater();
          if (rooms.size() != rooms_) return false;
          for (const QJsonValue v : rooms)
            if (v["state"] != "online") return false;
          return true;
        },
        OnlineMs);
    return ok ? static_cast<double>(clock_.nsecsElapsed()) / 1e6 : -1;
  }

  qint64 pid() const { return daemon_.processId(); }
  int rooms() const { return rooms_; }

 private:
  QTemporaryDir dir_;
  QProcess sim_;
  QProcess daemon_;
  QElapsedTimer clock_;
  std::string token_;
  int port_ = 0;
  int rooms_ = 0;
};

// Rounds to the nearest rank without interpolating: for 2000 values and p = 0.99, 0.99 * 1999 +
// 0.5 is 1979.51, so index 1979 is taken. The vector comes by value, so sorting leaves the
// caller's order alone.
double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

void BM_VenueOnline(benchmark::State& state) {
  const int rooms = static_cast<int>(state.range(0));
  double ms = 0;
  long rss = 0;
  // The benchmark's own time also covers making and ending the venue; the figure to read is the
  // counter ms_to_all_online, taken from the venue's clock.
  for (auto _ : state) {
    Venue venue(rooms);
    if (!venue.Ok()) {
      state.SkipWithError("quelvoxd or quelvox-sim did not start (set QV_DAEMON, QV_SIM)");
      return;
    }
    QNetworkAccessManager http;
    ms = venue.MsToAllOnline(http);
    rss = StatusKb(venue.pid(), "VmRSS:");
  }
  state.counters["ms_to_all_online"] = ms;
  state.counters["daemon_rss_kB"] = static_cast<double>(rss);
}
BENCHMARK(BM_VenueOnline)
    ->Arg(1)
    ->Arg(100)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// 20 clients, each with its own connection, each PUTting a volume to a random room as soon as its
// previous answer came: the time from each PUT to its answer.
void BM_PutToAck(benchmark::State& state) {
  constexpr int Rooms = 100;
  constexpr int Clients = 20;
  constexpr int PerClient = 100;
  // Made outside the timed loop, so that starting 100 rooms does not count towards the time of the
  // requests.
  Venue venue(Rooms);
  if (!venue.Ok()) {
    state.SkipWithError("quelvoxd or quelvox-sim did not start (set QV_DAEMON, QV_SIM)");
    return;
  }
  QNetworkAccessManager probe;
  if (venue.MsToAllOnline(probe) < 0) {
    state.SkipWithError("not every room came online");
    return;
  }
  std::vector<double> latencies;
  int failed = 0;
  for (auto _ : state) {
    latencies.clear();
    std::vector<std::unique_ptr<QNetworkAccessManager>> clients;
    std::vector<int> left(Clients, PerClient);
    // The fixed seed repeats the same sequence of rooms and values in each run; which client gets
    // which draw still depends on the order of the answers.
    std::mt19937 rng(7);
    int running = Clients;
    // Sends one request for client c and is called again from its answer, so a client never has
    // two under way. With 100 left, 100 calls send and the next finds 0 and retires the client; 20
    // clients make 2000 requests.
    std::function<void(int)> next = [&](int c) {
      if (left[static_cast<std::size_t>(c)]-- == 0) {
        --running;
        return;
      }
      const int room = static_cast<int>(rng() % Rooms);
      const int value = static_cast<int>(rng() % 101);
      auto timer = std::make_shared<QElapsedTimer>();
      timer->start();
      QNetworkReply* reply = clients[static_cast<std::size_t>(c)]->sendCustomRequest(
          venue.Request(QString("/api/v1/rooms/r%1/volume/music").arg(room)), "PUT",
          QByteArray("{\"position\":") + QByteArray::number(value) + "}");
      // reply, timer and c are copied, since this call of next has returned by the time the answer
      // comes.
      QObject::connect(reply, &QNetworkReply::finished, [&, reply, timer, c] {
        latencies.push_back(static_cast<double>(timer->nsecsElapsed()) / 1e6);
        // A request that got no HTTP answer has no status, reads as 0 and counts as failed; its
        // time stays among the latencies.
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) ++failed;
        reply->deleteLater();
        next(c);
      });
    };
    // All clients exist before the first request, because next looks them up by index.
    for (int c = 0; c < Clients; ++c) clients.push_back(std::make_unique<QNetworkAccessManager>());
    for (int c = 0; c < Clients; ++c) next(c);
    WaitUntil([&] { return running == 0; }, 300000);
  }
  state.counters["median_ms"] = Percentile(latencies, 0.5);
  state.counters["p99_ms"] = Percentile(latencies, 0.99);
  state.counters["max_ms"] = Percentile(latencies, 1.0);
  state.counters["requests"] = static_cast<double>(latencies.size());
  state.counters["failed"] = failed;
  state.counters["daemon_rss_kB"] = static_cast<double>(StatusKb(venue.pid(), "VmRSS:"));
  state.counters["daemon_peak_kB"] = static_cast<double>(StatusKb(venue.pid(), "VmHWM:"));
}
BENCHMARK(BM_PutToAck)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // Has to exist before a benchmark runs, as the network classes deliver their answers through its
  // event loop.
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
