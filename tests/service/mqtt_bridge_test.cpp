// The MQTT bridge of a whole service with fake rooms, against a real mosquitto broker on
// 127.0.0.1: retained state and watched parameters published once per change, commands through
// the API's checks answered after the device's acknowledgement, refusals that change nothing,
// Home Assistant's discovery, a broker that is killed and comes back, and the off-line status at
// the end.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include "fake_room.h"
#include "mqtt_broker.h"
#include "service/param_rules.h"
#include "service/service_host.h"
#include "window_texts.h"

namespace qv::service {
namespace {

using test::BrokerMs;
using test::FakeFactory;
using test::FakeRoom;
using test::MosquittoBroker;
using test::MqttProbe;
using test::ProbeMessage;
using test::RunFor;
using test::WaitUntil;

// Ends in the venue name that StartHost writes to rooms.ini; the two have to change together.
constexpr const char* P = "quelvox/club";
// The parameter that topics call 0/24 and the HTTP API calls volume/master.
constexpr ParamCode Master = MakeCode(ChSystem, 24);

std::string T(const std::string& rest) { return std::string(P) + "/" + rest; }

// Runs a service with two fake rooms against a broker process, and watches the broker through a
// separate client, probe_. A test acts as an MQTT client through the probe, as the device through
// Room(), or as an API caller through host_->api(), and then checks the other sides. The service
// is connected before the probe subscribes, so what it published earlier reaches the probe only if
// the broker retained it.
class MqttBridgeTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(MosquittoBroker::Available()) << "the mosquitto broker (scripts/install-deps.sh)";
    ASSERT_TRUE(broker_.Start());
    StartHost();
    probe_ = std::make_unique<MqttProbe>(broker_.port());
    ASSERT_TRUE(probe_->WaitConnected());
    ASSERT_TRUE(probe_->Subscribe(T("#")));
    ASSERT_TRUE(probe_->Subscribe("homeassistant/#"));
    ASSERT_TRUE(Online());
  }
  void TearDown() override {
    // The host goes first, while the broker still runs; broker_ is a member and is destroyed only
    // after TearDown. The log callback also writes to log_, so the host must not outlive the
    // fixture's members.
    host_.reset();
    probe_.reset();
  }
  // Needs a started broker, as its URL goes into rooms.ini. No token is stored: the tests call the
  // API through HandleAs with an entry made on the spot, past HTTP and its sign-in.
  void StartHost() {
    WriteRooms(
        "[service]\nvenue=club\n[rooms]\nr1=tcp://127.0.0.1:1\nr2=tcp://127.0.0.1:2\n"
        "[groups]\nparty=r1,r2\n[mqtt]\nurl=" +
        broker_.Url() + "\n");
    host_ = std::make_unique<ServiceHost>(
        HostOptions{dir_.path().toStdString(), ListenAddress{"127.0.0.1", 0}, {20, 80}}, factory_,
        texts_, [this](LogLevel, const std::string& line) { log_.push_back(line); });
    std::string why;
    ASSERT_TRUE(host_->Start(why)) << why;
    ASSERT_NE(host_->mqtt(), nullptr);
    ASSERT_TRUE(WaitUntil([&] { return host_->mqtt()->Connected(); }, BrokerMs));
  }
  void WriteRooms(const std::string& text) {
    QFile f(dir_.filePath("rooms.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.data(), static_cast<qint64>(text.size()));
  }
  bool Online() {
    return probe_
        ->WaitFor(
            T("status"), [](const ProbeMessage& m) { return m.Json()["state"] == "online"; },
            BrokerMs)
        .has_value();
  }
  // Rooms are numbered in the order the factory made them: 0 is r1 and 1 is r2. An index with no
  // device throws instead of reading past the end.
  FakeRoom& Room(int i) { return *factory_.made.at(static_cast<std::size_t>(i)); }
  // The answer to a command with this id on topic.
  std::optional<ProbeMessage> Answer(const std::string& topic, const QString& id,
                                     int ms = BrokerMs) {
    // Compares the id as a string, so a numeric id such as 7 does not match and needs its own
    // predicate. The caller passes a wait of 0 to check that no answer has come yet.
    return probe_->WaitFor(
        topic, [&](const ProbeMessage& m) { return m.Json()["id"] == id; }, ms);
  }

  MosquittoBroker broker_;
  QTemporaryDir dir_;
  FakeFactory factory_;
  roomd::WindowTexts texts_;
  std::vector<std::string> log_;
  std::unique_ptr<ServiceHost> host_;
  std::unique_ptr<MqttProbe> probe_;
};

TEST_F(MqttBridgeTest, StateAndWatchedParametersAreRetainedAndPublishedOncePerChange) {
  const auto state = probe_->WaitFor(
      T("r1/state"), [](const ProbeMessage& m) { return m.Json()["online"] == true; }, BrokerMs);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->Json()["state"], "online");
  EXPECT_EQ(state->Json()["scene"], "sing");
  // The full set expected for r1, and one topic of r2 to show that the second room is published as
  // well. The same list is checked again below for a late subscriber.
  const char* const watched[] = {"r1/param/0/24", "r1/param/0/21", "r1/param/0/22",
                                 "r1/param/0/23", "r1/param/3/4",  "r1/param/3/3",
                                 "r1/param/0/14", "r2/param/0/24"};
  for (const char* topic : watched) {
    SCOPED_TRACE(topic);
    ASSERT_TRUE(probe_->WaitFor(
        T(topic), [](const ProbeMessage&) { return true; }, BrokerMs));
  }
  // Only the watched parameters: no EQ gain.
  EXPECT_TRUE(probe_->On(T("r1/param/3/36")).empty());

  // A value acknowledged by the device: published once, with the shown text.
  probe_->Clear();
  // The messages seen so far were just cleared, so the count further down covers this change
  // alone. The fake room acknowledges it from the event loop, and the value is published after
  // that.
  host_->api().HandleAs(
      TokenEntry{"t", Role::Operator, {}, {}},
      ApiRequest{"PUT", "/api/v1/rooms/r1/volume/master", {}, {}, R"({"position":42})"},
      [](ApiResponse) {});
  const auto master = probe_->WaitFor(
      T("r1/param/0/24"), [](const ProbeMessage& m) { return m.Json()["position"] == 42; },
      BrokerMs);
  ASSERT_TRUE(master);
  EXPECT_EQ(master->Json()["word"], 42);
  EXPECT_FALSE(master->Json()["text"].toString().isEmpty());
  // The device reporting the same word again, and a value nobody watches: nothing new.
  Room(0).Report(Master, 42);
  // The report before this one repeats the word already published, and this one changes a
  // parameter outside the watched set. The first must not be published a second time, the second
  // not at all.
  Room(0).Report(MakeCode(3, 36), 150);
  RunFor(300);
  // The one message is the change to 42 made through the API.
  EXPECT_EQ(probe_->On(T("r1/param/0/24")).size(), 1U);
  EXPECT_TRUE(probe_->On(T("r1/param/3/36")).empty());
  EXPECT_TRUE(probe_->On(T("r2/param/0/24")).empty());
  // A late subscriber finds the state and every watched value retained, with the change.
  MqttProbe late(broker_.port(), "late");
  ASSERT_TRUE(late.WaitConnected());
  ASSERT_TRUE(late.Subscribe(T("#")));
  // A broker sets the retained flag on messages it had stored before the subscription, not on
  // those it passes on live. Asking for the flag thus proves that the value was stored and not
  // just published again.
  const auto kept = late.WaitFor(
      T("r1/param/0/24"), [](const ProbeMessage& m) { return m.retained; }, BrokerMs);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->Json()["position"], 42);
  for (const char* topic : watched) {
    SCOPED_TRACE(topic);
    EXPECT_TRUE(late.WaitFor(
        T(topic), [](const ProbeMessage& m) { return m.retained; }, BrokerMs));
  }
  EXPECT_TRUE(late.WaitFor(
      T("r1/state"), [](const ProbeMessage& m) { return m.retained && m.Json()["online"] == true; },
      BrokerMs));

