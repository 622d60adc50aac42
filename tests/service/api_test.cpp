// The API on fake rooms: what it answers, what it refuses (and that a refusal changes nothing),
// that a change is answered only once the device acknowledged it, and the group results.
#include <QJsonArray>

#include "api_fixture.h"
#include "service/param_rules.h"
#include "storage/preset_file.h"

namespace qv::service {
namespace {

using test::ApiFixture;

// Sends requests to the HTTP API over two fake rooms and compares each answer with what the fakes
// recorded. Room(0) is r1 and Room(1) is r2, both in group party. A test prepares a room's state
// or model words, makes a call with the viewer, operator_ or admin token, then checks the JSON
// answer and the room's records such as sent, recalled and stored. These records add up over the
// requests of one test, so a loop either clears sent before each case or compares the whole list
// at its end.
constexpr ParamCode MusicBand1Gain = MakeCode(ChMusic, 36);  // kind 3: position / 5 - 30 dB

class ApiTest : public ApiFixture {};

// The room list gives a short summary of each room, the detail call gives one entry per parameter.
// Both are read with the viewer token, so reading needs no higher role.
TEST_F(ApiTest, RoomsAndARoomWithEveryParameterAsCodeWordAndText) {
  Room(0).facts.deviceId = "12345678";
  // The device side counts slots from 0 and the API from 1: slot 2 here is answered as slot 3, and
  // its name is slotNames[2], "Party".
  Room(0).facts.slot = 2;
  Room(0).facts.slotNames = {"a", "b", "Party"};
  Room(1).state = RoomState::Offline;
  const auto list = Call("GET", "/api/v1/rooms", {}, viewer);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->status, 200);
  const QJsonArray rooms = Json(*list)["rooms"].toArray();
  ASSERT_EQ(rooms.size(), 2);
  const QJsonObject r1 = rooms[0].toObject();
  EXPECT_EQ(r1["name"], "r1");
  EXPECT_EQ(r1["group"], "party");
  EXPECT_EQ(r1["state"], "online");
  EXPECT_EQ(r1["deviceId"], "12345678");
  EXPECT_EQ(r1["slot"], 3);
  EXPECT_EQ(r1["slotName"], "Party");
  EXPECT_EQ(rooms[1].toObject()["state"], "offline");

