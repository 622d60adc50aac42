// The simulated processor's answers, frame by frame, as the program's reply parser reads them.
#include "sim/core/device.h"

#include <gtest/gtest.h>

#include <map>

#include "sim/frames.h"

namespace qv::sim::test {
namespace {

// Feeds request frames into a Device and checks the frames it hands to OnSend, on a clock that the
// tests move themselves. Wire sorts sent frames by link number, and Feed, One and Advance pass in
// bytes or time and take out what came back. Save, load and recovery are answered only once Poll
// sees that busyMs has passed, so their tests must step the clock. The image, a table of words by
// channel and index, is the state that writes change and block reads report.
constexpr int BusyMs = 500;

class DeviceTest : public ::testing::Test {
 protected:
  DeviceTest() : dev_(Config(1)) { Wire(dev_); }

  static DeviceConfig Config(int model) {
    DeviceConfig c;
    c.model = model;
    c.busyMs = BusyMs;
    c.identity.password = 123456;
    return c;
  }
  // Each call overwrites link_, so wiring a second device changes the default link number, while
  // Feed and Advance still talk to dev_.
  void Wire(Device& d) {
    d.OnSend = [this](int link, const Bytes& b) { sent_[link].push_back(b); };
    link_ = d.OpenLink(LinkKind::Tcp);
  }
  // Feeds bytes on the link and returns the frames sent back.
  std::vector<Bytes> Feed(const Bytes& in, int link = 0) {
    // 0 stands for the default link, so it can't be used to name a real one.
    if (!link) link = link_;
    dev_.Receive(link, in, now_);
    auto out = std::move(sent_[link]);
    // A moved-from vector has no guaranteed content; clearing it makes sure that the next call
    // returns new frames alone.
    sent_[link].clear();
    return out;
  }
  // EXPECT_EQ doesn't stop the test, so a missing answer comes back as an empty frame instead of
  // an access to an element that isn't there.
  Bytes One(const Bytes& in) {
    auto out = Feed(in);
    EXPECT_EQ(out.size(), 1u);
    return out.empty() ? Bytes{} : out[0];
  }
  void SayHello() {
    Bytes r = One(Hello());
    ASSERT_EQ(ReplyValue(r), StatusAck);
  }
  // The clock moves before Poll, so work due exactly at the new time is finished in this call.
  // Frames for other links stay in sent_.
  std::vector<Bytes> Advance(int ms) {
    now_ += ms;
    dev_.Poll(now_);
    auto out = std::move(sent_[link_]);
    sent_[link_].clear();
    return out;
  }

