// Four venues' quelvoxd, 50 simulated rooms each, on one mosquitto broker on 127.0.0.1: the time
// from the services' start until every room's retained state says online, the latency from a
// command published on the broker to its result (20 commands in flight at once, to random rooms
// of random venues), and the broker's and the services' memory.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "e2e/sim_process.h"
#include "service/daemon_process.h"
#include "service/mqtt_broker.h"

namespace {

using qv::e2e::SimProcess;
using qv::service::test::DaemonProcess;
using qv::service::test::MosquittoBroker;
using qv::service::test::MqttProbe;
using qv::service::test::ProbeMessage;
using qv::service::test::WaitUntil;
using Clock = std::chrono::steady_clock;

// One simulator process and one service process run per venue, so the fleet is 4 * 50 = 200 rooms
// in 8 processes besides the broker.
constexpr int Venues = 4;
constexpr int RoomsPerVenue = 50;
constexpr int OnlineMs = 180000;

// Reads one number from the process's /proc status text. The field must include its colon: for
// "VmRSS:", a line "VmRSS:   5120 kB" is cut after the name, trimmed to "5120 kB" and split at the
// space, giving 5120. An unreadable file or an absent field gives 0.
long StatusKb(qint64 pid, const char* field) {
  QFile f(QString("/proc/%1/status").arg(pid));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith(field))
      return line.mid(static_cast<qsizetype>(std::strlen(field))).trimmed().split(' ')[0].toLong();
  return 0;
}

// Nearest-rank percentile on a sorted copy, so the caller's list keeps its order; p runs from 0 to
// 1.
double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  // Adding 0.5 before the cast rounds to the nearest index: with 2000 values, p = 0.99 gives
  // 1979.01 + 0.5, hence index 1979, and p = 1.0 gives index 1999, the maximum.
  const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

// Members are destroyed in reverse order: the service goes first, then the simulator it talks to,
// and last the folder holding its rooms.ini.
struct VenueProcs {
  QTemporaryDir dir;
  std::unique_ptr<SimProcess> sim;
  std::unique_ptr<DaemonProcess> daemon;
};

// The venues, their processors and the broker, all started; the state topics' arrival times.
struct Fleet {
  // Declared first so that it is destroyed last, after the probe and the services that use it.
  MosquittoBroker broker;
  std::vector<std::unique_ptr<VenueProcs>> venues;
  std::unique_ptr<MqttProbe> probe;
  // Stays -1 unless every room has come online.
  double msToAllOnline = -1;

  // Brings the parts up in order of need: the broker's port and URL go into the probe and the ini
  // files, and the simulators' ports go into the room lists. Any failure returns false and leaves
  // the fleet partly built.
  bool Start() {
    if (!broker.Start()) return false;
    probe = std::make_unique<MqttProbe>(broker.port());
    if (!probe->WaitConnected() || !probe->Subscribe("quelvox/+/+/state") ||
        !probe->Subscribe("quelvox/+/+/result"))
      return false;
    for (int v = 0; v < Venues; ++v) {
      auto p = std::make_unique<VenueProcs>();
      std::vector<std::string> args = {"--busy-ms", "200"};
      // Port 0 lets the system pick a free port for each processor; the ini below asks the
      // simulator for the port it got.
      for (int r = 0; r < RoomsPerVenue; ++r) args.insert(args.end(), {"--tcp", "127.0.0.1:0"});
      p->sim = std::make_unique<SimProcess>(QV_SIM_PROGRAM, args);
      if (!p->sim->Started()) return false;
      // The names v0 to v3 and r0 to r49 must match the topics that the benchmark publishes to.
      std::string ini = "[service]\nvenue=v" + std::to_string(v) + "\n[rooms]\n";
      for (int r = 0; r < RoomsPerVenue; ++r)
        ini += "r" + std::to_string(r) +
               "=tcp://127.0.0.1:" + std::to_string(p->sim->TcpPort(static_cast<std::size_t>(r))) +
               "\n";
      ini += "[mqtt]\nurl=" + broker.Url() + "\n";
      QFile f(p->dir.filePath("rooms.ini"));
      if (!f.open(QIODevice::WriteOnly)) return false;
      f.write(ini.data(), static_cast<qint64>(ini.size()));
      f.close();
      p->daemon = std::make_unique<DaemonProcess>(p->dir.path().toStdString());
      venues.push_back(std::move(p));
    }
    // Started only after all simulators run and all ini files are written, so the time covers the
    // services alone.
    QElapsedTimer clock;
    clock.start();
    for (auto& v : venues)
      if (!v->daemon->Start()) return false;
    const bool all = WaitUntil(
        [&] {
          // A set of topics, so a room that reports online more than once still counts once
          // towards the 200.
          std::set<std::string> online;
          for (const ProbeMessage& m : probe->Messages())
            if (m.topic.ends_with("/state") && m.Json()["online"] == true) online.insert(m.topic);
          return online.size() == static_cast<std::size_t>(Venues * RoomsPerVenue);
        },
        OnlineMs);
    if (all) msToAllOnline = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    return all;
  }
};