  // Word 180 on this scale is 180 / 5 - 30 = 6.0 dB, which is the text expected below beside the
  // raw word and the position.
  Room(0).m.SetWord(MusicBand1Gain, 180);
  const auto detail = Call("GET", "/api/v1/rooms/r1?lang=zh", {}, viewer);
  ASSERT_TRUE(detail);
  ASSERT_EQ(detail->status, 200);
  // The two flags prove that the loop met both kinds of parameter. Without them the checks inside
  // the ifs would pass on an empty or shortened list.
  bool gainSeen = false;
  bool passwordSeen = false;
  for (const QJsonValue v : Json(*detail)["params"].toArray()) {
    const QJsonObject p = v.toObject();
    if (p["code"].toInt() == MusicBand1Gain) {
      gainSeen = true;
      EXPECT_EQ(p["word"], 180);
      EXPECT_EQ(p["position"], 180);
      EXPECT_EQ(p["text"], "6.0dB");
    }
    // A password parameter stays in the list, but its word is left out and its text is masked, so
    // a viewer can see that it exists and not what it holds.
    if (IsPasswordCode(p["code"].toInt())) {
      passwordSeen = true;
      EXPECT_FALSE(p.contains("word"));
      EXPECT_EQ(p["text"], "**");
    }
  }
  EXPECT_TRUE(gainSeen);
  EXPECT_TRUE(passwordSeen);
}

// Runs one table of bad requests against the same pair of rooms. For each it checks the status,
// the error code and a message that is not empty; the rooms' records are checked once, after the
// last case. A new refusal needs just a new row, as long as the request is one that must leave
// both rooms untouched.
TEST_F(ApiTest, EveryRefusalIsAJsonErrorAndChangesNothing) {
  struct Case {
    const char* method;
    const char* path;
    const char* body;
    int token;  // 0 none, 1 viewer, 2 operator, 3 admin, 4 a wrong one
    int status;
    const char* code;
  };
  // One byte over the limit, so it tests the boundary itself. The table keeps a bare pointer from
  // c_str(), so this string has to stay alive and unchanged until the loop is done.
  const std::string big(static_cast<std::size_t>(MaxBodyBytes) + 1, ' ');
  // The rows pair neighbouring conditions. Position 211 is one past the top of the 3/36 scale and
  // -1 one below its bottom, while 1.5 and "5" fail on their type. Text "+60dB" is well formed but
  // would need position (60 + 30) * 5 = 450. The system parameters refused with 404 are asked for
  // with the admin token, so the refusal does not come from a missing role.
  const Case cases[] = {
      {"GET", "/api/v1/rooms", "", 0, 401, "unauthorized"},
      {"GET", "/api/v1/rooms", "", 4, 401, "unauthorized"},
      {"PUT", "/api/v1/rooms/r1/params/3/36", R"({"position":100})", 1, 403, "forbidden"},
      {"POST", "/api/v1/rooms/r1/factory-restore", "", 2, 403, "forbidden"},
      {"PUT", "/api/v1/rooms/r1/password", R"({"password":"123456"})", 2, 403, "forbidden"},
      {"POST", "/api/v1/rooms/r1/store", R"({"slot":1,"name":"x"})", 2, 403, "forbidden"},
      {"GET", "/api/v1/nothing", "", 1, 404, "not_found"},
      {"DELETE", "/api/v1/rooms/r1", "", 3, 405, "method_not_allowed"},
      {"GET", "/api/v1/rooms/r9", "", 1, 404, "unknown_room"},
      {"PUT", "/api/v1/groups/nope/scene", R"({"scene":"sing"})", 2, 404, "unknown_group"},
      {"PUT", "/api/v1/rooms/r1/params/3/36", "{nope", 2, 400, "bad_json"},
      {"PUT", "/api/v1/rooms/r1/params/3/36", "[1]", 2, 400, "bad_json"},
      {"PUT", "/api/v1/rooms/r1/params/3/36", R"({"position":211})", 2, 400, "out_of_range"},
      {"PUT", "/api/v1/rooms/r1/params/3/36", R"({"position":-1})", 2, 400, "out_of_range"},
      {"PUT", "/api/v1/rooms/r1/params/3/36", R"({"position":1.5})", 2, 400, "bad_request"},
      {"PUT", "/api/v1/rooms/r1/params/3/36", R"({"position":"5"})", 2, 400, "bad_request"},
      {"PUT", "/api/v1/rooms/r1/params/3/36", R"({"position":5,"text":"5"})", 2, 400,
       "bad_request"},
      {"PUT", "/api/v1/rooms/r1/params/3/36", R"({})", 2, 400, "bad_request"},
      {"PUT", "/api/v1/rooms/r1/params/3/36", R"({"text":"loud"})", 2, 400, "bad_text"},
      {"PUT", "/api/v1/rooms/r1/params/3/36", R"({"text":"+60dB"})", 2, 400, "bad_text"},
      {"PUT", "/api/v1/rooms/r1/params/3/36", R"({"text":"6Hz"})", 2, 400, "bad_text"},
      {"PUT", "/api/v1/rooms/r1/params/18/0", R"({"position":0})", 2, 404, "unknown_parameter"},
      {"PUT", "/api/v1/rooms/r1/params/3/99", R"({"position":0})", 2, 404, "unknown_parameter"},
      {"PUT", "/api/v1/rooms/r1/params/0/2", R"({"position":0})", 3, 404, "unknown_parameter"},
      {"PUT", "/api/v1/rooms/r1/params/0/35", R"({"position":0})", 3, 404, "unknown_parameter"},
      {"PUT", "/api/v1/rooms/r1/params/0/14", R"({"position":0})", 3, 404, "unknown_parameter"},
      {"PUT", "/api/v1/rooms/r1/params/0/33", R"({"position":1})", 3, 404, "unknown_parameter"},
      {"PUT", "/api/v1/rooms/r1/params/x/1", R"({"position":0})", 2, 404, "unknown_parameter"},
      {"PUT", "/api/v1/rooms/r1/volume/bass", R"({"position":0})", 2, 404, "unknown_parameter"},
      {"PUT", "/api/v1/rooms/r1/volume/music", R"({"position":101})", 2, 400, "out_of_range"},
      {"PUT", "/api/v1/rooms/r1/scene", R"({"scene":"party"})", 2, 400, "bad_request"},
      {"PUT", "/api/v1/rooms/r1/mode", R"({"mode":1})", 2, 400, "bad_request"},
      {"PUT", "/api/v1/rooms/r1/mute", R"({"muted":"yes"})", 2, 400, "bad_request"},
      {"POST", "/api/v1/rooms/r1/recall", R"({"slot":0})", 2, 400, "out_of_range"},
      {"POST", "/api/v1/rooms/r1/recall", R"({"slot":11})", 2, 400, "out_of_range"},
      {"POST", "/api/v1/groups/party/recall", R"({})", 2, 400, "bad_request"},
      {"POST", "/api/v1/rooms/r1/store", R"({"slot":1,"name":"seventeen chars!!"})", 3, 400,
       "out_of_range"},
      {"POST", "/api/v1/rooms/r1/store", R"({"slot":1,"name":"tab\there"})", 3, 400, "bad_request"},
      {"PUT", "/api/v1/rooms/r1/password", R"({"password":"12345"})", 3, 400, "bad_request"},
      {"PUT", "/api/v1/rooms/r1/password", R"({"password":123456})", 3, 400, "bad_request"},
      {"PUT", "/api/v1/rooms/r1/backup", "not a preset file", 2, 400, "bad_preset_file"},
      {"PUT", "/api/v1/rooms/r1/backup", big.c_str(), 2, 413, "body_too_large"},
      {"GET", "/api/v1/rooms?lang=fr", "", 1, 400, "bad_request"},
      {"GET", "/api/v1/events", "", 1, 426, "upgrade_required"},
  };
  // The order must match the numbers documented at Case::token, because that field is used as the
  // index.
  const std::string tokens[] = {"", viewer, operator_, admin, "qvt_" + std::string(64, '0')};
  for (const Case& c : cases) {
    // The body is cut to 60 characters so that a failure in the oversized case does not print the
    // whole body.
    SCOPED_TRACE(std::string(c.method) + " " + c.path + " " + std::string(c.body).substr(0, 60));
    const auto r =
        Call(c.method, c.path, QByteArray(c.body), tokens[static_cast<std::size_t>(c.token)]);
    // An ASSERT, because the answer is dereferenced right after; a request without any answer ends
    // the test here.
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, c.status);
    EXPECT_EQ(r->contentType, "application/json");
    const QJsonObject e = Json(*r);
    EXPECT_EQ(e["error"].toString().toStdString(), c.code);
    EXPECT_FALSE(e["message"].toString().isEmpty());
  }
  // Both rooms are checked, since the table also addresses their group. The counters cover the
  // separate ways to change a device: single parameters, recall, store, password, factory restore
  // and the writing of a whole backup.
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(Room(i).sent.empty());
    EXPECT_TRUE(Room(i).recalled.empty());
    EXPECT_TRUE(Room(i).stored.empty());
    EXPECT_TRUE(Room(i).passwords.empty());
    EXPECT_EQ(Room(i).restores, 0);
    EXPECT_EQ(Room(i).writes, 0);
  }
}