  // The room going off-line.
  Room(1).SetState(RoomState::Offline);
  EXPECT_TRUE(probe_->WaitFor(
      T("r2/state"), [](const ProbeMessage& m) { return m.Json()["online"] == false; }, BrokerMs));
}

TEST_F(MqttBridgeTest, CommandsAreAnsweredOnceTheDeviceAcknowledged) {
  // The fake room stores and records the change at once but holds back its callback, which
  // separates the moment of sending from the moment of acknowledgement.
  Room(0).holdAcks = true;
  ASSERT_TRUE(probe_->Publish(T("r1/set/3/36"), R"({"text":"+6dB","id":"a1"})"));
  ASSERT_TRUE(WaitUntil([&] { return !Room(0).sent.empty(); }, BrokerMs));
  // The text is turned into a position before it reaches the device: +6dB arrives as 180, the same
  // number the answer reports later.
  EXPECT_EQ(Room(0).sent.front(), std::make_pair(MakeCode(3, 36), 180));
  RunFor(200);
  EXPECT_FALSE(Answer(T("r1/result"), "a1", 0)) << "answered before the acknowledgement";
  // AckAll releases only what is already waiting. Without this line the group command below would
  // be held back in r1 as well, and its answer would not come.
  Room(0).holdAcks = false;
  Room(0).AckAll();
  const auto r = Answer(T("r1/result"), "a1");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Json()["ok"], true);
  EXPECT_EQ(r->Json()["position"], 180);
  EXPECT_EQ(r->Json()["room"], "r1");
  EXPECT_FALSE(r->retained);
  EXPECT_TRUE(Room(1).sent.empty());

  ASSERT_TRUE(probe_->Publish(T("r2/recall"), R"({"slot":3,"id":7})"));
  // The id was sent as a number and must come back as one, so Answer(), which compares strings, is
  // not used here.
  const auto recall = probe_->WaitFor(
      T("r2/result"), [](const ProbeMessage& m) { return m.Json()["id"] == 7; }, BrokerMs);
  ASSERT_TRUE(recall);
  EXPECT_EQ(recall->Json()["ok"], true);
  // Slots count from 1 in the payload and from 0 at the device, so slot 3 is recalled as 2.
  EXPECT_EQ(Room(1).recalled, std::vector<int>{2});

  // One group command gives three answers with the same id: a summary with a result for each of
  // the two rooms, and one answer on each room's own topic.
  ASSERT_TRUE(probe_->Publish(T("group/party/set/0/24"), R"({"position":55,"id":"g"})"));
  const auto group = Answer(T("group/party/result"), "g");
  ASSERT_TRUE(group);
  EXPECT_EQ(group->Json()["ok"], true);
  EXPECT_EQ(group->Json()["results"].toArray().size(), 2);
  for (const char* room : {"r1", "r2"}) {
    SCOPED_TRACE(room);
    const auto one = Answer(T(std::string(room) + "/result"), "g");
    ASSERT_TRUE(one);
    EXPECT_EQ(one->Json()["position"], 55);
  }
  // The last entry is compared because r1 still has the earlier change of 3/36 in its list.
  EXPECT_EQ(Room(0).sent.back(), std::make_pair(Master, 55));
  EXPECT_EQ(Room(1).sent.back(), std::make_pair(Master, 55));
}

