// The simulated processor in-process: its ports as the link sees them, on the manual clock, and
// the switches that spoil the line.
#include "sim/inproc/sim_processor.h"

#include <gtest/gtest.h>

#include <ostream>

#include "platform/manual_clock.h"
#include "sim/frames.h"

namespace qv::sim::test {
namespace {

// Drives the simulated processor through its TCP and serial ports in one process, with time moving
// only when a test advances the manual clock. The fixture records what either port hands over as a
// chunk with its arrival time. A test connects, sets fault switches, writes requests, advances the
// clock and then compares the chunks with the device's image and counters. The size and number of
// chunks matter as much as their bytes, since splitting and joining show only there.
struct Chunk {
  std::int64_t atMs;
  Bytes bytes;
};

class SimProcessorTest : public ::testing::Test {
 protected:
  SimProcessorTest() {
    p.tcp().OnBytes = [this](const Bytes& b) { chunks.push_back({clock.NowMs(), b}); };
    p.serial().OnBytes = [this](const Bytes& b) { chunks.push_back({clock.NowMs(), b}); };
  }
  // A TCP connection to the processor that has said hello.
  void ConnectTcp() {
    // The connection needs clock time to become active, so the hello is written after the first
    // advance. The list must be empty on entry for the count of one to hold, and is emptied again
    // so that tests count from zero. The processor's own reply count still includes the hello.
    p.tcp().Connect("127.0.0.1", 5000);
    clock.Advance(5);
    ASSERT_TRUE(p.tcp().IsActive());
    p.tcp().Write(Hello());
    clock.Advance(5);
    ASSERT_EQ(chunks.size(), 1u);
    chunks.clear();
  }
  Bytes Joined() const {
    Bytes all;
    for (const Chunk& c : chunks) all.insert(all.end(), c.bytes.begin(), c.bytes.end());
    return all;
  }
  // The value packs the channel in the high byte and the first word in the low byte: channel 3
  // from word 10 is 3 * 256 + 10 = 778. Length byte 8 makes an 11-byte request, just long enough
  // for the key bytes 4..9 and the checksum.
  Bytes ReadBlock(int channel, int start) const {
    return Request(CmdRead, RegBlockRead, channel * 256 + start, 8);
  }
  Bytes KeepAliveRequest() const { return Request(CmdWrite, RegLinkCommand, KeepAlive, 8); }