// Splits a change into its two halves: the parameter goes out to the device at once, the HTTP
// answer waits for the acknowledgement. Answering early would tell a client about a value the
// device may never have taken.
TEST_F(ApiTest, AChangeIsAnsweredOnceTheDeviceAcknowledgedIt) {
  // From here the fake room keeps its acknowledgements back until AckAll().
  Room(0).holdAcks = true;
  ApiRequest r{
      "PUT", "/api/v1/rooms/r1/params/3/36", {}, "Bearer " + operator_, R"({"text":"+6dB"})"};
  std::optional<ApiResponse> answer;
  // Handle() is used directly with a callback, so the test can look at the state between sending
  // and answering. The callback writes to answer by reference, which is why answer is declared
  // before the call.
  api_.Handle(r, [&](ApiResponse a) { answer = std::move(a); });
  // Gives a premature answer time to arrive; checking right after Handle() would miss one that
  // comes a little later.
  test::RunFor(50);
  EXPECT_FALSE(answer);
  ASSERT_EQ(Room(0).sent.size(), 1U);
  // The text "+6dB" has already become position (6 + 30) * 5 = 180 when it is sent, so the
  // conversion does not wait for the device.
  EXPECT_EQ(Room(0).sent[0], std::make_pair(MusicBand1Gain, 180));
  Room(0).AckAll();
  ASSERT_TRUE(test::WaitUntil([&] { return answer.has_value(); }, 1000));
  EXPECT_EQ(answer->status, 200);
  // The answer carries the text in the form the device scale shows it, "6.0dB", and not the "+6dB"
  // that was asked for.
  const QJsonObject o = Json(*answer);
  EXPECT_EQ(o["position"], 180);
  EXPECT_EQ(o["word"], 180);
  EXPECT_EQ(o["text"], "6.0dB");
}

