// A room's device on the link stack, against simulated processors in-process on the manual clock:
// the slot, factory and password operations end when the link's own operations end, a room whose
// processor drops goes off-line alone and comes back on its next connect, and a flood of changes
// is answered in full while the coalescing send queue keeps most of it from the device. quelvoxd
// over sockets runs the same room device in daemon_test.cpp.
#include "link_room_device.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/manual_clock.h"
#include "service/room_address.h"
#include "sim/inproc/sim_processor.h"
#include "stack/named_tcp_link.h"

namespace qv::roomd {
namespace {

using service::OpResult;
using service::RoomState;

// A room's link stack on a processor's TCP socket and the manual clock.
class InProcessRoomStack : public RoomStack {
 public:
  InProcessRoomStack(ManualClock& clock, sim::SimProcessor& processor, LinkUi& ui,
                     Settings& settings, SystemInfo& machine)
      : processor_(processor),
        settings_(settings),
        machine_(machine),
        clock_(clock),
        parts_(clock, processor, ui) {}
  Model& model() override { return parts_.model; }
  Link& link() override { return parts_.link; }
  LinkWindow& window() override { return parts_.window; }
  LinkController& controller() override { return *parts_.controller; }
  Clock& clock() override { return clock_; }
  const TcpPort* tcp() const override { return &processor_.tcp(); }
  void Start() override { parts_.controller->FormCreate(machine_, settings_); }

 private:
  sim::SimProcessor& processor_;
  Settings& settings_;
  SystemInfo& machine_;
  ManualClock& clock_;
  test::NamedTcpLink parts_;
};

// Rooms on processors of their own, all on one manual clock. What the room device posts to the
// event loop runs between the clock's ticks.
class RoomDeviceTest : public ::testing::Test {
 protected:
  struct Room {
    std::unique_ptr<sim::SimProcessor> processor;
    std::unique_ptr<LinkRoomDevice> device;
  };
  Room& Add(int port) {
    Room room;
    sim::InProcessConfig config;
    config.tcpPort = port;
    room.processor = std::make_unique<sim::SimProcessor>(clock_, config);
    sim::SimProcessor& processor = *room.processor;
    service::RoomAddress address;
    address.kind = service::AddressKind::Tcp;
    address.host = "127.0.0.1";
    address.port = port;
    address.text = "tcp://127.0.0.1:" + std::to_string(port);
    room.device = std::make_unique<LinkRoomDevice>(
        address, [this, &processor](LinkUi& ui, Settings& settings, SystemInfo& machine) {
          return std::make_unique<InProcessRoomStack>(clock_, processor, ui, settings, machine);
        });
    rooms_.push_back(std::move(room));
    return rooms_.back();
  }
  template <class Done>
  bool RunUntil(Done done, std::int64_t ms = 60000) {
    const std::int64_t end = clock_.NowMs() + ms;
    while (true) {
      QCoreApplication::processEvents();
      if (done()) return true;
      const auto next = clock_.NextDueMs();
      if (!next || *next > end) return false;
      clock_.AdvanceTo(*next);
    }
  }
  bool Online(Room& room) {
    return RunUntil([&] { return room.device->State() == RoomState::Online; });
  }
  // Runs an operation to its end; its result.
  template <class Start>
  std::optional<OpResult> Ended(Start start) {
    std::optional<OpResult> result;
    start([&](const OpResult& r) { result = r; });
    RunUntil([&] { return result.has_value(); });
    return result;
  }
  int Word(Room& room, int ch, int idx) { return room.processor->device().image()[ch][idx]; }

