// The wire frames: layouts, checksum, scrambled ranges per transport, the hello and the tail.
#include <gtest/gtest.h>

#include <numeric>

#include "link/link_probe.h"
#include "link_fakes.h"

namespace qv::test {
namespace {

// Six different non-zero bytes, so a key applied at the wrong offset changes the expected wire
// bytes.
constexpr std::array<std::uint8_t, KeySize> TestKey{0x11, 0x22, 0x33, 0x44, 0x55, 0x66};

// Undoes the scrambling of a frame as the device does.
Bytes Unscramble(Bytes frame, const std::array<std::uint8_t, KeySize>& key, Transport transport) {
  // The key covers bytes 2 to 7 of a USB report, including length and command, but bytes 4 to 9 of
  // a stream frame, whose length and command stay readable. XOR undoes itself, so the same loop
  // would also scramble. The frame needs at least ten bytes, as the index is not checked.
  const std::size_t first = transport == Transport::Usb ? 2 : 4;
  for (std::size_t i = 0; i < KeySize; ++i) frame[first + i] ^= key[i];
  return frame;
}

// Low byte of the sum of the first `count` bytes. It is 0 when the range ends with a correct
// checksum, so tests can check a frame without knowing the checksum value.
unsigned SumOf(const Bytes& b, std::size_t count) {
  return std::accumulate(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(count), 0u) & 0xFF;
}

class FramesTest : public ::testing::Test {
 protected:
  // Only the fixture's own rig gets the key here. Tests that build a local `LinkRig` have to set
  // it themselves before sending.
  FramesTest() { Probe(rig.link).ScrambleKey = TestKey; }
  Bytes OnlyFrame() {
    auto frames = rig.Frames();
    EXPECT_EQ(frames.size(), 1u);
    // EXPECT does not stop the test, so an empty result is returned instead of calling `back()` on
    // an empty vector.
    return frames.empty() ? Bytes{} : frames.back();
  }
  LinkRig rig;
};

TEST(ChecksumTest, WorkedValueAndHexDump) {
  const Bytes header{0x01, 0x4B, 0x08, 0xA0, 0x00, 0x39};
  // The bytes add up to 12Dh; the low byte is 2Dh, and 100h - 2Dh = D3h brings the sum back to 0.
  EXPECT_EQ(Checksum(header), 0xD3);
  EXPECT_EQ(Checksum(Bytes{}), 0x00);
  // 80h + 80h = 100h has a low byte of 0, so the checksum must wrap to 00h as well.
  EXPECT_EQ(Checksum(Bytes{0x80, 0x80}), 0x00);
  EXPECT_EQ(HexBytes(header), "01 4B 08 A0 00 39");
  EXPECT_EQ(HexBytes(Bytes{}), "");
}

struct WriteCase {
  const char* name;
  Transport transport;
  Bytes wire;
};

TEST_F(FramesTest, ParameterWrite0101Value1234) {
  // The plain frame is 01 4B 1B A7 01 01 12 34 followed by zeros. Key bytes 11h to 66h turn bytes
  // 4 to 9 into 10 23 21 70 55 66; the last two are the bare key, since the plain bytes there are
  // 0.
  Bytes stream{0x01, 0x4B, 0x1B, 0xA7, 0x10, 0x23, 0x21, 0x70, 0x55, 0x66};
  stream.resize(29, 0x00);
  // The plain bytes add up to 156h, so the checksum is AAh. It is computed before scrambling,
  // which is why the USB report carries the same value although other bytes are scrambled.
  stream.push_back(0xAA);
  Bytes usb{0x01, 0x4B, 0x0A, 0x85, 0x32, 0x45, 0x47, 0x52};
  usb.resize(29, 0x00);
  usb.push_back(0xAA);
  // A USB report has a fixed size of 65 bytes, with zeros after the checksum at byte 29.
  usb.resize(65, 0x00);
  const WriteCase cases[] = {{"uart", Transport::Uart, stream},
                             {"tcp", Transport::Tcp, stream},
                             {"usb", Transport::Usb, usb}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh rig per case, because the transmit frame keeps its tail and the fakes keep their
    // writes.
    LinkRig r;
    Probe(r.link).ScrambleKey = TestKey;
    Probe(r.link).Transport = c.transport;
    LinkProbe::SendFrame(r.link, CmdWrite, 0x0101, 0x1234);
    auto frames = r.Frames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(HexBytes(frames[0]), HexBytes(c.wire));
  }
}

TEST_F(FramesTest, BlockReadRequestAndReadDoneAreElevenBytes) {
  Probe(rig.link).PayloadLength = ShortPayload;
  LinkProbe::SendFrame(rig.link, CmdRead, RegBlockRead, 0x0000);
  LinkProbe::SendLinkCommand(rig.link, ReadDone);
  ASSERT_EQ(rig.serial.writes.size(), 2u);
  // Eight payload bytes put the checksum at byte 10. It equals the D3h of the checksum test,
  // because this plain frame is that header followed by zeros.
  EXPECT_EQ(HexBytes(rig.serial.writes[0]), "01 4B 08 A0 11 1B 33 44 55 66 D3");
  EXPECT_EQ(HexBytes(Unscramble(rig.serial.writes[1], TestKey, Transport::Uart)),
            "01 4B 08 A7 00 3A 00 22 00 00 A9");
}

TEST_F(FramesTest, UartHelloCarriesKeyInClearAndKeysTheNextFrame) {
  LinkProbe::NewScrambleKey(rig.link);
  const auto key = Probe(rig.link).ScrambleKey;
  Probe(rig.link).PayloadLength = ShortPayload;
  LinkProbe::SendLinkCommand(rig.link, LinkHello);
  // The hello goes out at full length even though the short length was set, and leaves the long
  // length in force for the frames after it.
  EXPECT_EQ(Probe(rig.link).PayloadLength, LongPayload);
  LinkProbe::SendFrame(rig.link, CmdWrite, 0x0101, 0x1234);
  ASSERT_EQ(rig.serial.writes.size(), 2u);

  const Bytes& hello = rig.serial.writes[0];
  ASSERT_EQ(hello.size(), 30u);
  EXPECT_EQ(HexBytes(Bytes(hello.begin(), hello.begin() + 9)), "01 4B 1B A9 00 3A 00 11 01");
  // Read straight from the wire without unscrambling: the device can only learn the key if the
  // hello carries it in clear.
  const std::array<std::uint8_t, KeySize> announced{hello[9],  hello[10], hello[11],
                                                    hello[12], hello[13], hello[14]};
  EXPECT_EQ(announced, key);
  EXPECT_EQ(SumOf(hello, 30), 0u);

  // The hello's model id and key stay in the tail, so they are bytes 8 and 9 of the next frame.
  const Bytes plain = Unscramble(rig.serial.writes[1], announced, Transport::Uart);
  EXPECT_EQ(HexBytes(Bytes(plain.begin(), plain.begin() + 10)),
            HexBytes(Bytes{0x01, 0x4B, 0x1B, 0xA7, 0x01, 0x01, 0x12, 0x34, 0x01, key[0]}));
  EXPECT_EQ(SumOf(plain, 30), 0u);
}

TEST_F(FramesTest, UsbHelloIsTheKeyReport) {
  Probe(rig.link).Transport = Transport::Usb;
  LinkProbe::SendLinkCommand(rig.link, LinkHello);
  const Bytes report = OnlyFrame();
  ASSERT_EQ(report.size(), 65u);
  // The key sits at bytes 4 to 9, behind the report ID and three header bytes. The rest of the USB
  // hello differs from the stream hello, so the device has to tell them apart by the report ID.
  EXPECT_EQ(HexBytes(Bytes(report.begin(), report.begin() + 16)),
            "02 01 4B 01 11 22 33 44 55 66 4B 79 6B 1D 0B 39");
  ASSERT_EQ(rig.ui.history.size(), 1u);
  // Six characters of prefix and eight bytes at three characters each make 30, so the comparison
  // stops before the last key byte. The listing starts after the report ID.
  EXPECT_EQ(rig.ui.history[0].substr(0, 30), "W 02  01 4b 01 11 22 33 44 55 ");
  EXPECT_EQ(rig.ui.reportIds, std::vector<std::string>{"02"});
}

struct LengthCase {
  Transport transport;
  std::uint8_t payloadLength;
  std::size_t frameSize;
  std::size_t checksumAt;
  std::uint8_t lengthByte;
};

// Over a stream, a payload length N gives a frame of N + 3 bytes with its checksum at N + 2: 8
// gives 11 and 10, 27 gives 30 and 29. USB ignores N here and keeps length byte 27 and checksum
// position 29.
TEST_F(FramesTest, PayloadLengthMovesTheChecksumOverStreamsOnly) {
  const LengthCase cases[] = {
      {Transport::Uart, 8, 11, 10, 8}, {Transport::Uart, 27, 30, 29, 27},
      {Transport::Tcp, 8, 11, 10, 8},  {Transport::Tcp, 27, 30, 29, 27},
      {Transport::Usb, 8, 65, 29, 27}, {Transport::Usb, 27, 65, 29, 27},
  };
  for (const auto& c : cases) {
    // The unary plus prints the byte as a number; without it the stream would take it as a
    // character.
    SCOPED_TRACE(::testing::Message() << "transport " << c.transport << " N " << +c.payloadLength);
    LinkRig r;
    Probe(r.link).ScrambleKey = TestKey;
    Probe(r.link).Transport = c.transport;
    Probe(r.link).PayloadLength = c.payloadLength;
    Probe(r.link).TxFrame[20] = 0x5C;  // a tail byte left by an earlier frame is covered as well
    LinkProbe::SendFrame(r.link, CmdWrite, 0x0305, 0x00C8);
    auto frames = r.Frames();
    ASSERT_EQ(frames.size(), 1u);
    const Bytes plain = Unscramble(frames[0], TestKey, c.transport);
    ASSERT_EQ(plain.size(), c.frameSize);
    EXPECT_EQ(plain[2], c.lengthByte);
    // For N = 8 over a stream, byte 20 lies beyond the frame and must not count; in the other
    // cases the sum only comes to 0 if the checksum included it.
    EXPECT_EQ(SumOf(plain, c.checksumAt + 1), 0u);
    EXPECT_EQ(plain[c.checksumAt], Checksum(std::span(plain.data(), c.checksumAt)));
  }
}

TEST_F(FramesTest, TailIsKeptBetweenFrames) {
  LinkProbe::SetSaveName(rig.link, "Party");
  LinkProbe::SendFrame(rig.link, CmdWrite, RegSave, 4);
  LinkProbe::SendLinkCommand(rig.link, KeepAlive);
  ASSERT_EQ(rig.serial.writes.size(), 2u);
  // Bytes 8 and 9 of the name lie in the scrambled range. The second frame still unscrambles to
  // "Party", so the kept tail is the plain text and scrambling must not be done in place. The
  // checksum has to be computed anew for each frame, as the headers differ.
  for (const Bytes& wire : rig.serial.writes) {
    const Bytes plain = Unscramble(wire, TestKey, Transport::Uart);
    EXPECT_EQ(std::string(plain.begin() + 8, plain.begin() + 24), "Party           ");
    EXPECT_EQ(SumOf(plain, 30), 0u);
  }
  LinkProbe::SetSaveName(rig.link, "A name longer than sixteen");
  EXPECT_EQ(std::string(Probe(rig.link).TxFrame.begin() + 8, Probe(rig.link).TxFrame.begin() + 24),
            "A name longer th");
  // The name field is bytes 8 to 23. A longer name is cut at 16 characters and must not spill into
  // byte 24.
  EXPECT_EQ(Probe(rig.link).TxFrame[24], 0);
}

TEST_F(FramesTest, NothingIsWrittenWithoutAnOpenTransport) {
  struct Case {
    const char* name;
    Transport transport;
    std::function<void(LinkRig&)> close;
  };
  // Each transport is tried both closed and absent, since a null pointer has to be caught before
  // asking whether it is open.
  const Case cases[] = {
      {"serial closed", Transport::Uart, [](LinkRig& r) { r.serial.open = false; }},
      {"no serial port", Transport::Uart, [](LinkRig& r) { Probe(r.link).serial = nullptr; }},
      {"socket inactive", Transport::Tcp, [](LinkRig& r) { r.tcp.active = false; }},
      {"no socket", Transport::Tcp, [](LinkRig& r) { Probe(r.link).tcp = nullptr; }},
      {"no usb device", Transport::Usb, [](LinkRig& r) { r.hid.open = false; }},
      {"no hid layer", Transport::Usb, [](LinkRig& r) { Probe(r.link).hid = nullptr; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LinkRig r;
    Probe(r.link).Transport = c.transport;
    c.close(r);
    // The three senders are tried in turn, as the USB hello is a report of its own and payload
    // frames are filled differently.
    LinkProbe::SendFrame(r.link, CmdWrite, 0x0101, 0x1234);
    LinkProbe::SendLinkCommand(r.link, LinkHello);
    LinkProbe::SendPayloadFrame(r.link, CmdWrite, RegBlockWrite, 27, {});
    EXPECT_TRUE(r.Frames().empty());
    // A frame that was never attempted leaves no history line, unlike a failed write on an open
    // device, which is listed as an error.
    EXPECT_TRUE(r.ui.history.empty());
    EXPECT_EQ(Probe(r.link).TxFrame[1], TagByte);  // the frame was still built
  }
}

TEST_F(FramesTest, UsbHistoryListsThePlainFrameOrTheWriteError) {
  Probe(rig.link).Transport = Transport::Usb;
  LinkProbe::SendFrame(rig.link, CmdWrite, 0x0101, 0x1234);
  rig.hid.failWrites = true;
  LinkProbe::SendFrame(rig.link, CmdWrite, 0x0101, 0x1234);
  ASSERT_EQ(rig.ui.history.size(), 2u);
  std::string expected = "W 01  01 4b 1b a7 01 01 12 34 ";
  // Bytes 0 to 28 are listed, so the checksum at byte 29 is left out. The 01 appears twice, as the
  // report ID and again as byte 0.
  for (int i = 8; i < 29; ++i) expected += "00 ";
  EXPECT_EQ(rig.ui.history[0], expected);
  EXPECT_EQ(rig.ui.history[1], "WRITE ERROR: device gone (1f)");
  // The report ID is shown for the failed write too.
  EXPECT_EQ(rig.ui.reportIds, (std::vector<std::string>{"01", "01"}));
}

TEST_F(FramesTest, LinkCommandsGoToRegister58) {
  const std::uint8_t sent[] = {ReadDone, WriteDone, KeepAlive, LinkBye};
  for (std::uint8_t code : sent) {
    LinkProbe::SendLinkCommand(rig.link, code);
    ASSERT_FALSE(rig.serial.writes.empty());
    const Bytes plain = Unscramble(rig.serial.writes.back(), TestKey, Transport::Uart);
    EXPECT_EQ(HexBytes(Bytes(plain.begin(), plain.begin() + 8)),
              HexBytes(Bytes{0x01, 0x4B, 0x1B, 0xA7, 0x00, 0x3A, 0x00, code}));
  }
  const std::size_t before = rig.serial.writes.size();
  // Codes the sender does not know produce no frame at all, so the number of writes stays the
  // same.
  LinkProbe::SendLinkCommand(rig.link, 0x44);
  LinkProbe::SendLinkCommand(rig.link, 0x00);
  EXPECT_EQ(rig.serial.writes.size(), before);
}

TEST_F(FramesTest, PayloadFramesFillFromByteSix) {
  std::array<std::uint8_t, PayloadSize> payload{};
  // Rising values make a payload shifted by even one byte visible.
  for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<std::uint8_t>(0xB0 + i);
  struct Case {
    Transport transport;
    std::uint8_t length;
    std::size_t size;
    std::size_t payloadBytes;  // payload bytes that reach the frame
  };
  // The payload runs from byte 6 to the checksum: 29 - 6 = 23 bytes for length 27, 10 - 6 = 4 for
  // length 8. Length 40 leaves 36 places, of which 23 are payload and 13 tail.
  const Case cases[] = {
      {Transport::Uart, 27, 30, 23}, {Transport::Tcp, 8, 11, 4},    {Transport::Usb, 27, 65, 23},
      {Transport::Usb, 8, 65, 23},   {Transport::Uart, 40, 43, 23},  // longer than the payload: the
                                                                     // rest is tail
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "transport " << c.transport << " N " << +c.length);
    LinkRig r;
    Probe(r.link).ScrambleKey = TestKey;
    Probe(r.link).Transport = c.transport;
    LinkProbe::SendPayloadFrame(r.link, CmdWrite, RegBlockWrite, c.length, payload);
    auto frames = r.Frames();
    ASSERT_EQ(frames.size(), 1u);
    const Bytes plain = Unscramble(frames[0], TestKey, c.transport);
    ASSERT_EQ(plain.size(), c.size);
    // Unlike plain frames, a payload frame carries the given length over USB as well, even though
    // the checksum stays at byte 29.
    EXPECT_EQ(plain[2], c.length);
    EXPECT_EQ(plain[5], RegBlockWrite);
    // The payload starts where other frames hold their value, so bytes 6 and 7 are payload here.
    for (std::size_t i = 0; i < c.payloadBytes; ++i) EXPECT_EQ(plain[6 + i], payload[i]) << i;
    const std::size_t checksumAt = c.transport == Transport::Usb ? 29 : c.length + 2u;
    EXPECT_EQ(SumOf(plain, checksumAt + 1), 0u);
  }
}

TEST_F(FramesTest, EveryConnectGetsAFreshKey) {
  LinkProbe::NewScrambleKey(rig.link);
  // A copy, since the next call overwrites the key in the link.
  const auto first = Probe(rig.link).ScrambleKey;
  LinkProbe::NewScrambleKey(rig.link);
  EXPECT_NE(Probe(rig.link).ScrambleKey, first);
}

}  // namespace
}  // namespace qv::test