TEST_F(MqttBridgeTest, MalformedAndOutOfRangeCommandsAreRefusedAndChangeNothing) {
  struct Case {
    const char* topic;
    std::string payload;
    const char* answerTopic;
    const char* error;
  };
  // Each row gives a command, the topic its refusal must appear on and the error code. Where the
  // room, group or parameter address cannot be resolved from the topic, the refusal goes to the
  // venue's common error topic. The payload 42 is valid JSON but not an object, so it counts as
  // bad_json. Slots 0 and 11 lie just outside 1 to 10. Parameter 0/14 is published as a watched
  // value, yet cannot be set.
  const Case cases[] = {
      {"r1/set/0/24", "{not json", "r1/result", "bad_json"},
      {"r1/set/0/24", "[1,2]", "r1/result", "bad_json"},
      {"r1/set/0/24", "42", "r1/result", "bad_json"},
      {"r1/set/0/24", R"({"position":42,"text":"0dB"})", "r1/result", "bad_request"},
      {"r1/set/0/24", R"({"position":"42"})", "r1/result", "bad_request"},
      {"r1/set/0/24", R"({"position":4.5})", "r1/result", "bad_request"},
      {"r1/set/0/24", R"({"position":99999})", "r1/result", "out_of_range"},
      {"r1/set/0/24", R"({"position":-1})", "r1/result", "out_of_range"},
      {"r1/set/3/36", R"({"text":"loud"})", "r1/result", "bad_text"},
      {"r1/set/3/250", R"({"position":1})", "r1/result", "unknown_parameter"},
      {"r1/set/0/14", R"({"position":1})", "r1/result", "unknown_parameter"},
      {"r1/set/0/24", R"({"position":42,"id":{"x":1}})", "r1/result", "bad_request"},
      {"r1/set/0/24", R"({"position":42,"id":")" + std::string(65, 'i') + "\"}", "r1/result",
       "bad_request"},
      {"r1/set/0/24", R"({"position":42,"pad":")" + std::string(5000, 'x') + "\"}", "r1/result",
       "body_too_large"},
      {"r1/recall", R"({"slot":0})", "r1/result", "out_of_range"},
      {"r1/recall", R"({"slot":11})", "r1/result", "out_of_range"},
      {"r1/recall", R"({})", "r1/result", "bad_request"},
      {"r9/set/0/24", R"({"position":42})", "error", "unknown_room"},
      {"group/vip/set/0/24", R"({"position":42})", "error", "unknown_group"},
      {"group/party/set/0/24", R"({"position":99999})", "group/party/result", "out_of_range"},
      {"r1/set/18/0", R"({"position":1})", "error", "bad_topic"},
      {"r1/set/3/036x", R"({"position":1})", "error", "bad_topic"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.topic) + " " + c.payload.substr(0, 60));
    // Most rows are answered on the same topic, so older messages are dropped first; a refusal
    // left from the previous row could otherwise pass for this one's.
    probe_->Clear();
    ASSERT_TRUE(probe_->Publish(T(c.topic), c.payload));
    const auto answer = probe_->WaitFor(
        T(c.answerTopic), [](const ProbeMessage& m) { return m.Json()["ok"] == false; }, BrokerMs);
    ASSERT_TRUE(answer) << "no refusal";
    EXPECT_EQ(answer->Json()["error"], c.error) << answer->payload.toStdString();
    EXPECT_FALSE(answer->Json()["message"].toString().isEmpty());
    ++n;
  }
  EXPECT_EQ(n, static_cast<int>(std::size(cases)));
  // The id comes back on a refusal once it could be read.
  ASSERT_TRUE(probe_->Publish(T("r1/set/0/24"), R"({"position":99999,"id":"x9"})"));
  const auto withId = Answer(T("r1/result"), "x9");
  ASSERT_TRUE(withId);
  EXPECT_EQ(withId->Json()["error"], "out_of_range");
  // Checked after the last refusal has arrived, so the commands have been dealt with by then.
  // Neither room may have received a change or a recall from any of them.
  for (FakeRoom* room : factory_.made) {
    EXPECT_TRUE(room->sent.empty());
    EXPECT_TRUE(room->recalled.empty());
  }
  // Nothing was published for a room the broker named.
  for (const ProbeMessage& m : probe_->Messages())
    EXPECT_EQ(m.topic.find("/r9/"), std::string::npos);
}

