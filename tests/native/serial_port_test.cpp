/*
 * Tests the serial port over a pseudo-terminal, so real reads and writes run without hardware. The
 * port opens the path of the subordinate side, and the test writes and reads on the master
 * descriptor. Incoming bytes reach received_ through OnBytes while the event loop runs, so the
 * tests wait before they compare. Besides the transfer they cover rate changes, failed opens and a
 * line that disappears.
 */
#include "native/serial_port.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "native/qt_wait.h"

namespace qv {
namespace {

using test::Settle;
using test::WaitFor;

// A pseudo-terminal pair: the port opens the subordinate side by its path, the test plays the
// device on the master side.
class SerialPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    const char* name = ptsname(master_);
    ASSERT_NE(name, nullptr);
    path_ = name;
    // Without O_NONBLOCK the read in ReadMaster would block on an empty line and stop the event
    // loop, and the time limit with it.
    ASSERT_EQ(fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK), 0);
    port_.OnBytes = [this](const Bytes& chunk) {
      received_.insert(received_.end(), chunk.begin(), chunk.end());
    };
  }
  void TearDown() override { CloseMaster(); }

  // May run twice, once in a test and again in TearDown; the -1 keeps the second call from closing
  // a descriptor number that is no longer ours.
  void CloseMaster() {
    if (master_ >= 0) close(master_);
    master_ = -1;
  }

  // Collects pieces until count bytes are there or the wait times out. It can return fewer or more
  // than asked for, so callers compare the content.
  Bytes ReadMaster(std::size_t count) {
    Bytes got;
    WaitFor([&] {
      std::uint8_t buffer[256];
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n > 0) got.insert(got.end(), buffer, buffer + n);
      return got.size() >= count;
    });
    return got;
  }

  int master_ = -1;
  std::string path_;
  QtSerialPort port_;
  Bytes received_;
};

// Bytes a cooked line, a modem or software flow control would alter or swallow.
const Bytes RawBytes = {0x05, 0x4B, 0x00, 0x0D, 0x0A, 0x11, 0x13, 0x03, 0x7F, 0xFF, 0x1A, 0xA0};

TEST_F(SerialPortTest, OpensAtEveryOfferedRateAndCarriesBytesBothWaysUnaltered) {
  for (const int rate : SerialRates) {
    SCOPED_TRACE(rate);
    ASSERT_TRUE(port_.Open(path_, rate));
    EXPECT_TRUE(port_.IsOpen());

    EXPECT_TRUE(port_.Write(RawBytes));
    EXPECT_EQ(ReadMaster(RawBytes.size()), RawBytes);

    // The fixture's buffer lasts across the rates, so bytes of the previous pass have to go first.
    received_.clear();
    ASSERT_EQ(write(master_, RawBytes.data(), RawBytes.size()),
              static_cast<ssize_t>(RawBytes.size()));
    ASSERT_TRUE(WaitFor([&] { return received_.size() >= RawBytes.size(); }));
    EXPECT_EQ(received_, RawBytes);

    port_.Close();
    EXPECT_FALSE(port_.IsOpen());
  }
}

TEST_F(SerialPortTest, RateChangesWhileOpen) {
  ASSERT_TRUE(port_.Open(path_, SerialDefaultRate));
  // 14400 is not among the termios speed constants of Linux, unlike 115200, so both kinds of rate
  // are set on an open port.
  port_.SetBaud(14400);
  port_.SetBaud(115200);
  EXPECT_TRUE(port_.IsOpen());
  EXPECT_TRUE(port_.Write({0x05}));
  EXPECT_EQ(ReadMaster(1), Bytes{0x05});
}

TEST_F(SerialPortTest, ReopeningSwitchesToTheNewPort) {
  ASSERT_TRUE(port_.Open(path_, SerialDefaultRate));
  // A failed Open does not fall back to the previous port: that one is closed and writes fail
  // until the next successful Open.
  EXPECT_FALSE(port_.Open("/nonexistent/quelvox-port", SerialDefaultRate));
  EXPECT_FALSE(port_.IsOpen());
  EXPECT_FALSE(port_.Write({0x01}));
  ASSERT_TRUE(port_.Open(path_, SerialDefaultRate));
  EXPECT_TRUE(port_.Write({0x02}));
  EXPECT_EQ(ReadMaster(1), Bytes{0x02});
}

TEST_F(SerialPortTest, UnopenablePortsFail) {
  for (const char* name : {"", "/nonexistent/quelvox-port", "ttyQuelvoxMissing"}) {
    EXPECT_FALSE(port_.Open(name, SerialDefaultRate)) << name;
    EXPECT_FALSE(port_.IsOpen());
  }
}

TEST_F(SerialPortTest, PortClosesWhenTheLineGoesAway) {
  ASSERT_TRUE(port_.Open(path_, SerialDefaultRate));
  // Closing the master hangs up the subordinate side. The port has to notice this from the event
  // loop, as the test makes no call that would report an error.
  CloseMaster();
  EXPECT_TRUE(WaitFor([&] { return !port_.IsOpen(); }));
  EXPECT_FALSE(port_.Write({0x05}));
}

}  // namespace
}  // namespace qv