  Device dev_;
  std::map<int, std::vector<Bytes>> sent_;
  int link_ = 0;
  std::int64_t now_ = 1000;
};

TEST(WireTest, ChecksumOfTheWorkedReadRequest) {
  const Bytes b{0x01, 0x4B, 0x08, 0xA0, 0x00, 0x39};
  // The bytes add up to 0x12D; the low byte 0x2D negated is 0xD3, so the sum including the
  // checksum ends in 00.
  EXPECT_EQ(Checksum(b.data(), b.size()), 0xD3);
}

TEST_F(DeviceTest, HelloIsAcknowledgedAsAHealthyStatus) {
  Bytes r = One(Hello());
  ExpectReplyLayout(r);
  EXPECT_EQ(r.size(), 30u);
  EXPECT_EQ(r[3], CmdWrite);
  EXPECT_EQ(ReplyKind(r), RegStatus);
  EXPECT_EQ(ReplyValue(r), StatusAck);
  EXPECT_EQ(r[24], 0x55);
}

TEST_F(DeviceTest, HelloOfAnotherModelGetsStatus15) {
  Device other(Config(2));
  Wire(other);
  // Feed would reach dev_, so the other device is called directly. It is model 2 and gets the
  // hello for model 1.
  other.Receive(link_, Hello(1), now_);
  ASSERT_EQ(sent_[link_].size(), 1u);
  ExpectReplyLayout(sent_[link_][0]);
  EXPECT_EQ(ReplyValue(sent_[link_][0]), StatusOtherModel);
}

TEST_F(DeviceTest, BlockReadsAnswerTenWordsOfTheImage) {
  SayHello();
  // Index 85 is the sixth word of the second case, which starts at 80, so its value is expected in
  // r[18] and r[19].
  dev_.SetWord(3, 85, 0xBEEF);
  struct Case {
    int ch, start;
    std::uint8_t n;
  } cases[] = {{0, 0, 8}, {3, 80, 8}, {17, 80, 27}, {0, 110, 8}, {8, 60, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "channel " << c.ch << " start " << c.start);
    // The address word packs the channel in the high byte and the start in the low one: channel 3,
    // start 80 is 0x0350.
    Bytes r = One(Request(CmdRead, RegBlockRead, c.ch * 256 + c.start, c.n));
    ExpectReplyLayout(r);
    ASSERT_EQ(r[2], 26);
    EXPECT_EQ(r[3], CmdRead);
    EXPECT_EQ(ReplyKind(r), RegBlockRead);
    EXPECT_EQ(r[6], c.ch);
    EXPECT_EQ(r[7], c.start);
    for (int j = 0; j < 10; ++j) {
      const int idx = c.start + j;
      // A block that runs past the image keeps its ten words and is filled with zeros: start 110
      // covers indexes 110 to 119.
      const int expect = idx < ImageWidth ? dev_.image()[c.ch][idx] : 0;
      EXPECT_EQ(r[8 + 2 * j] * 256 + r[9 + 2 * j], expect) << "index " << idx;
    }
  }
}

TEST_F(DeviceTest, BlockReadOfAChannelOutsideTheImageAnswersNoWords) {
  SayHello();
  Bytes r = One(Request(CmdRead, RegBlockRead, 18 * 256, 8));
  ExpectReplyLayout(r);
  // Without words the length byte is 6; ten words of two bytes make it 26.
  EXPECT_EQ(r[2], 6);
  EXPECT_EQ(r[6], 18);
}

TEST_F(DeviceTest, NameRequestsAnswerTheSlotNames) {
  SayHello();
  for (int slot : {0, 9}) {
    Bytes r = One(Request(CmdRead, RegModeName, slot, 8));
    ExpectReplyLayout(r);
    EXPECT_EQ(ReplyKind(r), RegModeName);
    EXPECT_EQ(r[7], slot);
    // The name fills 16 bytes from r[8] on, padded with spaces; slot 0 is called Mode 1.
    std::string name(r.begin() + 8, r.begin() + 24);
    std::string expect = "Mode " + std::to_string(slot + 1);
    expect.resize(16, ' ');
    EXPECT_EQ(name, expect);
  }
}

TEST_F(DeviceTest, DeviceIdReplyCarriesTheIdentityWords) {
  SayHello();
  Bytes r = One(Request(CmdRead, RegDeviceId, 0, 8));
  ExpectReplyLayout(r);
  EXPECT_EQ(ReplyKind(r), RegDeviceId);
  // The first identity word takes the two bytes in which a block read repeats channel and start,
  // so the words begin two bytes earlier here.
  EXPECT_EQ(r[6] * 256 + r[7], dev_.image()[0][2]);
  EXPECT_EQ(r[8] * 256 + r[9], dev_.image()[0][3]);
}

TEST_F(DeviceTest, ParameterWritesOfBothLengthsUpdateTheImage) {
  SayHello();
  struct Case {
    int code, word;
    std::uint8_t n;
  } cases[] = {{0x0301, 0x1234, 27}, {0x0A02, 0x1E78, 8}, {0x0021, 1, 27}, {0x1153, 99, 27}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Bytes r = One(Request(CmdWrite, c.code, c.word, c.n));
    ExpectReplyLayout(r);
    EXPECT_EQ(ReplyValue(r), StatusAck);
    EXPECT_EQ(dev_.image()[c.code / 256][c.code % 256], c.word);
  }
}

TEST_F(DeviceTest, RefusedRequestsAnswerStatus6AndChangeNothing) {
  SayHello();
  const Image before = dev_.image();
  // Several cases sit right on a border: slots end at 9, channels at 17 and writable indexes at
  // 84, which makes 0x0355, index 85 of channel 3, the first one refused.
  struct Case {
    const char* what;
    std::uint8_t cmd;
    int addr, value;
  } cases[] = {
      {"identity word", CmdWrite, 0x0002, 7},
      {"password word", CmdWrite, 0x0023, 1},
      {"channel 18", CmdWrite, 18 * 256 + 1, 5},
      {"index beyond the transfer", CmdWrite, 0x0355, 5},
      {"save slot 10", CmdWrite, RegSave, 10},
      {"load slot 10", CmdWrite, RegLoad, 10},
      {"recovery value 16", CmdWrite, RegRecovery, 16},
      {"link command 44h", CmdWrite, RegLinkCommand, 0x44},
      {"system command 3", CmdWrite, RegSystemCommand, 3},
      {"read of 0005h", CmdRead, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes r = One(Request(c.cmd, c.addr, c.value));
    ExpectReplyLayout(r);
    EXPECT_EQ(ReplyKind(r), RegStatus);
    EXPECT_EQ(ReplyValue(r), StatusRefused);
  }
  EXPECT_EQ(dev_.image(), before);
  // A refused save, load or recovery must not start the delay either.
  EXPECT_FALSE(dev_.Busy());
  EXPECT_EQ(dev_.counters().refused, std::size(cases));
}

TEST_F(DeviceTest, LinkCommandsAreAcknowledgedExceptBye) {
  SayHello();
  for (int code : {ReadDone, WriteDone, KeepAlive}) {
    Bytes r = One(Request(CmdWrite, RegLinkCommand, code, 8));
    EXPECT_EQ(ReplyValue(r), StatusAck) << code;
  }
  // Bye gets no answer, so it goes through Feed; One would expect a frame.
  EXPECT_TRUE(Feed(Request(CmdWrite, RegLinkCommand, LinkBye, 27)).empty());
}

TEST_F(DeviceTest, BlockWriteStoresTenWordsUpToIndex84) {
  SayHello();
  // Word i has i + 1 in its high byte and 0x10 * i in its low one, so word 3 is 0x0430 and a
  // swapped or shifted word shows.
  Bytes tail;
  for (int i = 0; i < 10; ++i) {
    tail.push_back(static_cast<std::uint8_t>(i + 1));
    tail.push_back(static_cast<std::uint8_t>(0x10 * i));
  }
  const std::uint16_t beyond = dev_.image()[4][85];
  Bytes r = One(Request(CmdWrite, RegBlockWrite, 4 * 256 + 80, 27, tail));
  EXPECT_EQ(ReplyValue(r), StatusAck);
  // From start 80, words 0 to 4 land on indexes 80 to 84. The other five are dropped, yet the
  // request is acknowledged.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(dev_.image()[4][80 + i], (i + 1) * 256 + 0x10 * i);
  EXPECT_EQ(dev_.image()[4][85], beyond);
}

TEST_F(DeviceTest, SaveIsAnsweredAfterTheDelayAndStoresTheNamedSlot) {
  SayHello();
  One(Request(CmdWrite, 0x0305, 17));
  const std::string name = "Party room 2    ";
  EXPECT_TRUE(Feed(Request(CmdWrite, RegSave, 4, 27, Bytes(name.begin(), name.end()))).empty());
  EXPECT_TRUE(dev_.Busy());
  // A request arriving meanwhile waits for the save.
  EXPECT_TRUE(Feed(Request(CmdWrite, RegLinkCommand, KeepAlive, 27)).empty());
  // The answer is due exactly BusyMs after the request: nothing comes one millisecond earlier.
  EXPECT_TRUE(Advance(BusyMs - 1).empty());
  auto out = Advance(1);
  // The save is answered first, then the keep-alive that waited behind it.
  ASSERT_EQ(out.size(), 2u);
  ExpectReplyLayout(out[0]);
  EXPECT_EQ(ReplyValue(out[0]), StatusSaved);
  EXPECT_EQ(ReplyValue(out[1]), StatusAck);
  EXPECT_EQ(dev_.SlotName(4), name);
  EXPECT_EQ(dev_.image()[0][RegSave], 4);

  Bytes r = One(Request(CmdRead, RegModeName, 4, 8));
  EXPECT_EQ(std::string(r.begin() + 8, r.begin() + 24), name);
}

TEST_F(DeviceTest, LoadRecallsTheSlotAndReportsItBeforeTheAcknowledgement) {
  SayHello();
  One(Request(CmdWrite, 0x0305, 17));
  Feed(Request(CmdWrite, RegSave, 2, 27, Bytes(16, 'x')));
  Advance(BusyMs);
  // The slot holds 17 and the image now 3, so the two can be told apart after the load.
  One(Request(CmdWrite, 0x0305, 3));
  Feed(Request(CmdWrite, RegLoad, 2));
  // The stored values replace the image at the end of the delay, not when the request arrives.
  EXPECT_EQ(dev_.image()[3][5], 3);
  auto out = Advance(BusyMs);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(ReplyKind(out[0]), RegLoad);
  EXPECT_EQ(ReplyValue(out[0]), 2);
  EXPECT_EQ(ReplyValue(out[1]), StatusLoaded);
  EXPECT_EQ(dev_.image()[3][5], 17);
  EXPECT_EQ(dev_.image()[0][RegLoad], 2);
}

TEST_F(DeviceTest, RecoveryRestoresTheFactoryAudioSettingsButKeepsThePassword) {
  SayHello();
  const Image factory = dev_.image();
  // Changes a word of channel 11, so the recovery has something to undo.
  One(Request(CmdWrite, 0x0B0B, 12));
  // The four bytes set word 35 to 0 * 100 + 42 and word 36 to 17, values that must survive the
  // recovery.
  One(Request(CmdWrite, RegSystemCommand, 2, 27, {0, 42, 0, 17}));
  Feed(Request(CmdWrite, RegRecovery, 17));
  auto out = Advance(BusyMs);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(ReplyValue(out[0]), StatusRecovered);
  // Starts at channel 1 because channel 0 holds the password words, which have to differ from the
  // earlier copy.
  for (int ch = 1; ch < ChannelCount; ++ch) EXPECT_EQ(dev_.image()[ch], factory[ch]) << ch;
  EXPECT_EQ(dev_.image()[0][35], 42);
  EXPECT_EQ(dev_.image()[0][36], 17);
}

TEST_F(DeviceTest, PasswordChangeSetsWords35And36ForTheNextDownload) {
  SayHello();
  const int p = 654321;
  // Two digits go in each byte: 654321 becomes 65, 43, 0, 21. The device joins the first two into
  // 65 * 100 + 43 = 6543 for word 35 and keeps 21 for word 36.
  const Bytes payload{static_cast<std::uint8_t>(p / 10000),
                      static_cast<std::uint8_t>(p % 10000 / 100), 0,
                      static_cast<std::uint8_t>(p % 100)};
  Bytes r = One(Request(CmdWrite, RegSystemCommand, 2, 27, payload));
  EXPECT_EQ(ReplyValue(r), StatusAck);
  EXPECT_EQ(dev_.image()[0][35], p / 100);
  EXPECT_EQ(dev_.image()[0][36], p % 100);
  Bytes block = One(Request(CmdRead, RegBlockRead, 30, 8));
  // The block starts at 30, so word 35 is five words in, 10 bytes after r[8], and word 36 follows
  // at 12.
  EXPECT_EQ(block[8 + 10] * 256 + block[9 + 10], p / 100);
  EXPECT_EQ(block[8 + 12] * 256 + block[9 + 12], p % 100);
}

TEST_F(DeviceTest, TheLogNeverShowsThePassword) {
  std::vector<std::string> lines;
  dev_.OnLog = [&lines](bool, const std::string& line) { lines.push_back(line); };
  SayHello();
  // The bytes are 65, 43, 0 and 21, so the password is 654321 again.
  One(Request(CmdWrite, RegSystemCommand, 2, 27, {0x41, 0x2B, 0, 0x15}));
  One(Request(CmdRead, RegBlockRead, 30, 8));  // words 35 and 36 are the 6th and 7th
  std::size_t masked = 0;
  for (const std::string& line : lines) {
    if (line.find(" 00 37 00 02 ") != std::string::npos) {
      EXPECT_NE(line.find("00 37 00 02 ** ** ** ** 00"), std::string::npos) << line;
      ++masked;
    }
    // Picks the answer to the block read: length 1Ah, command A0h, register 0039h, then channel 0
    // and start 1Eh, which is 30.
    if (line.find(" tx 05 4B 1A A0 00 39 00 1E ") != std::string::npos) {
      EXPECT_NE(line.find(" ** ** ** ** "), std::string::npos) << line;
      EXPECT_EQ(line.find("19 8F"), std::string::npos) << line;  // 6543 = 198Fh
      ++masked;
    }
  }
  // Both lines must have been found; otherwise the checks in the loop could pass without having
  // run.
  EXPECT_EQ(masked, 2u);
}

TEST_F(DeviceTest, PasswordChangeMissingItsLastDigitsIsRefused) {
  SayHello();
  const Image before = dev_.image();
  // Only 65 and 43 are sent, the first four digits. The image must stay whole, with no
  // half-changed password.
  Bytes r = One(Request(CmdWrite, RegSystemCommand, 2, 8, {65, 43}));
  EXPECT_EQ(ReplyValue(r), StatusRefused);
  EXPECT_EQ(dev_.image(), before);
}

TEST_F(DeviceTest, BadFramesAreCountedAndTheStreamResynchronises) {
  SayHello();
  const Bytes good = Request(CmdRead, RegModeName, 3, 8);
  // Well formed but under another key: its write of 9 to channel 3, index 1 must not reach the
  // image.
  Bytes wrongKey = Request(CmdWrite, 0x0301, 9, 27, {}, Key{1, 2, 3, 4, 5, 6});
  Bytes stream{0x00, 0xFF, 0x01, 0x4B, 0x1B, 0xA7};  // garbage and a header that leads nowhere
  stream.insert(stream.end(), wrongKey.begin(), wrongKey.end());
  stream.insert(stream.end(), {0x01, 0x4B, 0x09, 0x13});  // a length no request has
  stream.insert(stream.end(), good.begin(), good.end());

  std::vector<Bytes> out;
  for (std::uint8_t b : stream) {  // byte by byte, as a slow line delivers them
    for (Bytes& r : Feed({b})) out.push_back(std::move(r));
  }
  // Of the whole stream, just the last request is answered; the bad pieces get no reply.
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(ReplyKind(out[0]), RegModeName);
  EXPECT_EQ(out[0][7], 3);
  EXPECT_NE(dev_.image()[3][1], 9);
  EXPECT_GE(dev_.counters().bad, 2u);
  EXPECT_GT(dev_.SkippedBytes(), 0u);
}

TEST_F(DeviceTest, JoinedRequestsAreAllAnswered) {
  Bytes stream = Hello();
  for (int slot = 0; slot < 3; ++slot) {
    Bytes f = Request(CmdRead, RegModeName, slot, 8);
    stream.insert(stream.end(), f.begin(), f.end());
  }
  auto out = Feed(stream);
  ASSERT_EQ(out.size(), 4u);
  // out[0] answers the hello, so the answer for slot 0 is at index 1.
  for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(out[1 + slot][7], slot);
  EXPECT_EQ(dev_.counters().bad, 0u);
}

TEST_F(DeviceTest, UsbKeyReportAndScrambledReports) {
  const int usb = dev_.OpenLink(LinkKind::Usb);
  // Config() leaves usbKeyMask at its default, so a default configuration gives the mask that dev_
  // uses.
  const DeviceConfig cfg;
  // A key report that differs in a single bit is counted as bad and gets no answer.
  EXPECT_TRUE(Feed(UsbKeyReport(static_cast<std::uint8_t>(cfg.usbKeyMask ^ 1)), usb).empty());
  EXPECT_EQ(dev_.counters().bad, 1u);

  auto out = Feed(UsbKeyReport(cfg.usbKeyMask), usb);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(ReplyValue(out[0]), StatusAck);

  out = Feed(UsbRequest(CmdRead, RegBlockRead, 0x0300), usb);
  ASSERT_EQ(out.size(), 1u);
  ExpectReplyLayout(out[0]);
  EXPECT_EQ(out[0][8] * 256 + out[0][9], dev_.image()[3][0]);

  // A wrong key is dropped without a reply even after a good key report, and raises the count to
  // 2.
  EXPECT_TRUE(Feed(UsbRequest(CmdRead, RegBlockRead, 0x0300, Key{9, 9, 9, 9, 9, 9}), usb).empty());
  EXPECT_EQ(dev_.counters().bad, 2u);
}

TEST_F(DeviceTest, SerialNoiseNeverContainsTheSyncByte) {
  const int serial = dev_.OpenLink(LinkKind::Serial);
  dev_.SetSerialNoise(200);
  auto out = Feed(Hello(), serial);
  ASSERT_EQ(out.size(), 1u);
  // 200 bytes of noise come before the 30 bytes of the reply, in one send.
  ASSERT_EQ(out[0].size(), 230u);
  for (int i = 0; i < 200; ++i) EXPECT_NE(out[0][i], 0x05);
  ExpectReplyLayout(Bytes(out[0].begin() + 200, out[0].end()));
}

TEST_F(DeviceTest, VolumePushGoesToLinksThatSaidHello) {
  const int quiet = dev_.OpenLink(LinkKind::Serial);
  SayHello();
  // Push is called directly, so its frame stays in sent_. SayHello has already taken its own
  // answer out, which leaves one frame to find.
  EXPECT_TRUE(dev_.Push(22));
  ASSERT_EQ(sent_[link_].size(), 1u);
  EXPECT_EQ(ReplyKind(sent_[link_][0]), 22);
  EXPECT_EQ(ReplyValue(sent_[link_][0]), dev_.image()[0][22]);
  EXPECT_TRUE(sent_[quiet].empty());
  EXPECT_FALSE(dev_.Push(24));
}

TEST_F(DeviceTest, ClosingALinkDuringASaveDropsOnlyItsAnswer) {
  SayHello();
  Feed(Request(CmdWrite, RegSave, 1));
  dev_.CloseLink(link_);
  Advance(BusyMs);
  EXPECT_FALSE(dev_.Busy());
  // The save itself runs to its end; the list is kept by link number, so a late answer to the
  // closed link would still show here.
  EXPECT_TRUE(sent_[link_].empty());
}

}  // namespace
}  // namespace qv::sim::test