// The reverse of showing a value: a text is turned into the position that is sent. Sign, unit, a
// space before the unit and the decimals may vary.
TEST_F(ApiTest, ShownTextsAreReadBackIntoPositions) {
  struct Case {
    const char* path;
    const char* text;
    ParamCode code;
    int position;
  };
  // On 3/36 the position is (dB + 30) * 5: +6 gives 180, -3.4 gives 26.6 * 5 = 133, and a bare 0
  // gives 150. Parameter 3/1 has another scale, where "Off" is position 0 and 6.0 dB is 230, so
  // the same text depends on the parameter it is meant for. A volume takes its number as it is.
  const Case cases[] = {
      {"/api/v1/rooms/r1/params/3/36", "+6dB", MusicBand1Gain, 180},
      {"/api/v1/rooms/r1/params/3/36", "-3.4 dB", MusicBand1Gain, 133},
      {"/api/v1/rooms/r1/params/3/36", "0", MusicBand1Gain, 150},
      {"/api/v1/rooms/r1/params/3/1", "Off", MakeCode(ChMusic, 1), 0},
      {"/api/v1/rooms/r1/params/3/1", "6.0dB", MakeCode(ChMusic, 1), 230},
      {"/api/v1/rooms/r1/volume/master", "75", MakeCode(ChSystem, 24), 75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + c.text);
    // Emptied per case, so that the size check below counts just this request's sends.
    Room(0).sent.clear();
    // The text is pasted into the JSON as it stands, so a case with a quote or a backslash in it
    // would have to be escaped first.
    const auto r = Call("PUT", c.path, QByteArray(R"({"text":")") + c.text + R"("})", operator_);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200) << r->body.toStdString();
    ASSERT_EQ(Room(0).sent.size(), 1U);
    EXPECT_EQ(Room(0).sent[0], std::make_pair(c.code, c.position));
  }
}

// A group request answers 200 even when a room fails. The top-level ok is then false and results
// holds one entry per room, so a client has to look there and not at the status alone.
TEST_F(ApiTest, AGroupAnswersPerRoomAndSendsNothingToAnOfflineRoom) {
  Room(1).state = RoomState::Offline;
  const auto r = Call("PUT", "/api/v1/groups/party/volume/music", R"({"position":40})", operator_);
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200);
  const QJsonObject o = Json(*r);
  EXPECT_EQ(o["ok"], false);
  const QJsonArray results = o["results"].toArray();
  ASSERT_EQ(results.size(), 2);
  // The results come in the order r1, r2, and the lookups by index below rely on that.
  EXPECT_EQ(results[0].toObject()["room"], "r1");
  EXPECT_EQ(results[0].toObject()["ok"], true);
  EXPECT_EQ(results[0].toObject()["position"], 40);
  EXPECT_EQ(results[1].toObject()["error"], "room_offline");
  // The reachable room still got its change: one member being offline does not hold back the
  // others.
  EXPECT_EQ(Room(0).sent, (std::vector<std::pair<ParamCode, int>>{{MakeCode(ChSystem, 21), 40}}));
  EXPECT_TRUE(Room(1).sent.empty());

  // A group without members is no error; it is answered with an empty result list.
  const auto none = Call("POST", "/api/v1/groups/empty/recall", R"({"slot":2})", operator_);
  ASSERT_TRUE(none);
  EXPECT_EQ(Json(*none)["results"].toArray().size(), 0);

  // A single room's failure is its status.
  Room(0).failWith = {OpError::TimedOut, "late", "迟"};
  // The same kind of failure that a group reports inside its results becomes the HTTP status here:
  // a device timeout gives 504 with the code device_timeout.
  const auto late = Call("PUT", "/api/v1/rooms/r1/scene", R"({"scene":"disco"})", operator_);
  ASSERT_TRUE(late);
  EXPECT_EQ(late->status, 504);
  EXPECT_EQ(Json(*late)["error"], "device_timeout");
}

