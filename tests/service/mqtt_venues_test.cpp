// Two venues' quelvoxd processes on one real mosquitto broker, each with three simulated
// processors: a command on one venue's topic reaches that processor and no other, changes made
// through the API and on a processor's own panel appear on the broker, the broker killed and
// restarted mid-run, the last will of a venue whose service dies, and a flood of commands that
// the coalescing send queue keeps from the device.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <set>

#include "daemon_process.h"
#include "e2e/sim_process.h"
#include "http_client.h"
#include "mqtt_broker.h"

namespace qv::service {
namespace {

using e2e::SimProcess;
using test::BrokerMs;
using test::DaemonProcess;
using test::HttpClient;
using test::MosquittoBroker;
using test::MqttProbe;
using test::ProbeMessage;
using test::RunFor;
using test::WaitUntil;

constexpr int OnlineMs = 40000;

// One venue: its folder, a simulator with three processors, and its quelvoxd.
struct VenueRig {
  QTemporaryDir dir;
  std::unique_ptr<SimProcess> sim;
  std::unique_ptr<DaemonProcess> daemon;
  std::string token;
  std::string name;

  bool Start(const std::string& venue, const std::string& brokerUrl, const std::string& rooms3) {
    name = venue;
    sim = std::make_unique<SimProcess>(
        QV_SIM_PROGRAM, std::vector<std::string>{"--tcp", "127.0.0.1:0", "--tcp", "127.0.0.1:0",
                                                 "--tcp", "127.0.0.1:0", "--busy-ms", "200"});
    if (!sim->Started()) return false;
    std::string text = "[service]\nvenue=" + venue + "\n[rooms]\n";
    for (std::size_t i = 0; i < 3; ++i)
      text += rooms3[i] + std::string("=tcp://127.0.0.1:") + std::to_string(sim->TcpPort(i)) + "\n";
    text += "[groups]\nparty=" + std::string(1, rooms3[0]) + "," + std::string(1, rooms3[1]) +
            "\n[mqtt]\nurl=" + brokerUrl + "\n";
    QFile f(dir.filePath("rooms.ini"));
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(text.data(), static_cast<qint64>(text.size()));
    f.close();
    daemon = std::make_unique<DaemonProcess>(dir.path().toStdString());
    const auto out = daemon->RunCommand({"token", "add", "ops", "--role", "operator"});
    if (!out) return false;
    token = QString::fromStdString(*out).trimmed().toStdString();
    return daemon->Start();
  }
  std::optional<int> Word(int processor, int ch, int idx) {
    const auto answer = sim->Control({"@" + std::to_string(processor) + " get " +
                                      std::to_string(ch) + " " + std::to_string(idx)});
    if (!answer || answer->size() != 2) return std::nullopt;
    return std::stoi((*answer)[0].substr((*answer)[0].rfind(' ') + 1));
  }
  // The frames processor p handled so far.
  std::optional<long> Handled(int processor) {
    const auto answer = sim->Control({"@" + std::to_string(processor) + " stats"});
    if (!answer || answer->size() != 2) return std::nullopt;
    return std::stol((*answer)[0].substr(8));
  }
};

std::string Topic(const std::string& venue, const std::string& rest) {
  return "quelvox/" + venue + "/" + rest;
}

bool IsOnline(const ProbeMessage& m) { return m.Json()["online"] == true; }

class MqttVenuesTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(MosquittoBroker::Available()) << "the mosquitto broker (scripts/install-deps.sh)";
    ASSERT_TRUE(broker_.Start());
    probe_ = std::make_unique<MqttProbe>(broker_.port());
    ASSERT_TRUE(probe_->WaitConnected());
    ASSERT_TRUE(probe_->Subscribe("quelvox/#"));
  }
  bool AllOnline(MqttProbe& probe, VenueRig& v, const char* rooms3) {
    for (int i = 0; i < 3; ++i) {
      const std::string topic = Topic(v.name, std::string(1, rooms3[i]) + "/state");
      if (!probe.WaitFor(topic, IsOnline, OnlineMs)) {
        ADD_FAILURE() << topic << " never online\n" << v.daemon->log();
        return false;
      }
    }
    return true;
  }

  MosquittoBroker broker_;
  std::unique_ptr<MqttProbe> probe_;
};

