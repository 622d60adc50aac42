// The control lines tests use to look into and steer the simulated processors.
#include "sim/core/control_shell.h"

#include <gtest/gtest.h>

#include <map>

#include "sim/frames.h"

namespace qv::sim::test {
namespace {

// Sends text lines to a ControlShell over two simulated devices and checks the answer lines as
// well as the effect on the devices. A prefix of @ and an index picks the device; without one the
// first is used. Successful answers end with ok, and a malformed line gives a single error line.
// Frames that a device sends are collected per device, which shows where garbage and injected
// bytes went.
class ControlShellTest : public ::testing::Test {
 protected:
  ControlShellTest() : a_(DeviceConfig{}), b_(DeviceConfig{}), shell_({&a_, &b_}) {
    for (Device* d : {&a_, &b_}) {
      // d is captured by value because the loop variable changes. The link number is dropped, so
      // all links of one device share a list.
      d->OnSend = [this, d](int, const Bytes& bytes) { injected_[d].push_back(bytes); };
    }
    serial_ = a_.OpenLink(LinkKind::Serial);
    a_.OpenLink(LinkKind::Tcp);
  }
  // Members are built in the order of declaration, so the devices exist before the shell gets
  // their addresses and outlive it.
  Device a_, b_;
  ControlShell shell_;
  int serial_ = 0;
  std::map<Device*, std::vector<Bytes>> injected_;
};

TEST_F(ControlShellTest, SetGetAndDumpAddressTheChosenProcessor) {
  EXPECT_EQ(shell_.Execute("set 3 1 777"), std::vector<std::string>{"ok"});
  EXPECT_EQ(shell_.Execute("@1 set 3 1 555"), std::vector<std::string>{"ok"});
  EXPECT_EQ(a_.image()[3][1], 777);
  EXPECT_EQ(b_.image()[3][1], 555);
  EXPECT_EQ(shell_.Execute("get 3 1"), (std::vector<std::string>{"3 1 777", "ok"}));

  auto dump = shell_.Execute("@1 dump");
  ASSERT_EQ(dump.size(), 19u);
  EXPECT_EQ(dump.back(), "ok");
  // Rows start at index 0 without a heading, so dump[3] is channel 3; 18 channels and the final ok
  // make 19 lines.
  std::istringstream row(dump[3]);
  std::string label;
  row >> label;
  EXPECT_EQ(label, "3:");
  std::vector<int> words;
  for (int w; row >> w;) words.push_back(w);
  ASSERT_EQ(words.size(), static_cast<std::size_t>(ImageWidth));
  for (int i = 0; i < ImageWidth; ++i) EXPECT_EQ(words[i], b_.image()[3][i]) << i;
}

TEST_F(ControlShellTest, MalformedLinesAnswerAnError) {
  // Several values lie just past a limit: channel 18 follows the last channel, 17, and 65536 is
  // one more than a 16-bit word holds.
  for (const char* line :
       {"", "@2 dump", "@x dump", "@0", "dump 18", "get 0 113", "set 0 0 65536", "set 0 0",
        "push 20", "garbage -1", "inject 0x1G", "noise 5000", "fly"}) {
    auto out = shell_.Execute(line);
    ASSERT_EQ(out.size(), 1u) << line;
    EXPECT_EQ(out[0].rfind("error: ", 0), 0u) << line;
  }
  EXPECT_FALSE(shell_.QuitRequested());
  EXPECT_EQ(shell_.Execute("quit"), std::vector<std::string>{"ok"});
  EXPECT_TRUE(shell_.QuitRequested());
}

TEST_F(ControlShellTest, GarbageAndInjectGoToTheSerialLineOnly) {
  shell_.Execute("garbage 500");
  shell_.Execute("inject 05 4B ff");
  // The serial and the TCP link of a_ both feed this list, so two entries for two commands mean
  // that TCP got no copy.
  ASSERT_EQ(injected_[&a_].size(), 2u);
  EXPECT_EQ(injected_[&a_][0].size(), 500u);
  // 0x05 starts a reply frame, so garbage without it can't be taken for one.
  for (std::uint8_t b : injected_[&a_][0]) EXPECT_NE(b, 0x05);
  EXPECT_EQ(injected_[&a_][1], (Bytes{0x05, 0x4B, 0xFF}));
  EXPECT_TRUE(injected_[&b_].empty());
}

TEST_F(ControlShellTest, NamesListsTheTenSlots) {
  auto out = shell_.Execute("names");
  ASSERT_EQ(out.size(), 11u);
  EXPECT_EQ(out[0], "0:Mode 1          ");
  EXPECT_EQ(out[9], "9:Mode 10         ");
}

}  // namespace
}  // namespace qv::sim::test
