// The reply parser: each reply kind, bad checksums, foreign addresses and frames cut short.
#include <gtest/gtest.h>

#include <memory>

#include "link/link_probe.h"
#include "link_fakes.h"

namespace qv::test {
namespace {

// A well-formed UART reply: sync, tag, N, echo, address, value, payload, checksum (N+3 bytes).
Bytes Reply(int kind, int value, const Bytes& payload = {}, int addressHigh = 0,
            std::uint8_t echo = CmdRead) {
  Bytes f = {SerialSync,
             TagByte,
             0,
             echo,
             static_cast<std::uint8_t>(addressHigh),
             static_cast<std::uint8_t>(kind),
             static_cast<std::uint8_t>(value >> 8),
             static_cast<std::uint8_t>(value & 0xFF)};
  f.reserve(f.size() + payload.size() + 1);
  for (std::uint8_t b : payload) f.push_back(b);
  // N can only be filled in once the payload is in place, and has to be there before Checksum
  // reads the buffer. Without a payload it is 8 - 2 = 6 and the finished frame has 9 bytes; with
  // ten words it is 28 - 2 = 26 and the frame has 29.
  f[2] = static_cast<std::uint8_t>(f.size() - 2);
  f.push_back(Checksum(f));
  return f;
}

// Splits each word into two bytes, high byte first, the order in which the value field of a reply
// is also laid out: 0x0C22 becomes 0x0C, 0x22. Ten words therefore give a payload of 20 bytes.
Bytes Words(std::initializer_list<int> words) {
  Bytes out;
  for (int w : words) {
    out.push_back(static_cast<std::uint8_t>(w >> 8));
    out.push_back(static_cast<std::uint8_t>(w & 0xFF));
  }
  return out;
}

// Brings any name to exactly SlotNameSize bytes: a short one is filled up with zero bytes, a
// longer one would be cut. The zero bytes matter to NameReplies, where each comes back as a
// question mark.
Bytes NamePayload(const std::string& name) {
  Bytes out(name.begin(), name.end());
  out.resize(SlotNameSize, 0);
  return out;
}

// The payload starts at frame byte 8, so its index 16 is frame byte 24, where the device status is
// read. Every other byte holds a filler that differs from the statuses used here, so a read from a
// wrong offset shows up as a wrong value.
Bytes StatusPayload(std::uint8_t deviceStatus) {
  Bytes out(17, 0x21);  // readings in bytes 8..18, then up to byte 24
  out[16] = deviceStatus;
  return out;
}

// Parses a heap copy of exactly the bytes given, so that the sanitizer catches a read past them.
void ParseExact(Link& link, const Bytes& frame) {
  // The copy lives only for this call. An empty frame still works: the array then has no elements
  // and the span has size 0.
  auto copy = std::make_unique<std::uint8_t[]>(frame.size());
  std::copy(frame.begin(), frame.end(), copy.get());
  link.ParseReply(std::span<const std::uint8_t>(copy.get(), frame.size()));
}

// Gives each test one rig and a list of the events its link raises. Tests that loop over cases
// build a LinkRig per case instead, with their own list, so that one case cannot lend its state to
// the next.
class ReplyParserTest : public ::testing::Test {
 protected:
  ReplyParserTest() {
    Probe(rig.link).OnLinkEvent = [this](LinkEvent e) { events.push_back(e); };
  }
  // Drops the result of ParseReply; tests that care about it call the link directly.
  void Parse(const Bytes& frame) { ParseExact(rig.link, frame); }
  LinkRig rig;
  std::vector<LinkEvent> events;
};

// Everything a reply can change, memo lines excepted.
struct Observed {
  decltype(Model::DeviceImage) image;
  std::array<std::string, ModeNameCount> names;
  std::uint8_t deviceStatus;
  ReplyState replyState;
  LinkState linkState;
  bool ready, statusSeen;
  std::vector<int> selections;
  std::vector<std::pair<VolumeBar, int>> volumes;
  std::string deviceId;
  std::size_t events;
  // The defaulted comparison takes in each field, so a new field is compared without further work
  // once Observe fills it.
  friend bool operator==(const Observed&, const Observed&) = default;
};

// The values are matched to the fields of Observed by position, so both lists must keep the same
// order. Events enter as a count only; tests that need to know which event came look at the list.
Observed Observe(const LinkRig& r, const std::vector<LinkEvent>& events) {
  return {r.model.DeviceImage,
          Probe(r.link).ModeNames,
          Probe(r.link).DeviceStatus,
          Probe(r.link).ReplyState,
          Probe(r.link).LinkState,
          Probe(r.link).ReadyFlag,
          Probe(r.link).StatusSeen,
          r.ui.sysModeSelections,
          r.ui.volumes,
          r.ui.deviceId,
          events.size()};
}

// The value field carries the start address, channel * 256 + index. Ten words from index 80 would
// reach 89, but only 80..83 are stored; the -1 put in beforehand shows that 84..89 were not
// touched, not even with zeros.
TEST_F(ReplyParserTest, BlockReplyStoresWordsBelowIndex84) {
  for (int i = 80; i < 90; ++i) rig.model.DeviceImage[ChMusic][i] = -1;
  Bytes payload =
      Words({0x0101, 0x0202, 0x0303, 0x0404, 0x0505, 0x0606, 0x0707, 0x0808, 0x0909, 0x0A0A});
  Parse(Reply(RegBlockRead, ChMusic * 256 + 80, payload));
  EXPECT_EQ(rig.model.DeviceImage[ChMusic][80], 0x0101);
  EXPECT_EQ(rig.model.DeviceImage[ChMusic][83], 0x0404);
  for (int i = 84; i < 90; ++i) EXPECT_EQ(rig.model.DeviceImage[ChMusic][i], -1) << i;
  EXPECT_EQ(Probe(rig.link).ReplyState, ReplyState::Answered);
  EXPECT_TRUE(rig.ui.memo.empty());
}

// A block reply counts as an answer even when none of it can be stored. Channels run from 0 to 17,
// so 18 is the first one outside, and 255 * 256 + 250 = 65530 tries an address near the top of the
// 16-bit range.
TEST_F(ReplyParserTest, BlockReplyWithoutWordsOrForAnUnknownChannelStoresNothing) {
  const auto before = rig.model.DeviceImage;
  const Bytes tenWords = Words({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  const Bytes cases[] = {
      Reply(RegBlockRead, ChMusic * 256),              // N = 6
      Reply(RegBlockRead, 18 * 256, tenWords),         // channel 18
      Reply(RegBlockRead, 255 * 256 + 250, tenWords),  // channel 255
  };
  for (const Bytes& frame : cases) {
    // Put back for each frame; otherwise the Answered left by the previous frame would satisfy the
    // check.
    Probe(rig.link).ReplyState = ReplyState::RequestOut;
    Parse(frame);
    EXPECT_EQ(Probe(rig.link).ReplyState, ReplyState::Answered) << HexBytes(frame);
  }
  EXPECT_EQ(rig.model.DeviceImage, before);
}

// The value field picks the slot, 0..16. Among single bytes, 0x1E and 0x7F are kept while 0, 0x1D
// and 0x80 turn into question marks, yet a two-byte character of the device's code page is
// converted as a whole: four bytes become the two characters before "OK". A slot out of range
// stores nothing but still counts as an answer.
TEST_F(ReplyParserTest, NameReplies) {
  struct Case {
    const char* what;
    int slot;
    Bytes name;
    int storedAt;  // -1: not stored
    std::string expected;
  };
  const Case cases[] = {
      {"all zero", 0, NamePayload(""), 0, "????????????????"},
      {"blank padded", 3, NamePayload("Home            "), 3, "Home            "},
      {"printable edges", 5, NamePayload("\x1d\x1e\x7f\x80z"), 5,
       std::string("?\x1e\x7f?z") + "???????????"},
      {"last slot", 16, NamePayload("Sixteen"), 16, "Sixteen?????????"},
      {"a Chinese name in the device's code page", 2, NamePayload("\xbf\xa8\xc0\xadOK          "),
       2, "卡拉OK          "},
      {"beyond the slots", 17, NamePayload("Seventeen"), -1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LinkRig r;
    Probe(r.link).ReplyState = ReplyState::RequestOut;
    r.link.ParseReply(Reply(RegModeName, c.slot, c.name));
    EXPECT_EQ(Probe(r.link).ReplyState, ReplyState::Answered);
    for (std::size_t i = 0; i < ModeNameCount; ++i) {
      // The other slots must remain empty, so a name stored under a wrong index fails twice: at
      // the slot it hit and at the one it missed.
      const std::string want = static_cast<int>(i) == c.storedAt ? c.expected : "";
      EXPECT_EQ(Probe(r.link).ModeNames[i], want) << i;
    }
  }
}

// Only codes 2, 4, 7 and 8 acknowledge. 0x0102 has the low byte of a valid code, so it shows that
// both value bytes are compared. Code 15 raises OtherModel and leaves the request open. The health
// byte 0x55 is taken only together with an acknowledgement; otherwise DeviceStatus keeps its
// initial 0.
TEST_F(ReplyParserTest, StatusAcknowledgements) {
  struct Case {
    int code;
    bool acknowledged;
    std::vector<LinkEvent> events;
  };
  const Case cases[] = {
      {2, true, {}},  {4, true, {}},  {7, true, {}},       {8, true, {}},
      {6, false, {}}, {3, false, {}}, {0x0102, false, {}}, {15, false, {LinkEvent::OtherModel}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    LinkRig r;
    std::vector<LinkEvent> raised;
    Probe(r.link).OnLinkEvent = [&](LinkEvent e) { raised.push_back(e); };
    Probe(r.link).ReplyState = ReplyState::RequestOut;
    r.link.ParseReply(Reply(RegStatus, c.code, StatusPayload(0x55)));
    EXPECT_EQ(Probe(r.link).StatusSeen, c.acknowledged);
    EXPECT_EQ(Probe(r.link).ReadyFlag, c.acknowledged);
    EXPECT_EQ(Probe(r.link).ReplyState,
              c.acknowledged ? ReplyState::Answered : ReplyState::RequestOut);
    EXPECT_EQ(Probe(r.link).DeviceStatus, c.acknowledged ? 0x55 : 0);
    EXPECT_EQ(raised, c.events);
  }
}

// A push that arrives while the link is not online is dropped and not kept for later: after the 40
// sent during Found, going online and sending 55 leaves 55 as the only entry.
TEST_F(ReplyParserTest, VolumePushesReachTheBarsOnlyWhileOnline) {
  struct Case {
    int kind;
    VolumeBar bar;
  };
  const Case cases[] = {{21, VolumeBar::Music}, {22, VolumeBar::Mic}, {23, VolumeBar::Effect}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    LinkRig r;
    std::vector<LinkState> stateDuring;
    // Samples the state at the moment the bar is moved. The link must read Offline there, a state
    // in which SendParam stores a value without sending it, so a bar that reports its change does
    // not write the value back to the device.
    r.ui.onVolume = [&](VolumeBar, int) { stateDuring.push_back(Probe(r.link).LinkState); };
    Probe(r.link).LinkState = LinkState::Found;  // a download is running
    r.link.ParseReply(Reply(c.kind, 40));
    EXPECT_TRUE(r.ui.volumes.empty());
    Probe(r.link).LinkState = LinkState::Online;
    r.link.ParseReply(Reply(c.kind, 55));
    EXPECT_EQ(r.ui.volumes, (std::vector<std::pair<VolumeBar, int>>{{c.bar, 55}}));
    EXPECT_EQ(stateDuring, std::vector<LinkState>{LinkState::Offline});
    // The Offline state lasts only for the bar's update; if it stayed, the next push would be
    // dropped.
    EXPECT_EQ(Probe(r.link).LinkState, LinkState::Online);
  }
}

// The identifier is made of four bytes, two from the value field and two from the payload, written
// as uppercase hex with leading zeros: 0x0A1B and 2C F0 give "0A1B2CF0".
TEST_F(ReplyParserTest, ModeSlotAndDeviceIdentifier) {
  Parse(Reply(RegLoad, 7, {}, 0, CmdWrite));
  EXPECT_EQ(rig.ui.sysModeSelections, std::vector<int>{7});
  Parse(Reply(RegDeviceId, 0x0A1B, {0x2C, 0xF0}));
  EXPECT_EQ(rig.ui.deviceId, "0A1B2CF0");
}

// The first four frames are ones that would take effect with a high address byte of 0; here it is
// 1. Kind 99 has the right address but no meaning. The memo stays empty, so such frames are
// ignored without a log entry.
TEST_F(ReplyParserTest, OtherAddressesAndKindsHaveNoEffect) {
  // Volume pushes are dropped in other states anyway, so without this the volume frame would prove
  // nothing about its address.
  Probe(rig.link).LinkState = LinkState::Online;
  const auto online = Observe(rig, events);
  const Bytes cases[] = {
      Reply(RegBlockRead, ChMusic * 256, Words({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), 1),
      Reply(RegStatus, 2, StatusPayload(0x55), 1),
      Reply(RegModeName, 0, NamePayload("x"), 1),
      Reply(21, 50, {}, 1),
      Reply(99, 50),
  };
  for (const Bytes& frame : cases) Parse(frame);
  EXPECT_EQ(Observe(rig, events), online);
  EXPECT_TRUE(rig.ui.memo.empty());
}

// The request stays open after a bad checksum, since the snapshot includes ReplyState. Three memo
// lines are written: a separator, the computed and the received checksum in decimal, and the whole
// frame in hex.
TEST_F(ReplyParserTest, BadChecksumIsLoggedAndNothingOfTheFrameIsStored) {
  Bytes frame = Reply(RegBlockRead, ChMic2 * 256, Words({0x1234, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  const std::uint8_t good = frame.back();
  frame.back() = static_cast<std::uint8_t>(good + 1);
  Probe(rig.link).ReplyState = ReplyState::RequestOut;
  const auto before = Observe(rig, events);
  EXPECT_FALSE(rig.link.ParseReply(frame));
  EXPECT_EQ(Observe(rig, events), before);
  EXPECT_TRUE(Probe(rig.link).ReplyDamaged);
  ASSERT_EQ(rig.ui.memo.size(), 3u);
  EXPECT_EQ(rig.ui.memo[0], "0********************");
  EXPECT_EQ(rig.ui.memo[1], "校验数据匹配不一致:" + std::to_string(good) +
                                "得到的验证数据:" + std::to_string(good + 1));
  EXPECT_EQ(rig.ui.memo[2], "接收到的错误数据: " + HexBytes(frame));
}

// Going through the kinds one by one shows that each of them waits for the checksum before it
// acts. Code 15 is included: damaged, it raises no OtherModel event, whereas a damaged
// acknowledgement does count, as the next test shows.
TEST_F(ReplyParserTest, DamagedFramesOfEveryDataKindHaveNoEffect) {
  const struct {
    const char* kind;
    Bytes frame;
  } cases[] = {
      {"block", Reply(RegBlockRead, ChMusic * 256, Words({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}))},
      {"mode name", Reply(RegModeName, 2, NamePayload("Club"))},
      {"music volume", Reply(21, 30)},
      {"load slot", Reply(RegLoad, 3, {}, 0, CmdWrite)},
      {"device id", Reply(RegDeviceId, 0x0102, {0x03, 0x04})},
      {"model mismatch", Reply(RegStatus, 15)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    LinkRig r;
    std::vector<LinkEvent> raised;
    Probe(r.link).OnLinkEvent = [&](LinkEvent e) { raised.push_back(e); };
    Probe(r.link).LinkState = LinkState::Online;
    Probe(r.link).ReplyState = ReplyState::RequestOut;
    Bytes damaged = c.frame;
    // Flipping one bit always gives a different byte, so the checksum is sure to mismatch whatever
    // its correct value was.
    damaged.back() ^= 0x10;  // the data as sent, the checksum not
    const auto before = Observe(r, raised);
    EXPECT_FALSE(r.link.ParseReply(damaged));
    EXPECT_EQ(Observe(r, raised), before);
    EXPECT_TRUE(Probe(r.link).ReplyDamaged);
    EXPECT_EQ(r.ui.memo.size(), 3u);
  }
}

// The one case where a mismatch is logged but the reply is still accepted: ParseReply returns
// true, the request is answered and ReplyDamaged stays clear. Only the health byte 0x13 is
// refused, so DeviceStatus remains 0.
TEST_F(ReplyParserTest, ADamagedAcknowledgementStillCountsButItsHealthByteIsNotTaken) {
  Bytes frame = Reply(RegStatus, 2, StatusPayload(0x13));
  frame.back() = static_cast<std::uint8_t>(frame.back() ^ 0x40);
  Probe(rig.link).ReplyState = ReplyState::RequestOut;
  EXPECT_TRUE(rig.link.ParseReply(frame));
  EXPECT_TRUE(Probe(rig.link).ReadyFlag);
  EXPECT_TRUE(Probe(rig.link).StatusSeen);
  EXPECT_EQ(Probe(rig.link).ReplyState, ReplyState::Answered);
  EXPECT_EQ(Probe(rig.link).DeviceStatus, 0);
  EXPECT_FALSE(Probe(rig.link).ReplyDamaged);
  EXPECT_EQ(rig.ui.memo.size(), 3u);
}

TEST_F(ReplyParserTest, BadChecksumDumpHidesThePasswordWords) {
  // System words 30..39: the password sits in words 35 and 36 (frame bytes 18..21).
  Bytes frame =
      Reply(RegBlockRead, ChSystem * 256 + 30, Words({1, 2, 3, 4, 5, 0x0C22, 0x0038, 8, 9, 10}));
  frame.back() = static_cast<std::uint8_t>(frame.back() + 1);
  Parse(frame);
  ASSERT_EQ(rig.ui.memo.size(), 3u);
  std::string expected = "接收到的错误数据:";
  for (std::size_t i = 0; i < frame.size(); ++i) {
    // Word 35 is the sixth word of the payload, so it begins at byte 8 + 2 * 5 = 18, and word 36
    // ends at byte 21. Each hidden byte keeps its place as two stars, so the dump still shows the
    // frame's length.
    expected += (i >= 18 && i <= 21) ? std::string(" **") : " " + HexBytes(Bytes{frame[i]});
  }
  EXPECT_EQ(rig.ui.memo[2], expected);
  EXPECT_EQ(rig.model.DeviceImage[ChSystem][35], 0);  // not stored
}

// The checksum is not rebuilt after the tag is changed, and still no memo line appears: a frame
// with another tag is dropped without the log entries a bad checksum gets.
TEST_F(ReplyParserTest, WrongTagIsDroppedSilently) {
  Bytes frame = Reply(RegStatus, 2, StatusPayload(0x55));
  frame[1] = 0x4C;
  const auto before = Observe(rig, events);
  Parse(frame);
  EXPECT_EQ(Observe(rig, events), before);
  EXPECT_TRUE(rig.ui.memo.empty());
}

// Tries every length from 0 up to one byte less than the whole, so a 9-byte volume reply is cut at
// 0..8. Byte 2 still announces the full length wherever it is present, so the parser has to
// compare it with what really arrived. Only the effects are checked here, not the memo or the
// result.
TEST_F(ReplyParserTest, FramesCutShortHaveNoEffectForTheirKind) {
  const Bytes tenWords = Words({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  struct Case {
    const char* kind;
    Bytes frame;
  };
  // The load reply echoes CmdRead here and CmdWrite in ModeSlotAndDeviceIdentifier; it takes
  // effect with both.
  const Case cases[] = {
      {"load slot", Reply(RegLoad, 3)},
      {"music volume", Reply(21, 30)},
      {"mode name", Reply(RegModeName, 2, NamePayload("Club"))},
      {"block", Reply(RegBlockRead, ChMusic * 256, tenWords)},
      {"device id", Reply(RegDeviceId, 0x0102, {0x03, 0x04})},
      {"status ack", Reply(RegStatus, 2, StatusPayload(0x55))},
      {"model mismatch", Reply(RegStatus, 15)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    for (std::size_t length = 0; length < c.frame.size(); ++length) {
      // A new rig for each length, so that nothing builds up over several short frames.
      LinkRig r;
      std::vector<LinkEvent> raised;
      Probe(r.link).OnLinkEvent = [&](LinkEvent e) { raised.push_back(e); };
      Probe(r.link).LinkState = LinkState::Online;
      const auto before = Observe(r, raised);
      const auto end = c.frame.begin() + static_cast<std::ptrdiff_t>(length);
      ParseExact(r.link, Bytes(c.frame.begin(), end));
      EXPECT_EQ(Observe(r, raised), before) << "length " << length;
    }
    // The whole frame does take effect.
    LinkRig r;
    std::vector<LinkEvent> raised;
    Probe(r.link).OnLinkEvent = [&](LinkEvent e) { raised.push_back(e); };
    Probe(r.link).LinkState = LinkState::Online;
    const auto before = Observe(r, raised);
    r.link.ParseReply(c.frame);
    // Without this check the loop above would also pass for a frame that the parser ignores at any
    // length.
    EXPECT_NE(Observe(r, raised), before);
  }
}

}  // namespace
}  // namespace qv::test