  // Declared before the processor, which is built on it, and so destroyed after it.
  ManualClock clock;
  SimProcessor p{clock};
  std::vector<Chunk> chunks;
};

TEST_F(SimProcessorTest, RepliesArriveLaterFromTheClockNeverInsideTheWrite) {
  p.faults().replyDelayMs = 7;
  p.tcp().Connect("127.0.0.1", 5000);
  EXPECT_FALSE(p.tcp().IsActive());  // a connect completes later, as a socket's does
  clock.Advance(1);
  ASSERT_TRUE(p.tcp().IsActive());
  p.tcp().Write(Hello());
  EXPECT_TRUE(chunks.empty());
  // The hello was written at 1 ms with a delay of 7, so nothing may arrive at 7 ms and the reply
  // is due at 8.
  clock.Advance(6);
  EXPECT_TRUE(chunks.empty());
  clock.Advance(1);
  ASSERT_EQ(chunks.size(), 1u);
  EXPECT_EQ(chunks[0].atMs, 8);
  ExpectReplyLayout(chunks[0].bytes);
  EXPECT_EQ(ReplyValue(chunks[0].bytes), StatusAck);
}

struct ReachCase {
  const char* name;
  bool tcp;
  std::string where;  // host for TCP, port name for serial
  int port;
  bool answered;
};

void PrintTo(const ReachCase& c, std::ostream* os) { *os << c.name; }

class SimProcessorReachTest : public SimProcessorTest,
                              public ::testing::WithParamInterface<ReachCase> {};

TEST_P(SimProcessorReachTest, OnlyTheProcessorsAddressAnswers) {
  const ReachCase& c = GetParam();
  if (c.tcp) {
    p.tcp().Connect(c.where, c.port);
    clock.Advance(5);
    EXPECT_EQ(p.tcp().IsActive(), c.answered);
    // Written even when the connection was refused, to show that nothing comes back from an
    // inactive port.
    p.tcp().Write(Hello());
  } else {
    ASSERT_TRUE(p.serial().Open(c.where, 57600));  // a port with nothing on it still opens
    EXPECT_TRUE(p.serial().Write(Hello()));
  }
  clock.Advance(5);
  EXPECT_EQ(chunks.size(), c.answered ? 1u : 0u);
}

// The case names become part of the test names, so they hold letters only.
INSTANTIATE_TEST_SUITE_P(
    Addresses, SimProcessorReachTest,
    ::testing::Values(ReachCase{"TcpAtItsPort", true, "127.0.0.1", 5000, true},
                      ReachCase{"TcpElsewhere", true, "127.0.0.1", 5001, false},
                      ReachCase{"SerialOnItsPort", false, "/dev/ttySIM0", 0, true},
                      ReachCase{"SerialOnAnother", false, "/dev/ttyS0", 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// How the replies to three block reads cross the line under each shaping switch.
struct ShapeCase {
  const char* name;
  // Zero turns a switch off. The gap is the time between the pieces of one split reply.
  int splitBytes, splitGapMs, garbageBefore;
  std::vector<std::size_t> chunkSizes;  // sizes of the chunks handed over
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class SimProcessorShapeTest : public SimProcessorTest,
                              public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(SimProcessorShapeTest, RepliesKeepTheirBytesInOrder) {
  const ShapeCase& c = GetParam();
  ConnectTcp();
  p.faults().splitBytes = c.splitBytes;
  p.faults().splitGapMs = c.splitGapMs;
  p.faults().garbageBefore = c.garbageBefore;
  Bytes expected;
  for (int b = 0; b < 3; ++b) {
    p.tcp().Write(ReadBlock(3, b * 10));
    // Long enough for the pieces of a reply to arrive, gaps included, before the next request goes
    // out.
    clock.Advance(20);
    // The expected reply is built from the device's current image, so the test does not depend on
    // the factory values.
    const Bytes whole = BlockReply(3, b * 10, [&] {
      std::array<std::uint16_t, BlockWords> w{};
      for (int j = 0; j < BlockWords; ++j) w[j] = p.device().image()[3][b * 10 + j];
      return w;
    }());
    expected.insert(expected.end(), whole.begin(), whole.end());
  }
  std::vector<std::size_t> sizes;
  for (const Chunk& ch : chunks) sizes.push_back(ch.bytes.size());
  EXPECT_EQ(sizes, c.chunkSizes);
  Bytes got = Joined();
  if (c.garbageBefore > 0) {
    // Garbage of the given length before each reply, without a sync byte in it.
    got.clear();
    // Relies on each chunk being one whole reply, so garbage is not combined with splitting in the
    // cases.
    for (const Chunk& ch : chunks) {
      for (int i = 0; i < c.garbageBefore; ++i) EXPECT_NE(ch.bytes[i], SyncByte);
      got.insert(got.end(), ch.bytes.begin() + c.garbageBefore, ch.bytes.end());
    }
  }
  EXPECT_EQ(got, expected);
}

// A block reply is 29 bytes: pieces of at most 12 give 12 + 12 + 5, and four garbage bytes in
// front give 33. A split never runs over into the next reply.
INSTANTIATE_TEST_SUITE_P(
    Shapes, SimProcessorShapeTest,
    ::testing::Values(ShapeCase{"Whole", 0, 0, 0, {29, 29, 29}},
                      ShapeCase{"SplitInTwelves", 12, 0, 0, {12, 12, 5, 12, 12, 5, 12, 12, 5}},
                      ShapeCase{"SplitWithGaps", 20, 3, 0, {20, 9, 20, 9, 20, 9}},
                      ShapeCase{"GarbageBefore", 0, 0, 4, {33, 33, 33}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimProcessorTest, JoinedFramesArriveAsOneChunk) {
  ConnectTcp();
  p.faults().joinWindowMs = 5;
  p.tcp().Write(KeepAliveRequest());
  // No time passes between the write and the push, so both 30-byte frames fall in the 5 ms window
  // and arrive as 60 bytes, in the order they were caused.
  ASSERT_TRUE(p.device().Push(21));
  clock.Advance(10);
  ASSERT_EQ(chunks.size(), 1u);
  ASSERT_EQ(chunks[0].bytes.size(), 60u);
  const Bytes first(chunks[0].bytes.begin(), chunks[0].bytes.begin() + 30);
  const Bytes second(chunks[0].bytes.begin() + 30, chunks[0].bytes.end());
  EXPECT_EQ(ReplyKind(first), RegStatus);
  EXPECT_EQ(ReplyKind(second), 21);
  // A frame after the window starts a chunk of its own.
  p.tcp().Write(KeepAliveRequest());
  clock.Advance(10);
  EXPECT_EQ(chunks.size(), 2u);
}

TEST_F(SimProcessorTest, SilenceAfterNRepliesWhileTheRequestsStillTakeEffect) {
  ConnectTcp();
  p.faults().repliesLeft = 2;
  for (int i = 0; i < 4; ++i) {
    p.tcp().Write(Request(CmdWrite, ChOut1 * 256 + 11, 100 + i, 8));
    clock.Advance(5);
  }
  // Four writes get two replies and two counted drops, yet the image holds the last value, 100 + 3
  // = 103.
  EXPECT_EQ(chunks.size(), 2u);
  EXPECT_EQ(p.DroppedReplies(), 2u);
  EXPECT_EQ(p.device().image()[ChOut1][11], 103);
}

TEST_F(SimProcessorTest, FlippedBitsSpoilEveryNthReplyOrRequest) {
  ConnectTcp();
  p.faults().flipEvery = 2;
  for (int i = 0; i < 4; ++i) {
    p.tcp().Write(KeepAliveRequest());
    clock.Advance(5);
  }
  // The count runs over every reply: the hello's was the first, so the 2nd and 4th are spoilt.
  ASSERT_EQ(chunks.size(), 4u);
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    const Bytes& r = chunks[i].bytes;
    // Counting the hello, these are replies 2 to 5, so indexes 0 and 2 fail their checksum and 1
    // and 3 pass.
    EXPECT_EQ(r.back() == Complement(r, r.size() - 1), i % 2 == 1) << "reply " << i;
  }
  p.faults().flipEvery = 0;
  // With 1, each request is spoilt on its way in. The processor counts it as bad and sends no
  // answer, so the chunk count stays at 4.
  p.faults().flipRequestEvery = 1;
  p.tcp().Write(KeepAliveRequest());
  clock.Advance(5);
  EXPECT_EQ(chunks.size(), 4u);
  EXPECT_EQ(p.device().counters().bad, 1u);
}

TEST_F(SimProcessorTest, StoppedProcessorAnswersWhatWaitedOnceContinued) {
  ConnectTcp();
  p.device().SetModel(1);
  p.Stop();
  // Two requests wait while the processor is stopped. They are answered in the order written, so
  // the keep-alive has to wait until the save is done.
  p.tcp().Write(Request(CmdWrite, RegSave, 3, 27, Bytes(16, 'N')));
  p.tcp().Write(KeepAliveRequest());
  clock.Advance(10000);  // far past the save's time
  EXPECT_TRUE(chunks.empty());
  EXPECT_TRUE(p.tcp().IsActive());
  p.Continue();
  clock.Advance(5);
  EXPECT_TRUE(chunks.empty());  // the save has only started now
  clock.Advance(1500);
  ASSERT_EQ(chunks.size(), 2u);
  EXPECT_EQ(ReplyValue(chunks[0].bytes), StatusSaved);
  EXPECT_EQ(ReplyValue(chunks[1].bytes), StatusAck);
  EXPECT_EQ(p.device().SlotName(3), std::string(16, 'N'));
}

TEST_F(SimProcessorTest, DroppedAndPoweredOffConnections) {
  ConnectTcp();
  p.tcp().Write(KeepAliveRequest());
  // Dropped before the clock moves, while the answer is still on its way.
  p.DropConnections();
  clock.Advance(5);
  EXPECT_FALSE(p.tcp().IsActive());
  EXPECT_TRUE(chunks.empty());  // the answer in flight is lost with the connection

  p.PowerOff();
  p.tcp().Connect("127.0.0.1", 5000);
  clock.Advance(5);
  EXPECT_FALSE(p.tcp().IsActive());
  p.PowerOn();
  ConnectTcp();
  // The attempt made while the power was off does not count as a connection.
  EXPECT_EQ(p.TcpConnections(), 2);
}

TEST_F(SimProcessorTest, ASerialLineForgetsItsKeyWhenTheProcessorResets) {
  ASSERT_TRUE(p.serial().Open("/dev/ttySIM0", 57600));
  p.serial().Write(Hello());
  clock.Advance(5);
  p.DropConnections();
  p.serial().Write(KeepAliveRequest());  // scrambled with a key the processor no longer has
  clock.Advance(5);
  // The one chunk is the hello's reply. The port itself stays open, so a client notices the reset
  // only by the missing answer.
  EXPECT_EQ(chunks.size(), 1u);
  EXPECT_EQ(p.device().counters().bad, 1u);
  EXPECT_TRUE(p.serial().IsOpen());
}

TEST_F(SimProcessorTest, StatusByteAndModelSwitches) {
  p.device().SetHealth(0x33);
  p.device().SetModel(2);
  // A hello for another model is still answered, which is why this helper passes; the refusal
  // shows only in the reply's value.
  ConnectTcp();  // the hello names model 1
  p.tcp().Write(Hello());
  clock.Advance(5);
  ASSERT_EQ(chunks.size(), 1u);
  EXPECT_EQ(ReplyValue(chunks[0].bytes), StatusOtherModel);
  EXPECT_EQ(chunks[0].bytes[24], 0x33);
}

}  // namespace
}  // namespace qv::sim::test