// The fleet comes up outside the timed loop. Inside it, 20 commands are sent at first and each new
// result releases the next, which keeps at most 20 unanswered until all 2000 are sent.
void BM_MqttFleet(benchmark::State& state) {
  constexpr int InFlight = 20;
  constexpr int Commands = 2000;
  Fleet fleet;
  if (!fleet.Start()) {
    state.SkipWithError("the broker, the simulators or the services did not come up");
    return;
  }
  std::vector<double> latencies;
  int failed = 0;
  for (auto _ : state) {
    std::mt19937 rng(11);
    std::map<int, Clock::time_point> sent;
    std::set<int> answered;
    int next = 0;
    const auto send = [&] {
      const int id = next++;
      const std::string topic = "quelvox/v" + std::to_string(rng() % Venues) + "/r" +
                                std::to_string(rng() % RoomsPerVenue) + "/set/0/21";
      // Stamped before publishing, so the latency includes the publish call.
      sent[id] = Clock::now();
      fleet.probe->Publish(topic, "{\"position\":" + std::to_string(rng() % 101) +
                                      ",\"id\":" + std::to_string(id) + "}");
    };
    for (int i = 0; i < InFlight; ++i) send();
    WaitUntil(
        [&] {
          for (const ProbeMessage& m : fleet.probe->Messages()) {
            if (!m.topic.ends_with("/result")) continue;
            // A result without a numeric id becomes -1, which is never sent because ids start at
            // 0, and is skipped below.
            const int id = m.Json()["id"].toInt(-1);
            if (!sent.contains(id) || answered.contains(id)) continue;
            // Remembers the id so that a later poll over the same messages doesn't count it again.
            answered.insert(id);
            // Uses the message's own time, not the time of this poll, so the polling interval
            // doesn't add to the latency.
            latencies.push_back(std::chrono::duration<double, std::milli>(m.at - sent[id]).count());
            // A refused command still counts as answered, and its latency stays in the
            // percentiles.
            if (m.Json()["ok"] != true) ++failed;
            if (next < Commands) send();
          }
          return static_cast<int>(answered.size()) == Commands;
        },
        300000);
  }
  state.counters["venues"] = Venues;
  state.counters["rooms"] = Venues * RoomsPerVenue;
  state.counters["ms_to_all_retained_online"] = fleet.msToAllOnline;
  state.counters["median_ms"] = Percentile(latencies, 0.5);
  state.counters["p99_ms"] = Percentile(latencies, 0.99);
  state.counters["max_ms"] = Percentile(latencies, 1.0);
  state.counters["results"] = static_cast<double>(latencies.size());
  state.counters["failed"] = failed;
  state.counters["broker_rss_kB"] = static_cast<double>(StatusKb(fleet.broker.pid(), "VmRSS:"));
  double daemons = 0;
  for (auto& v : fleet.venues) daemons += static_cast<double>(StatusKb(v->daemon->pid(), "VmRSS:"));
  state.counters["service_rss_kB_each"] = daemons / Venues;
}
// Results are matched by id alone and ids restart at 0 in each pass, so the benchmark runs a
// single pass.
BENCHMARK(BM_MqttFleet)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