TEST_F(MqttBridgeTest, HomeAssistantFindsTheVolumesSceneAndPreset) {
  // The placeholders are the component and the object: number and master give
  // homeassistant/number/quelvox_club_r1/master/config.
  const std::string node = "homeassistant/%1/quelvox_club_r1/%2/config";
  const auto config = [&](const char* component, const char* object) {
    const std::string topic = QString::fromStdString(node).arg(component, object).toStdString();
    return probe_->WaitFor(
        topic, [](const ProbeMessage&) { return true; }, BrokerMs);
  };
  for (const char* v : {"master", "music", "mic", "effect"}) {
    SCOPED_TRACE(v);
    const auto c = config("number", v);
    ASSERT_TRUE(c);
    const QJsonObject o = c->Json();
    EXPECT_EQ(o["unique_id"], QString("quelvox_club_r1_%1").arg(v));
    EXPECT_TRUE(o["command_topic"].toString().startsWith("quelvox/club/r1/set/0/"));
    EXPECT_TRUE(o["state_topic"].toString().startsWith("quelvox/club/r1/param/0/"));
    EXPECT_EQ(o["min"], 0);
    EXPECT_GT(o["max"].toInt(), 0);
    // With "all", Home Assistant treats the entity as available only while every availability
    // topic listed for it says so.
    EXPECT_EQ(o["availability_mode"], "all");
    EXPECT_EQ(o["device"]["identifiers"][0], "quelvox_club_r1");
  }
  const auto scene = config("select", "scene");
  ASSERT_TRUE(scene);
  EXPECT_EQ(scene->Json()["options"].toArray(), (QJsonArray{"Sing", "Disco"}));
  const auto preset = config("select", "preset");
  ASSERT_TRUE(preset);
  EXPECT_EQ(preset->Json()["command_topic"], "quelvox/club/r1/recall");
  // One option for each slot that a recall accepts, 1 to 10.
  EXPECT_EQ(preset->Json()["options"].toArray().size(), 10);

  // What Home Assistant sends from the preset select's template reaches the room.
  ASSERT_TRUE(probe_->Publish("quelvox/club/r1/recall", R"({"slot": 4})"));
  // Slot 4 in the payload is index 3 at the device.
  EXPECT_TRUE(WaitUntil([&] { return Room(0).recalled == std::vector<int>{3}; }, BrokerMs));

  // A room taken out of rooms.ini leaves no retained topic behind.
  WriteRooms("[service]\nvenue=club\n[rooms]\nr1=tcp://127.0.0.1:1\n[mqtt]\nurl=" + broker_.Url() +
             "\n");
  // Clearing before the reload leaves only what the reload itself publishes. The new file drops
  // the party group too, as it named r2.
  probe_->Clear();
  host_->Reload();
  // In MQTT an empty retained payload deletes the message stored for that topic, so this is how a
  // removed room's state and discovery entries disappear.
  EXPECT_TRUE(probe_->WaitFor(
      T("r2/state"), [](const ProbeMessage& m) { return m.payload.isEmpty(); }, BrokerMs));
  EXPECT_TRUE(probe_->WaitFor(
      "homeassistant/number/quelvox_club_r2/master/config",
      [](const ProbeMessage& m) { return m.payload.isEmpty(); }, BrokerMs));
  // A new subscriber is sent what the broker still stores, which shows whether the topics of r2
  // are really gone and not just emptied for those already listening.
  MqttProbe late(broker_.port(), "late");
  ASSERT_TRUE(late.WaitConnected());
  ASSERT_TRUE(late.Subscribe("#"));
  RunFor(300);
  for (const ProbeMessage& m : late.Messages())
    EXPECT_EQ(m.topic.find("r2"), std::string::npos) << m.topic;
  // Guards the loop above: without this, a subscription that delivered nothing would pass as well.
  EXPECT_FALSE(late.On(T("r1/state")).empty());
}

