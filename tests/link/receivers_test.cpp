// Reassembling the device's frames from the serial stream and from TCP chunks.
#include <gtest/gtest.h>

#include "controller_fakes.h"
#include "link/link_probe.h"
#include "link/serial_receiver.h"
#include "link/tcp_framer.h"

namespace qv::test {
namespace {

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
// Cuts bytes into chunks at the given offsets.
std::vector<Bytes> Cut(const Bytes& b, std::initializer_list<std::size_t> at) {
  // The offsets count from the start of b and must ascend; they are not chunk lengths. Two offsets
  // give three chunks: Cut(Ack, {4, 17}) splits the 30 bytes into 4, 13 and 13.
  std::vector<Bytes> out;
  std::size_t from = 0;
  for (std::size_t to : at) {
    // Iterator arithmetic takes a signed difference, hence the casts from size_t.
    out.emplace_back(b.begin() + static_cast<long>(from), b.begin() + static_cast<long>(to));
    from = to;
  }
  out.emplace_back(b.begin() + static_cast<long>(from), b.end());
  return out;
}
std::vector<Bytes> Bytewise(const Bytes& b) {
  std::vector<Bytes> out;
  for (std::uint8_t x : b) out.push_back({x});
  return out;
}

const Bytes Ack = StatusReply(SerialSync, 2);  // 30 bytes
const Bytes Block = ReplyFrame(SerialSync, CmdRead, RegBlockRead, 0x0310, {0x12, 0x34}, 29);
// The shortest frame used here. A frame is N + 3 bytes long, so N = 1 gives 4: the header is the
// whole frame and no body follows.
const Bytes Tiny{SerialSync, TagByte, 0x01, CmdWrite};  // N = 1

// Feeding chunks in order must yield exactly frames, in that order. Both receivers' framing tables
// use it.
struct StreamCase {
  const char* name;
  std::vector<Bytes> chunks;
  std::vector<Bytes> frames;
};

std::vector<Bytes> FeedAll(SerialReceiver& rx, const std::vector<Bytes>& chunks) {
  std::vector<Bytes> got;
  // The span is copied because the bytes belong to the receiver. The handler refers to the local
  // got and stays installed, so a receiver must get a new handler before it is fed again after
  // this returns.
  rx.OnFrame = [&](std::span<const std::uint8_t> f) { got.emplace_back(f.begin(), f.end()); };
  for (const Bytes& c : chunks) rx.Feed(c);
  return got;
}

TEST(SerialReceiverTest, Framing) {
  // The cases with a sync byte inside a bad header show that the search resumes at the next byte:
  // in 05 followed by Ack, the first 05 is dropped and the second still starts the frame. Throwing
  // away the whole header would lose it. Cutting at 28 and 33 ends one chunk 2 bytes short of
  // Ack's end and the next 3 bytes into Block's header.
  const StreamCase cases[] = {
      {"whole", {Ack}, {Ack}},
      {"byte by byte", Bytewise(Ack), {Ack}},
      {"split in the header", Cut(Ack, {2}), {Ack}},
      {"split after the header", Cut(Ack, {4}), {Ack}},
      {"split in the body", Cut(Ack, {4, 17}), {Ack}},
      {"two joined", {Cat({Ack, Block})}, {Ack, Block}},
      {"joined across chunks", Cut(Cat({Ack, Block}), {28, 33}), {Ack, Block}},
      {"garbage before", {Cat({{0x00, 0x4B, 0xA7, 0x11}, Ack})}, {Ack}},
      {"wrong echo dropped", {Cat({{0x05, 0x4B, 0x1A, 0x55}, Block})}, {Block}},
      {"wrong tag dropped", {Cat({{0x05, 0x4C, 0x1A, 0xA0}, Block})}, {Block}},
      {"zero length dropped", {Cat({{0x05, 0x4B, 0x00, 0xA7}, Ack})}, {Ack}},
      {"sync inside a bad header", {Cat({{0x05}, Ack})}, {Ack}},
      {"sync late in a bad header", {Cat({{0x05, 0x77, 0x05}, Tiny})}, {Tiny}},
      {"length one", {Tiny, Tiny}, {Tiny, Tiny}},
      {"partial frame waits", {Cut(Ack, {20})[0]}, {}},
  };
  for (const auto& c : cases) {
    // A new receiver for each case, so no partial frame leaks into the next one.
    SerialReceiver rx;
    EXPECT_EQ(FeedAll(rx, c.chunks), c.frames) << c.name;
  }
}

TEST(SerialReceiverTest, ResetDropsAPartialFrame) {
  SerialReceiver rx;
  // Ten bytes are past the 4-byte header, so the receiver is collecting the body and still lacks
  // 20 bytes. Without the reset, the start of Block would be taken for them.
  rx.Feed(Cut(Ack, {10})[0]);
  EXPECT_EQ(rx.RxState(), SerialReceiver::Body);
  rx.Reset();
  EXPECT_EQ(FeedAll(rx, {Block}), std::vector<Bytes>{Block});
}

TEST(SerialReceiverTest, BytesFedFromAFrameHandlerKeepTheirOrder) {
  SerialReceiver rx;
  std::vector<Bytes> got;
  bool fedAgain = false;
  rx.OnFrame = [&](std::span<const std::uint8_t> f) {
    got.emplace_back(f.begin(), f.end());
    // Feeds just once; otherwise Tiny's own arrival would feed another Tiny, without end.
    if (!fedAgain) {
      fedAgain = true;
      rx.Feed(Tiny);
    }
  };
  rx.Feed(Cat({Ack, Block}));
  // Block was already waiting in the first chunk when Tiny was fed, so it comes out ahead of it.
  EXPECT_EQ(got, (std::vector<Bytes>{Ack, Block, Tiny}));
}

// A line full of noise: every byte that cannot belong to a frame is dropped and counted, the
// frames among them still come out, and nothing but an unfinished frame is kept.
TEST(SerialReceiverTest, NoiseIsDroppedAndCounted) {
  const Bytes noise(100000, 0x00);
  const Bytes badHeader{0x05, 0x4C, 0x1A, 0xA0};  // its sync byte dropped, then three more
  struct Case {
    const char* name;
    std::vector<Bytes> chunks;
    std::size_t frames;
    std::uint64_t dropped;
  } cases[] = {
      {"noise only", {noise}, 0, noise.size()},
      {"noise around a frame", {Cat({noise, Ack, noise})}, 1, 2 * noise.size()},
      {"bad header", {Cat({badHeader, Ack})}, 1, badHeader.size()},
      {"partial frame forgotten", {Cut(Ack, {10})[0]}, 0, 10},
  };
  for (const auto& c : cases) {
    SerialReceiver rx;
    EXPECT_EQ(FeedAll(rx, c.chunks).size(), c.frames) << c.name;
    // The count is read after a reset because a reset adds the bytes of an unfinished frame to it:
    // the last case drops nothing while feeding, then all 10 bytes.
    rx.Reset();
    EXPECT_EQ(rx.DroppedBytes(), c.dropped) << c.name;
  }
}

TEST(SerialReceiverTest, EveryFrameAnswersTheTransfer) {
  ControllerRig rig;
  rig.Make();
  rig.serial.open = true;
  // A well-formed frame of a kind the parser ignores still counts as an answer.
  const Bytes other = ReplyFrame(SerialSync, CmdWrite, 99, 0, {}, 11);
  for (const Bytes& chunk : Cut(other, {3, 7})) {
    // Checked ahead of each of the three chunks, so an incomplete frame must not count as an
    // answer; the state changes once the last chunk completes it.
    EXPECT_EQ(Probe(rig.link).ReplyState, ReplyState::Idle);
    rig.serial.OnBytes(chunk);
  }
  EXPECT_EQ(Probe(rig.link).ReplyState, ReplyState::Answered);
  // Puts the link back to waiting for a reply, so the second frame has a change to make. Being a
  // status reply, it sets StatusSeen as well.
  Probe(rig.link).ReplyState = ReplyState::RequestOut;
  rig.serial.OnBytes(Ack);
  EXPECT_EQ(Probe(rig.link).ReplyState, ReplyState::Answered);
  EXPECT_TRUE(Probe(rig.link).StatusSeen);
}

std::vector<Bytes> FeedAll(TcpFramer& rx, const std::vector<Bytes>& chunks) {
  std::vector<Bytes> got;
  rx.OnFrame = [&](std::span<const std::uint8_t> f) { got.emplace_back(f.begin(), f.end()); };
  for (const Bytes& c : chunks) rx.Feed(c);
  return got;
}

TEST(TcpFramerTest, Framing) {
  Bytes anyLead = Ack;
  anyLead[0] = 0x00;  // the leading byte is not examined over TCP
  Bytes badSum = Ack;
  badSum.back() ^= 0xFF;  // framed all the same: the parser logs it
  // Cutting Ack at 1, 2, 3 and 29 stops inside the header, right after the length byte and one
  // byte before the end, where a wrong length calculation would show.
  const StreamCase cases[] = {
      {"whole", {Ack}, {Ack}},
      {"any leading byte", {anyLead}, {anyLead}},
      {"bad checksum", {badSum}, {badSum}},
      {"byte by byte", Bytewise(Block), {Block}},
      {"split", Cut(Ack, {1, 2, 3, 29}), {Ack}},
      {"two joined", {Cat({Block, Ack})}, {Block, Ack}},
      {"joined across chunks", Cut(Cat({Block, Ack}), {30}), {Block, Ack}},
      {"garbage before", {Cat({{0x13, 0x37, 0x00}, Ack})}, {Ack}},
      {"garbage between", {Cat({Block, {0xEE, 0xEE}, Ack})}, {Block, Ack}},
      {"partial frame waits", {Cut(Ack, {29})[0]}, {}},
  };
  for (const auto& c : cases) {
    TcpFramer rx;
    EXPECT_EQ(FeedAll(rx, c.chunks), c.frames) << c.name;
  }
}

TEST(TcpFramerTest, KeepsOnlyTheUnfinishedTail) {
  TcpFramer rx;
  const auto parts = Cut(Cat({Ack, Block}), {35});
  EXPECT_EQ(FeedAll(rx, {parts[0]}), std::vector<Bytes>{Ack});
  // Ack takes 30 of the 35 bytes, and the 5 left over are the start of Block.
  EXPECT_EQ(rx.PendingBytes(), 5u);
  rx.Reset();
  EXPECT_EQ(rx.PendingBytes(), 0u);
}

// A flood: however much arrives in one call, the frames in it come out in order, what cannot
// start a frame is dropped and counted, and the framer keeps no more than one unfinished frame.
TEST(TcpFramerTest, AFloodIsFramedAndBounded) {
  const Bytes noise(1 << 20, 0xEE);
  Bytes many;
  for (int i = 0; i < 20000; ++i) many.insert(many.end(), Block.begin(), Block.end());
  // The length byte can be at most 0xFF, or 255, which with the 3 bytes around it makes 258 for
  // the longest frame. One byte less must stay pending in full.
  Bytes longest(TcpFramer::MaxFrameBytes, 0x00);
  longest[1] = TagByte;
  longest[2] = 0xFF;
  struct Case {
    const char* name;
    Bytes stream;
    std::size_t frames;
    std::uint64_t dropped;
    std::size_t pending;
  } cases[] = {
      {"noise only", noise, 0, noise.size() - 1, 1},
      {"frames only", many, 20000, 0, 0},
      {"noise around frames", Cat({noise, many, noise}), 20000, 2 * noise.size() - 1, 1},
      {"longest frame", longest, 1, 0, 0},
      {"longest frame unfinished", Bytes(longest.begin(), longest.end() - 1), 0, 0,
       TcpFramer::MaxFrameBytes - 1},
  };
  for (const auto& c : cases) {
    TcpFramer rx;
    const auto got = FeedAll(rx, {c.stream});
    EXPECT_EQ(got.size(), c.frames) << c.name;
    if (!got.empty()) {
      // The frame's own length byte tells its size, which catches a last frame that was cut short
      // or ran on.
      EXPECT_EQ(got.back().size(), got.back()[2] + 3u) << c.name;
    }
    EXPECT_EQ(rx.DroppedBytes(), c.dropped) << c.name;
    EXPECT_EQ(rx.PendingBytes(), c.pending) << c.name;
    rx.Reset();
    // A reset counts what was pending as dropped, so every byte fed ends up either in a frame or
    // in the count.
    EXPECT_EQ(rx.DroppedBytes(), c.dropped + c.pending) << c.name;
  }
}

TEST(TcpFramerTest, BytesFedFromAFrameHandlerKeepTheirOrder) {
  TcpFramer rx;
  std::vector<Bytes> got;
  bool fedAgain = false;
  rx.OnFrame = [&](std::span<const std::uint8_t> f) {
    got.emplace_back(f.begin(), f.end());
    if (!fedAgain) {
      fedAgain = true;
      Bytes big(100000, 0xEE);  // moves the framer's buffer while this frame is being handled
      big.insert(big.end(), Ack.begin(), Ack.end());
      rx.Feed(big);
      // The frame being handled must stay readable after the nested feed, so the handler compares
      // it with Block once more.
      EXPECT_EQ(Bytes(f.begin(), f.end()), Block);
    }
  };
  rx.Feed(Cat({Block, Ack}));
  // The first Ack was queued behind Block before the handler ran; the second is the one fed from
  // inside it, after its noise was dropped.
  EXPECT_EQ(got, (std::vector<Bytes>{Block, Ack, Ack}));
}

TEST(TcpFramerTest, ANewConnectionDropsAPartialFrame) {
  ControllerRig rig;
  rig.Make();
  Probe(rig.link).Transport = Transport::Tcp;
  // Leaves 12 of Ack's 30 bytes waiting. If the new connection kept them, the first 18 bytes of
  // Block would complete a false frame.
  rig.tcp.OnBytes(Cut(Ack, {12})[0]);
  rig.controller->TcpBtnClick();
  rig.tcp.OnBytes(Block);
  // Block carries 0x0310, whose high byte 3 and low byte 0x10, or 16, are the two indexes, and the
  // data 12 34 is stored high byte first.
  EXPECT_EQ(rig.model.DeviceImage[3][16], 0x1234);  // parsed on its own
  EXPECT_EQ(Probe(rig.link).ReplyState, ReplyState::Answered);
  // Still false, so the status reply begun on the old connection was never completed.
  EXPECT_FALSE(Probe(rig.link).StatusSeen);
}

}  // namespace
}  // namespace qv::test
