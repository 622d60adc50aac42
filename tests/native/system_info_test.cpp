/*
 * Checks how serial port names and network adapter addresses are gathered and turned into text.
 * The port tests pass a machine list and a settings string through the combining function, then
 * through the system info object. The address tests check the conversion of one address first.
 * They then build a temporary folder tree in the layout of /sys/class/net and read it back as one
 * semicolon-separated string, so the result doesn't depend on the real adapters.
 */
#include "native/system_info.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace qv {
namespace {

TEST(SerialPortNames, ExtraPortsFromTheSettingFollowTheMachinesPorts) {
  struct Case {
    const char* extra;
    std::vector<std::string> expected;
  };
  const std::vector<std::string> machine = {"ttyS0", "ttyUSB0"};
  // Entries are split at semicolons, trimmed, and dropped when blank or already listed. In the
  // fifth case ttyUSB0 is dropped because the machine has it, and the second /dev/pts/3 because
  // the first was just added.
  const Case cases[] = {
      {"", {"ttyS0", "ttyUSB0"}},
      {"/dev/pts/3", {"ttyS0", "ttyUSB0", "/dev/pts/3"}},
      {"/dev/pts/3;/dev/pts/4", {"ttyS0", "ttyUSB0", "/dev/pts/3", "/dev/pts/4"}},
      {" /dev/pts/3 ; ;;/dev/pts/4;", {"ttyS0", "ttyUSB0", "/dev/pts/3", "/dev/pts/4"}},
      {"ttyUSB0;/dev/pts/3;/dev/pts/3", {"ttyS0", "ttyUSB0", "/dev/pts/3"}},
      {";", {"ttyS0", "ttyUSB0"}},
  };
  for (const Case& c : cases) {
    MemorySettings settings;
    settings.Set(setting::LinkGroup, setting::SerialPorts, c.extra);
    EXPECT_EQ(CombineSerialPortNames(machine, settings), c.expected) << '"' << c.extra << '"';
  }
  EXPECT_EQ(CombineSerialPortNames({}, MemorySettings()), std::vector<std::string>{});
}

TEST(SerialPortNames, SystemInfoListsTheConfiguredExtras) {
  MemorySettings settings;
  settings.Set(setting::LinkGroup, setting::SerialPorts, "/dev/pts/quelvox-a;/dev/pts/quelvox-b");
  QtSystemInfo info(settings);
  const std::vector<std::string> names = info.SerialPortNames();
  // The machine's own ports vary, so only the last two names are compared. The size check must
  // stop the test here, because size() - 2 would wrap around on a shorter list.
  ASSERT_GE(names.size(), 2u);
  EXPECT_EQ(names[names.size() - 2], "/dev/pts/quelvox-a");
  EXPECT_EQ(names.back(), "/dev/pts/quelvox-b");
}

TEST(AdapterAddresses, SysfsAddressTexts) {
  struct Case {
    const char* sysfs;
    const char* text;
  };
  // Only six colon-separated pairs of hex digits give text, in upper case without the colons. A
  // trailing newline is accepted, and an all-zero address counts as none.
  const Case cases[] = {
      {"02:fc:00:00:00:01\n", "02FC00000001"},
      {"aa:BB:cc:dd:ee:0f", "AABBCCDDEE0F"},
      {"00:00:00:00:00:00\n", ""},
      {"", ""},
      {"02:fc:00:00:00", ""},
      {"02:fc:00:00:00:01:02", ""},
      {"02-fc-00-00-00-01", ""},
      {"02:fc:00:00:00:0g", ""},
      {"80:00:00:48:fe:80:00:00:00:00:00:00:00:00:00:00:00:00:00:01", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(AdapterAddressText(c.sysfs), c.text) << c.sysfs;
}

// A fake /sys/class/net with one folder per interface.
class AdapterFolderTest : public ::testing::Test {
 protected:
  void AddInterface(const char* name, const char* address, int ifindex, const char* flags,
                    const char* type = "1") {
    const QString dir = dir_.filePath(name);
    ASSERT_TRUE(QDir().mkpath(dir));
    Write(dir + "/address", address);
    Write(dir + "/ifindex", QByteArray::number(ifindex));
    Write(dir + "/flags", flags);
    Write(dir + "/type", type);
  }
  // Adds the newline that sysfs puts after a value. A failed ASSERT here returns from this helper
  // only, so the calling test runs on.
  static void Write(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text + "\n");
  }
  std::string Root() const { return dir_.path().toStdString(); }
  QTemporaryDir dir_;
};

TEST_F(AdapterFolderTest, HardwareAddressesInIndexOrderWithoutLoopbackOrZero) {
  AddInterface("lo", "00:00:00:00:00:00", 1, "0x9", "772");
  // Added before eth0 although its index is higher. Indexes 10 and 2 also tell numeric order from
  // text order, where "10" would come first.
  AddInterface("wlan0", "b2:15:70:65:cb:fc", 10, "0x1003");
  AddInterface("eth0", "02:fc:00:00:00:01", 2, "0x1003");
  AddInterface("dummy0", "00:00:00:00:00:00", 3, "0x82");
  AddInterface("lo2", "0a:00:00:00:00:01", 4, "0x9");  // loopback by its flags
  AddInterface("ib0", "80:00:00:48:fe:80:00:00:00:00:00:00:00:00:00:00:00:00:00:01", 5, "0x1003",
               "32");
  EXPECT_EQ(ReadAdapterAddresses(Root()), "02FC00000001;B2157065CBFC");
  MemorySettings settings;
  EXPECT_EQ(QtSystemInfo(settings, Root()).GetAdapterAddresses(), "02FC00000001;B2157065CBFC");
}

TEST_F(AdapterFolderTest, SingleAdapterHasNoSeparator) {
  AddInterface("eth0", "02:fc:00:00:00:01", 2, "0x1003");
  EXPECT_EQ(ReadAdapterAddresses(Root()), "02FC00000001");
}

TEST_F(AdapterFolderTest, NoUsableAdapterOrNoFolderGivesEmptyText) {
  AddInterface("lo", "00:00:00:00:00:00", 1, "0x9", "772");
  EXPECT_EQ(ReadAdapterAddresses(Root()), "");
  // A missing folder gives the same empty text as a folder without a usable adapter.
  EXPECT_EQ(ReadAdapterAddresses(Root() + "/missing"), "");
}

}  // namespace
}  // namespace qv