  ManualClock clock_;
  std::deque<Room> rooms_;  // a room stays where it is as others are added
};

TEST_F(RoomDeviceTest, SlotFactoryAndPasswordOperationsEndWithTheLinksOperations) {
  Room& room = Add(5000);
  LinkRoomDevice& d = *room.device;
  d.Connect();
  ASSERT_TRUE(Online(room));
  const auto ok = [](const std::optional<OpResult>& r) {
    return !r ? std::string("no answer") : r->ok() ? std::string("ok") : r->english;
  };

  EXPECT_EQ(ok(Ended([&](auto done) { d.Store(2, "Club", done); })), "ok");
  EXPECT_EQ(d.Facts().slotNames.at(2), "Club");
  EXPECT_EQ(room.processor->device().SlotName(2).substr(0, 4), "Club");
  EXPECT_EQ(d.State(), RoomState::Online);

  EXPECT_EQ(ok(Ended([&](auto done) { d.Recall(2, done); })), "ok");
  EXPECT_EQ(d.Facts().slot, 2);
  EXPECT_EQ(d.State(), RoomState::Online);
  EXPECT_EQ(ok(Ended([&](auto done) { d.FactoryRestore(done); })), "ok");
  EXPECT_EQ(ok(Ended([&](auto done) { d.ChangePassword(246810, done); })), "ok");
  EXPECT_EQ(Word(room, ChSystem, 35), 2468);
  EXPECT_EQ(Word(room, ChSystem, 36), 10);
  EXPECT_EQ(d.State(), RoomState::Online);
}

TEST_F(RoomDeviceTest, ARoomThatDropsGoesOffLineAloneAndComesBackOnItsNextConnect) {
  Room& a = Add(5001);
  Room& b = Add(5002);
  a.device->Connect();
  b.device->Connect();
  ASSERT_TRUE(Online(a));
  ASSERT_TRUE(Online(b));

  // The processor dies with a change in flight: the change fails with the room.
  a.processor->PowerOff();
  std::optional<OpResult> change;
  a.device->Send(MakeCode(ChSystem, 24), 42, [&](const OpResult& r) { change = r; });
  ASSERT_TRUE(RunUntil([&] { return a.device->State() == RoomState::Offline; }, 5000));
  ASSERT_TRUE(RunUntil([&] { return change.has_value(); }));
  EXPECT_FALSE(change->ok());
  EXPECT_EQ(b.device->State(), RoomState::Online);

  a.processor->PowerOn();
  a.device->Connect();
  EXPECT_TRUE(Online(a));
  EXPECT_EQ(b.device->State(), RoomState::Online);
  EXPECT_EQ(b.processor->TcpConnections(), 1) << "the other room kept its one connection";
}

// Changes come faster than the device can acknowledge the newest of them, for longer than a
// change's time-out: each change is answered when the device has the newest value, so none fails
// while the device keeps acknowledging, and every one ends well once they stop.
TEST_F(RoomDeviceTest, ChangesFasterThanTheDeviceAcknowledgesEndWellOnceTheyStop) {
  Room& room = Add(5003);
  LinkRoomDevice& d = *room.device;
  d.Connect();
  ASSERT_TRUE(Online(room));
  const ParamCode code = MakeCode(ChMusic, 24);
  // A slow line: the acknowledgement of a frame comes after several newer changes have arrived.
  room.processor->faults().replyDelayMs = 20;
  constexpr int Changes = 7500;  // one each 2 ms: 15 s, beyond a change's 10 s time-out
  constexpr int Last = 57;
  int answered = 0;
  int failed = 0;
  std::string firstFailure;
  for (int i = 0; i < Changes; ++i) {
    d.Send(code, i + 1 == Changes ? Last : (i * 7) % 101, [&](const OpResult& r) {
      ++answered;
      if (!r.ok() && failed++ == 0) firstFailure = r.english;
    });
    QCoreApplication::processEvents();
    clock_.Advance(2);
  }
  ASSERT_TRUE(RunUntil([&] { return answered == Changes; }, 30000)) << answered << " answered";
  EXPECT_EQ(failed, 0) << "first: " << firstFailure;
  EXPECT_EQ(Word(room, ChMusic, 24), Last);
  EXPECT_EQ(d.State(), RoomState::Online);

  // A change the device never acknowledges still fails.
  room.processor->faults().repliesLeft = 0;
  std::optional<OpResult> unanswered;
  d.Send(code, 3, [&](const OpResult& r) { unanswered = r; });
  ASSERT_TRUE(RunUntil([&] { return unanswered.has_value(); }, 30000));
  EXPECT_FALSE(unanswered->ok());
}

}  // namespace
}  // namespace qv::roomd
