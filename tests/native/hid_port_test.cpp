#include "native/hid_port.h"

#include <cerrno>

#include <gtest/gtest.h>

#include "native/qt_wait.h"

namespace qv {
namespace {

using test::Settle;
using test::WaitFor;

TEST(HidrawDescriptorFile, OnlyHidrawDevicePathsMapToSysfs) {
  struct Case {
    const char* path;
    const char* file;
  };
  const Case cases[] = {
      {"/dev/hidraw0", "/sys/class/hidraw/hidraw0/device/report_descriptor"},
      {"/dev/hidraw12", "/sys/class/hidraw/hidraw12/device/report_descriptor"},
      {"/dev/hidraw", ""},
      {"/dev/hidraw1/../../etc", ""},
      {"/dev/hidraw1 ", ""},
      {"/dev/hidrawx", ""},
      {"/dev/hidraw1234567", ""},
      {"1-2:1.0", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(HidrawDescriptorFile(c.path), c.file) << c.path;
}

TEST(HidapiPort, ReportsTheFirstDeviceSetOnceTheEventLoopRuns) {
  HidapiPort port;
  int changes = 0;
  int arrivals = 0;
  port.OnDeviceSetChanged = [&] { ++changes; };
  port.OnArrival = [&](const HidDeviceInfo&) { ++arrivals; };
  EXPECT_EQ(changes, 0);
  ASSERT_TRUE(WaitFor([&] { return changes == 1; }));
  Settle(50);
  EXPECT_EQ(changes, 1) << "no further change without a device being plugged or unplugged";
  EXPECT_EQ(arrivals, 0) << "devices present at start are not arrivals";
}

TEST(HidapiPort, WithoutADeviceNothingIsOpenAndWritesFail) {
  HidapiPort port;
  EXPECT_FALSE(port.Open("/dev/hidraw-quelvox-missing"));
  EXPECT_FALSE(port.IsOpen());
  EXPECT_EQ(port.OutputReportLength(), 0);
  std::string text;
  int code = 0;
  EXPECT_FALSE(port.WriteReport({0x01, 0x05}, text, code));
  EXPECT_EQ(code, ENODEV);
  EXPECT_FALSE(text.empty());
  EXPECT_TRUE(port.Open(""));
  EXPECT_FALSE(port.IsOpen());
}

TEST(HidapiPort, EnumeratedDevicesCarryAPath) {
  HidapiPort port;
  for (const HidDeviceInfo& device : port.Enumerate()) EXPECT_FALSE(device.path.empty());
}

}  // namespace
}  // namespace qv