// Sends one request per shortcut to the same room and then compares the complete records. Since
// sent must hold exactly three entries in this order, it is also proved that recall, store,
// factory restore and password do not pass through the parameter path.
TEST_F(ApiTest, ShortcutsSendTheirCodes) {
  struct Case {
    const char* method;
    const char* path;
    const char* body;
    // A pointer to the fixture's token, so the table can name the role a row needs: storing,
    // factory restore and the password take admin.
    const std::string* token;
  };
  const Case cases[] = {
      {"PUT", "/api/v1/rooms/r1/scene", R"({"scene":"disco"})", &operator_},
      {"PUT", "/api/v1/rooms/r1/mode", R"({"mode":"auto"})", &operator_},
      {"PUT", "/api/v1/rooms/r1/volume/mic", R"({"position":33})", &operator_},
      {"POST", "/api/v1/rooms/r1/recall", R"({"slot":10})", &operator_},
      {"POST", "/api/v1/rooms/r1/store", R"({"slot":2,"name":"Party"})", &admin},
      {"POST", "/api/v1/rooms/r1/factory-restore", "", &admin},
      {"PUT", "/api/v1/rooms/r1/password", R"({"password":"012345"})", &admin},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const auto r = Call(c.method, c.path, QByteArray(c.body), *c.token);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200) << r->body.toStdString();
  }
  // Scene "disco" goes out as 1 and mode "auto" as 0 on ManualCode, since that parameter states
  // whether the mode is manual.
  EXPECT_EQ(Room(0).sent, (std::vector<std::pair<ParamCode, int>>{
                              {SceneCode, 1}, {ManualCode, 0}, {MakeCode(ChSystem, 22), 33}}));
  // Slots are counted from 1 in the API and from 0 on the device: recall of 10 arrives as 9, and
  // storing to 2 arrives as 1.
  EXPECT_EQ(Room(0).recalled, std::vector<int>{9});
  EXPECT_EQ(Room(0).stored, (std::vector<std::pair<int, std::string>>{{1, "Party"}}));
  EXPECT_EQ(Room(0).restores, 1);
  // The password is six digits of text in the API but a number on the device side, so "012345"
  // arrives as 12345. This is why the API insists on a string: a JSON number could not carry the
  // leading zero.
  EXPECT_EQ(Room(0).passwords, std::vector<int>{12345});
}

