/*
 * Exercises the HID port without relying on a particular device being attached, together with two
 * helpers that need no hardware. One helper maps a hidraw path to the sysfs file with its
 * descriptor, the other compares two enumerations and lists what went and what came. The port
 * tests depend on the Qt event loop: the port reports through callbacks only while WaitFor or
 * Settle runs it.
 */
#include "native/hid_port.h"

#include <gtest/gtest.h>

#include <cerrno>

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
  // The path must be the prefix followed by digits and nothing else, so a trailing space or a
  // "/../" cannot lead to another file. Two digits pass, seven are refused, and a refused path
  // gives an empty string.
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

// The callbacks are set after construction, so the first report has to wait for the event loop;
// sent from the constructor, it would reach nobody. The count of 0 before the wait checks this
// order.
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

// A failed Open leaves the port closed with a report length of 0, and a write then gives both an
// error text and ENODEV. An empty path is not an error: Open returns true and still opens nothing.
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
  // With no device attached the loop has no passes and the test holds trivially.
  for (const HidDeviceInfo& device : port.Enumerate()) EXPECT_FALSE(device.path.empty());
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// Only path, product and serial vary between the cases, so a difference between two devices comes
// from one of these.
HidDeviceInfo Device(const char* path, std::uint16_t product, const char* serial = "") {
  return HidDeviceInfo{0x0483, product, "Quelvox DSP", serial, path};
}

// Devices are matched by their whole identity and not by path alone. When serial "A" at
// /dev/hidraw0 gives way to serial "B", the same path is expected under both removed and added.
TEST(HidDeviceSets, ChangesBetweenEnumerations) {
  struct Case {
    const char* name;
    std::vector<HidDeviceInfo> before;
    std::vector<HidDeviceInfo> after;
    std::vector<std::string> removedPaths;
    std::vector<std::string> addedPaths;
  };
  const Case cases[] = {
      {"same set in another order",
       {Device("/dev/hidraw0", 0x6914), Device("/dev/hidraw1", 0x1234)},
       {Device("/dev/hidraw1", 0x1234), Device("/dev/hidraw0", 0x6914)},
       {},
       {}},
      {"arrival",
       {Device("/dev/hidraw0", 0x6914)},
       {Device("/dev/hidraw0", 0x6914), Device("/dev/hidraw2", 0x6914)},
       {},
       {"/dev/hidraw2"}},
      {"removal",
       {Device("/dev/hidraw0", 0x6914), Device("/dev/hidraw2", 0x6914)},
       {Device("/dev/hidraw2", 0x6914)},
       {"/dev/hidraw0"},
       {}},
      {"another device under the same path",
       {Device("/dev/hidraw0", 0x6914, "A")},
       {Device("/dev/hidraw0", 0x6914, "B")},
       {"/dev/hidraw0"},
       {"/dev/hidraw0"}},
      {"everything unplugged",
       {Device("/dev/hidraw0", 0x6914), Device("/dev/hidraw1", 0x1)},
       {},
       {"/dev/hidraw0", "/dev/hidraw1"},
       {}},
  };
  const auto paths = [](const std::vector<HidDeviceInfo>& devices) {
    std::vector<std::string> out;
    for (const HidDeviceInfo& d : devices) out.push_back(d.path);
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HidDeviceSetChange change = CompareDeviceSets(c.before, c.after);
    // The vectors are compared in order, so removed devices must come out in the order of the
    // earlier enumeration.
    EXPECT_EQ(paths(change.removed), c.removedPaths);
    EXPECT_EQ(paths(change.added), c.addedPaths);
    EXPECT_EQ(change.Empty(), c.removedPaths.empty() && c.addedPaths.empty());
  }
}

}  // namespace
}  // namespace qv