TEST_F(MqttVenuesTest, TwoVenuesOnOneBrokerThroughABrokerRestart) {
  VenueRig north, south;
  ASSERT_TRUE(north.Start("north", broker_.Url(), "abc"));
  ASSERT_TRUE(south.Start("south", broker_.Url(), "xyz"));
  ASSERT_TRUE(AllOnline(*probe_, north, "abc"));
  ASSERT_TRUE(AllOnline(*probe_, south, "xyz"));

  // A command on north's topic for room b: processor 1 of north's simulator, and no other.
  std::map<std::pair<int, int>, int> before;
  for (int v = 0; v < 2; ++v)
    for (int p = 0; p < 3; ++p) before[{v, p}] = *(v == 0 ? north : south).Word(p, 0, 24);
  const int wanted = before[{0, 1}] == 61 ? 62 : 61;
  ASSERT_TRUE(probe_->Publish(Topic("north", "b/set/0/24"),
                              R"({"position":)" + std::to_string(wanted) + R"(,"id":"c1"})"));
  const auto result = probe_->WaitFor(
      Topic("north", "b/result"), [](const ProbeMessage& m) { return m.Json()["id"] == "c1"; },
      BrokerMs);
  ASSERT_TRUE(result) << north.daemon->log();
  EXPECT_EQ(result->Json()["ok"], true) << result->payload.toStdString();
  // Answered once the device acknowledged: the processor already holds the word.
  EXPECT_EQ(north.Word(1, 0, 24), wanted);
  for (int v = 0; v < 2; ++v)
    for (int p = 0; p < 3; ++p)
      if (!(v == 0 && p == 1)) {
        EXPECT_EQ((v == 0 ? north : south).Word(p, 0, 24), (before[{v, p}]));
      }
  EXPECT_TRUE(probe_->On(Topic("south", "b/result")).empty());

  // A change through south's API, and one on north's room c's own panel, reach the broker.
  HttpClient southApi(south.daemon->port());
  const auto put =
      southApi.Call("PUT", "/api/v1/rooms/x/volume/master", R"({"position":33})", south.token);
  ASSERT_TRUE(put);
  ASSERT_EQ(put->status, 200) << put->body.toStdString();
  EXPECT_TRUE(probe_->WaitFor(
      Topic("south", "x/param/0/24"),
      [](const ProbeMessage& m) { return m.Json()["position"] == 33; }, BrokerMs));
  ASSERT_TRUE(north.sim->Command("@2 set 0 21 77"));
  ASSERT_TRUE(north.sim->Command("@2 push 21"));
  EXPECT_TRUE(probe_->WaitFor(
      Topic("north", "c/param/0/21"), [](const ProbeMessage& m) { return m.Json()["word"] == 77; },
      BrokerMs));

  // The broker killed mid-run: the rooms stay under control through the API.
  probe_.reset();
  broker_.Kill();
  HttpClient northApi(north.daemon->port());
  const auto during =
      northApi.Call("PUT", "/api/v1/rooms/a/volume/master", R"({"position":44})", north.token);
  ASSERT_TRUE(during);
  EXPECT_EQ(during->status, 200) << during->body.toStdString();
  EXPECT_EQ(north.Word(0, 0, 24), 44);

  // Back on the same port, empty: both venues reconnect and publish their state again.
  ASSERT_TRUE(broker_.Start());
  MqttProbe after(broker_.port(), "after");
  ASSERT_TRUE(after.WaitConnected());
  ASSERT_TRUE(after.Subscribe("quelvox/#"));
  ASSERT_TRUE(after.WaitFor(
      Topic("north", "a/param/0/24"),
      [](const ProbeMessage& m) { return m.Json()["position"] == 44; }, OnlineMs))
      << north.daemon->log();
  for (const char* venue : {"north", "south"})
    EXPECT_TRUE(after.WaitFor(
        Topic(venue, "status"), [](const ProbeMessage& m) { return m.Json()["state"] == "online"; },
        BrokerMs))
        << venue;
  EXPECT_TRUE(AllOnline(after, south, "xyz"));
  EXPECT_TRUE(after.WaitFor(
      Topic("south", "x/param/0/24"),
      [](const ProbeMessage& m) { return m.Json()["position"] == 33; }, BrokerMs));
  // And take commands again: a group command on both of north's party rooms.
  ASSERT_TRUE(after.Publish(Topic("north", "group/party/set/0/24"), R"({"position":20,"id":"g"})"));
  const auto group = after.WaitFor(
      Topic("north", "group/party/result"),
      [](const ProbeMessage& m) { return m.Json()["id"] == "g"; }, BrokerMs);
  ASSERT_TRUE(group);
  EXPECT_EQ(group->Json()["ok"], true) << group->payload.toStdString();
  EXPECT_EQ(north.Word(0, 0, 24), 20);
  EXPECT_EQ(north.Word(1, 0, 24), 20);
  EXPECT_EQ(north.Word(2, 0, 24), (before[{0, 2}]));

  // A service that dies: the broker publishes its last will.
  south.daemon->Signal(SIGKILL);
  EXPECT_TRUE(after.WaitFor(
      Topic("south", "status"),
      [](const ProbeMessage& m) { return m.Json()["state"] == "offline"; }, BrokerMs));
  // One that stops says goodbye to its rooms, which the broker then shows off-line.
  north.daemon->Signal(SIGTERM);
  EXPECT_EQ(north.daemon->WaitForEnd(BrokerMs), 0);
  EXPECT_TRUE(after.WaitFor(
      Topic("north", "a/state"), [](const ProbeMessage& m) { return m.Json()["online"] == false; },
      BrokerMs));
  EXPECT_TRUE(after.WaitFor(
      Topic("north", "status"),
      [](const ProbeMessage& m) { return m.Json()["state"] == "offline"; }, BrokerMs));
  EXPECT_EQ(north.daemon->log().find("password"), std::string::npos);
}