TEST_F(MqttBridgeTest, ABrokerKilledAndRestartedGetsEveryRetainedTopicOnceMore) {
  // Makes sure the first value was published before the broker dies, so that what follows is a
  // true second round.
  ASSERT_TRUE(probe_->WaitFor(
      T("r1/param/0/24"), [](const ProbeMessage&) { return true; }, BrokerMs));
  broker_.Kill();
  ASSERT_TRUE(WaitUntil([&] { return !host_->mqtt()->Connected(); }, BrokerMs));
  // The rooms are still controlled meanwhile.
  std::optional<ApiResponse> answer;
  // Must succeed with no broker at all. This change and the report from r2 below are the two
  // values the bridge has to bring along when it reconnects.
  host_->api().HandleAs(
      TokenEntry{"t", Role::Operator, {}, {}},
      ApiRequest{"PUT", "/api/v1/rooms/r1/volume/master", {}, {}, R"({"position":77})"},
      [&](ApiResponse r) { answer = std::move(r); });
  ASSERT_TRUE(WaitUntil([&] { return answer.has_value(); }, BrokerMs));
  EXPECT_EQ(answer->status, 200);
  Room(1).Report(MakeCode(ChSystem, 21), 33);

  // The service still holds the URL from rooms.ini, so the broker has to come back on the same
  // port.
  ASSERT_TRUE(broker_.Start());
  MqttProbe fresh(broker_.port(), "fresh");
  ASSERT_TRUE(fresh.WaitConnected());
  // Subscribing before the bridge is back lets the probe see each publication as it is made. A
  // later subscriber would get just the last retained message of a topic, and a value sent twice
  // would look like one.
  ASSERT_TRUE(fresh.Subscribe(T("#")));
  // The bridge reconnects by itself (libmosquitto's pause starts at one second).
  ASSERT_TRUE(WaitUntil([&] { return host_->mqtt()->Connected(); }, 20000));
  const auto master = fresh.WaitFor(
      T("r1/param/0/24"), [](const ProbeMessage& m) { return m.Json()["position"] == 77; },
      BrokerMs);
  ASSERT_TRUE(master);
  ASSERT_TRUE(fresh.WaitFor(
      T("r2/param/0/21"), [](const ProbeMessage& m) { return m.Json()["word"] == 33; }, BrokerMs));
  ASSERT_TRUE(fresh.WaitFor(
      T("status"), [](const ProbeMessage& m) { return m.Json()["state"] == "online"; }, BrokerMs));
  // Leaves time for a second publication to arrive before the messages are counted.
  RunFor(500);
  // Each topic once: the values changed while the broker was away are not sent twice.
  for (const char* topic : {"r1/param/0/24", "r2/param/0/21", "r1/state", "status"}) {
    SCOPED_TRACE(topic);
    std::string seen;
    for (const ProbeMessage& m : fresh.On(T(topic))) seen += m.payload.toStdString() + "\n";
    EXPECT_EQ(fresh.On(T(topic)).size(), 1U) << seen;
  }
  // Commands work again.
  ASSERT_TRUE(fresh.Publish(T("r1/set/0/24"), R"({"position":12,"id":"after"})"));
  EXPECT_TRUE(fresh.WaitFor(
      T("r1/result"), [](const ProbeMessage& m) { return m.Json()["id"] == "after"; }, BrokerMs));
  // The 77 set during the outage is already in the list, so the newest entry is the one to
  // compare.
  EXPECT_EQ(Room(0).sent.back(), std::make_pair(Master, 12));
  bool logged = false;
  for (const std::string& line : log_)
    logged = logged || line.find("lost the broker") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST_F(MqttBridgeTest, AStopLeavesTheRoomsAndTheVenueOffLine) {
  bool done = false;
  // The stop ends through its callback, so the event loop has to run until then. The host object
  // itself stays until TearDown.
  host_->Stop([&] { done = true; });
  ASSERT_TRUE(WaitUntil([&] { return done; }, BrokerMs));
  EXPECT_TRUE(probe_->WaitFor(
      T("status"), [](const ProbeMessage& m) { return m.Json()["state"] == "offline"; }, BrokerMs));
  EXPECT_TRUE(probe_->WaitFor(
      T("r1/state"), [](const ProbeMessage& m) { return m.Json()["online"] == false; }, BrokerMs));
  // The rooms' off-line states came before the venue's.
  const auto all = probe_->Messages();
  // Both positions start at 0, but the two waits above have already shown that the messages exist.
  // The loop keeps the last match of each.
  std::size_t statusAt = 0, roomAt = 0;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i].topic == T("status") && all[i].Json()["state"] == "offline") statusAt = i;
    if (all[i].topic == T("r1/state") && all[i].Json()["online"] == false) roomAt = i;
  }
  // The probe lists messages in the order they arrived: with r1's state at 30 and the venue's
  // status at 33 the check holds, and the other way round it fails.
  EXPECT_LT(roomAt, statusAt);
}

}  // namespace
}  // namespace qv::service
