// The venue: reconnects with a growing pause, applies a changed room list without touching the
// unchanged rooms, and says goodbye to every room.
#include "service/venue.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "fake_room.h"
#include "wait.h"

namespace qv::service {
namespace {

using test::FakeFactory;
using test::FakeRoom;
using test::WaitUntil;

// Checks the pause calculation alone, then drives a Venue with fake rooms and pauses of a few
// milliseconds. Apply turns configuration text into rooms from the factory, whose made list holds
// them in order of creation. The tests set room states by hand and count connects and goodbyes;
// retries arrive while the event loop runs, so each expected one is awaited with a time limit.
TEST(ReconnectDelayTest, DoublesFromTheFirstPauseUpToTheLongest) {
  const ReconnectPolicy p{1000, 30000};
  // Attempt 4 waits 1000 * 16 = 16000 ms; attempt 5 would wait 32000 and is cut to 30000. Attempt
  // 1000 must not overflow the doubling, and a negative attempt counts as the first.
  const std::pair<int, int> cases[] = {{0, 1000},  {1, 2000},  {2, 4000},     {4, 16000},
                                       {5, 30000}, {6, 30000}, {1000, 30000}, {-1, 1000}};
  for (auto [attempt, want] : cases) EXPECT_EQ(ReconnectDelayMs(p, attempt), want) << attempt;
}

ServiceConfig Config(const char* text) { return ParseServiceConfig(text).config; }

TEST(VenueTest, ARoomThatDropsIsTriedAgainAfterAGrowingPause) {
  FakeFactory factory;
  Venue venue(factory, nullptr, {40, 160});
  venue.Apply(Config("[rooms]\nr1=tcp://127.0.0.1:1\n"));
  FakeRoom& room = *factory.made.at(0);
  EXPECT_EQ(room.connects, 1);
  room.afterConnect = RoomState::Connecting;

  QElapsedTimer t;
  t.start();
  room.SetState(RoomState::Offline);
  ASSERT_TRUE(WaitUntil([&] { return room.connects == 2; }, 2000));
  const qint64 first = t.elapsed();
  t.restart();
  room.SetState(RoomState::Offline);  // the attempt failed: the pause doubles
  ASSERT_TRUE(WaitUntil([&] { return room.connects == 3; }, 2000));
  const qint64 second = t.elapsed();
  // The pauses are 40 and 80 ms; the bounds lie 5 ms lower because a timer may fire slightly
  // early.
  EXPECT_GE(first, 35);
  EXPECT_GE(second, 75);
  // Online again: the next drop starts from the first pause.
  room.SetState(RoomState::Online);
  room.SetState(RoomState::Offline);
  ASSERT_TRUE(WaitUntil([&] { return room.connects == 4; }, 2000));
}

TEST(VenueTest, AChangedRoomListLeavesTheUnchangedRoomsAlone) {
  FakeFactory factory;
  Venue venue(factory, nullptr, {40, 160});
  venue.Apply(
      Config("[rooms]\nr1=tcp://127.0.0.1:1\nr2=tcp://127.0.0.1:2\ngone=usb\n"
             "[groups]\np=r1,r2\n"));
  ASSERT_EQ(factory.made.size(), 3U);
  // These references are used after the second Apply has dropped two of the rooms, so the fakes
  // must outlive their removal from the venue.
  FakeRoom& r1 = *factory.made[0];
  FakeRoom& oldR2 = *factory.made[1];
  FakeRoom& gone = *factory.made[2];

  // Adds r3, moves r2 to port 22, drops gone and puts r1 last with its address unchanged. Two new
  // rooms join the three already made, which gives five.
  venue.Apply(
      Config("[rooms]\nr3=tcp://127.0.0.1:3\nr2=tcp://127.0.0.1:22\nr1=tcp://127.0.0.1:1\n"
             "[groups]\nq=r1\n"));
  EXPECT_EQ(r1.connects, 1);
  EXPECT_EQ(r1.goodbyes, 0);
  EXPECT_EQ(oldR2.goodbyes, 1);  // another address: a new link
  EXPECT_EQ(gone.goodbyes, 1);
  ASSERT_EQ(factory.made.size(), 5U);
  EXPECT_EQ(factory.made[3]->address.text, "tcp://127.0.0.1:3");
  EXPECT_EQ(factory.made[4]->address.port, 22);

  std::vector<std::string> names;
  for (Room* r : venue.Rooms()) names.push_back(r->name());
  // The order follows the new list, not the order of creation, although r1 is the oldest room.
  EXPECT_EQ(names, (std::vector<std::string>{"r3", "r2", "r1"}));
  // Groups are updated on the room that was kept, without a new link.
  EXPECT_EQ(venue.Find("r1")->entry().groups, std::vector<std::string>{"q"});
  EXPECT_TRUE(venue.Group("p").empty());
  EXPECT_EQ(venue.Find("gone"), nullptr);
  // Removed rooms are not tried again.
  test::RunFor(120);
  EXPECT_EQ(r1.connects, 1);
}

TEST(VenueTest, GoodbyeReachesEveryRoomAndNoneReconnects) {
  FakeFactory factory;
  Venue venue(factory, nullptr, {20, 20});
  venue.Apply(Config("[rooms]\nr1=usb\nr2=tcp://127.0.0.1:2\n"));
  // A room still connecting must get its goodbye too.
  factory.made[1]->state = RoomState::Connecting;
  bool done = false;
  venue.Goodbye([&] { done = true; });
  EXPECT_EQ(factory.made[0]->goodbyes, 1);
  EXPECT_EQ(factory.made[1]->goodbyes, 1);
  ASSERT_TRUE(WaitUntil([&] { return done; }, 2000));
  // With first and longest pause both 20 ms, a retry still pending would show as a second connect
  // well within 80 ms.
  test::RunFor(80);
  EXPECT_EQ(factory.made[0]->connects, 1);
  EXPECT_EQ(factory.made[1]->connects, 1);
}

}  // namespace
}  // namespace qv::service