TEST_F(MqttVenuesTest, AFloodOfCommandsIsBoundedByTheCoalescingQueue) {
  VenueRig north;
  ASSERT_TRUE(north.Start("north", broker_.Url(), "abc"));
  ASSERT_TRUE(AllOnline(*probe_, north, "abc"));
  const long handledBefore = north.Handled(0).value_or(-1);
  const int otherBefore = north.Word(1, 0, 24).value_or(-1);
  constexpr int Commands = 10000;
  constexpr int Last = 57;
  for (int i = 0; i < Commands; ++i) {
    const int position = i + 1 == Commands ? Last : (i * 7) % 101;
    ASSERT_TRUE(probe_->Publish(
        Topic("north", "a/set/0/24"),
        R"({"position":)" + std::to_string(position) + R"(,"id":)" + std::to_string(i) + "}"));
  }
  // Every command answered, the last one last of all.
  ASSERT_TRUE(
      WaitUntil([&] { return probe_->Count(Topic("north", "a/result")) >= Commands; }, 120000))
      << probe_->Count(Topic("north", "a/result")) << " answers\n"
      << north.daemon->log();
  const auto results = probe_->On(Topic("north", "a/result"));
  EXPECT_EQ(results.size(), static_cast<std::size_t>(Commands));
  std::set<int> ids;
  int failed = 0;
  std::string firstFailure;
  for (const ProbeMessage& m : results) {
    ids.insert(m.Json()["id"].toInt());
    const bool ok = m.Json()["ok"] == true;
    failed += ok ? 0 : 1;
    if (!ok && firstFailure.empty()) firstFailure = m.payload.toStdString();
  }
  EXPECT_EQ(ids.size(), static_cast<std::size_t>(Commands));
  EXPECT_EQ(failed, 0) << "first: " << firstFailure << "\n" << north.daemon->log();
  EXPECT_EQ(north.Word(0, 0, 24), Last);
  EXPECT_TRUE(probe_->WaitFor(
      Topic("north", "a/param/0/24"),
      [](const ProbeMessage& m) { return m.Json()["position"] == Last; }, BrokerMs));
  const long frames = north.Handled(0).value_or(1 << 30) - handledBefore;
  // The device got a small share of the commands: the queue sends each change's latest value.
  EXPECT_LT(frames, Commands / 5) << frames << " frames";
  RecordProperty("device_frames", static_cast<int>(frames));
  // The other rooms saw nothing of it.
  EXPECT_EQ(north.Word(1, 0, 24), otherBefore);
}

}  // namespace
}  // namespace qv::service