// The value sent is the smaller of the one asked for and the maximum stored in the room's model.
// With the maximum at 50, asking for 80 sends 50 and asking for 40 sends 40.
TEST_F(ApiTest, ANormalOrStartVolumeIsHeldUnderItsGroupsMaximum) {
  struct Case {
    const char* path;
    ParamCode code;
    int maximum;  // System index of the group's maximum
    int asked;
    int sent;
  };
  // The third row uses the plain parameter path, so the limit holds there as well as on the volume
  // shortcuts. The last row is the counterexample: master is sent as 90 although the maximum at
  // index 16 is 50.
  const Case cases[] = {
      {"/api/v1/rooms/r1/volume/music", MakeCode(ChSystem, 21), 16, 80, 50},
      {"/api/v1/rooms/r1/volume/mic", MakeCode(ChSystem, 22), 18, 40, 40},
      {"/api/v1/rooms/r1/params/0/19", MakeCode(ChSystem, 19), 20, 90, 50},
      {"/api/v1/rooms/r1/volume/master", MakeCode(ChSystem, 24), 16, 90, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Room(0).m.SetWord(MakeCode(ChSystem, c.maximum), 50);
    Room(0).sent.clear();
    const auto r =
        Call("PUT", c.path, QByteArray(R"({"position":)") + QByteArray::number(c.asked) + "}",
             operator_);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(Room(0).sent, (std::vector<std::pair<ParamCode, int>>{{c.code, c.sent}}));
    // The answer reports the limited value, so a client learns what was really set and not what it
    // asked for.
    EXPECT_EQ(Json(*r)["position"], c.sent);
  }
}

// Mute has no word of its own here: it writes 0 to the music gain, and a gain of 0 is reported as
// muted in the room list. The earlier gain, 170, has to be remembered to be brought back.
TEST_F(ApiTest, MuteSilencesTheMusicInputAndUnmuteBringsBackItsGain) {
  Room(0).m.SetWord(MusicGainCode, 170);
  auto r = Call("PUT", "/api/v1/rooms/r1/mute", R"({"muted":true})", operator_);
  ASSERT_TRUE(r);
  EXPECT_EQ(Json(*r)["muted"], true);
  EXPECT_EQ(Room(0).m.Word(MusicGainCode), 0);
  const auto list = Call("GET", "/api/v1/rooms", {}, viewer);
  EXPECT_EQ(Json(*list)["rooms"].toArray()[0].toObject()["muted"], true);
  r = Call("PUT", "/api/v1/rooms/r1/mute", R"({"muted":false})", operator_);
  ASSERT_TRUE(r);
  EXPECT_EQ(Room(0).m.Word(MusicGainCode), 170);
  // Unmuting a room whose gain before the mute is not known gives 0 dB.
  Room(1).m.SetWord(MusicGainCode, 0);
  ASSERT_TRUE(Call("PUT", "/api/v1/rooms/r2/mute", R"({"muted":false})", operator_));
  EXPECT_EQ(Room(1).m.Word(MusicGainCode), MusicGainUnmuted);
}

// Takes a file from r1 and restores it to r2, so a word that arrives in r2 must have travelled
// through the file.
TEST_F(ApiTest, BackupDownloadsAPresetFileAndRestoreWritesAndReadsItBack) {
  Room(0).m.SetWord(MusicBand1Gain, 111);
  const auto backup = Call("GET", "/api/v1/rooms/r1/backup", {}, viewer);
  ASSERT_TRUE(backup);
  ASSERT_EQ(backup->status, 200);
  EXPECT_EQ(backup->contentType, "application/octet-stream");
  Model parsed;
  // The downloaded body goes through the same parser as a preset file from disk, which shows that
  // the two formats are one.
  ASSERT_EQ(ParsePresetFile(backup->body.toStdString(), parsed).status, PresetStatus::Ok);
  EXPECT_EQ(parsed.Word(MusicBand1Gain), 111);

  const auto restored = Call("PUT", "/api/v1/rooms/r2/backup", backup->body, operator_);
  ASSERT_TRUE(restored);
  EXPECT_EQ(restored->status, 200) << restored->body.toStdString();
  EXPECT_EQ(Room(1).m.Word(MusicBand1Gain), 111);
  // After writing, the room is read back and compared; an empty list means that the device holds
  // what the file says.
  EXPECT_EQ(Json(*restored)["differences"].toArray().size(), 0);

  // A device that does not take a word: the read-back says which.
  Room(1).stubbornWord = 7;
  const auto differs = Call("PUT", "/api/v1/rooms/r2/backup", backup->body, operator_);
  ASSERT_TRUE(differs);
  // A restore that the device took in part is a failure with its own status, and the body still
  // lists the words that differ. Each entry names channel, index and the value the device holds,
  // here the stubborn 7.
  EXPECT_EQ(differs->status, 502);
  const QJsonArray d = Json(*differs)["differences"].toArray();
  ASSERT_EQ(d.size(), 1);
  EXPECT_EQ(d[0].toObject()["ch"], ChMusic);
  EXPECT_EQ(d[0].toObject()["index"], 1);
  EXPECT_EQ(d[0].toObject()["device"], 7);

  Room(0).state = RoomState::Offline;
  const auto offline = Call("GET", "/api/v1/rooms/r1/backup", {}, viewer);
  // A single offline room refuses the download with 409, instead of handing out the values last
  // known.
  EXPECT_EQ(offline->status, 409);
}

}  // namespace
}  // namespace qv::service
