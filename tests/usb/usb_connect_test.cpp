// Connect, download and online editing over USB: the program's own scan finds the simulated
// processor through the real HID port, for each shape of report the device may declare, and picks
// the right one among several devices.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include "link/link_probe.h"
#include "usb/usb_harness.h"

namespace qv::usb {
namespace {

using e2e::ImageDifferences;
using e2e::MarkImage;
using e2e::SimProgram;
using e2e::WaitImagesEqual;
using testing::IsEmpty;

// One report shape. reportBytes counts the data alone, without the report ID byte, and is what the
// simulator gets after --usb-report.
struct ShapeCase {
  const char* name;
  bool reportIds;
  int reportBytes;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

constexpr ShapeCase ShapeCases[] = {
    {"ReportIds64", true, 64},
    {"ReportIds32", true, 32},
    {"NoReportIds64", false, 64},
    {"NoReportIds32", false, 32},
};

class UsbConnectTest : public testing::TestWithParam<ShapeCase> {};

TEST_P(UsbConnectTest, DownloadsEveryWordAndKeepsTheImageEqualThroughABurst) {
  const ShapeCase& shape = GetParam();
  std::vector<std::string> args{"--usb-socket", BusPath("dev0"), "--usb-report",
                                std::to_string(shape.reportBytes)};
  if (!shape.reportIds) args.push_back("--usb-no-report-ids");
  SimProcess sim(SimProgram(), args);
  ASSERT_TRUE(sim.Started());
  // Marked before the link stack exists, so the download has to fetch this content from the
  // device.
  ASSERT_TRUE(MarkImage(sim, 1));

  UsbHarness h;
  h.Make();
  ASSERT_TRUE(h.WaitOnline());
  EXPECT_EQ(Probe(h.link()).Transport, Transport::Usb);
  // The port's length includes the report ID byte, so 64 data bytes give 65 and 32 give 33. This
  // holds without numbered reports too: hid_write still takes a leading 0, which it drops before
  // sending and counts in its result.
  EXPECT_EQ(h.hid().OutputReportLength(), shape.reportBytes + 1);
  EXPECT_EQ(h.ui.LinkLabel().Caption(), "The device is connected");
  const auto image = sim.Dump();
  ASSERT_TRUE(image);
  EXPECT_THAT(ImageDifferences(h.stack->model(), *image), IsEmpty());

  // The burst goes out only after the download was compared, so a difference found below comes
  // from online editing. Drained means an empty queue, no repeat pending and the link ready again.
  e2e::SendBurst(h.link(), 3);
  ASSERT_TRUE(h.WaitDrained());
  EXPECT_EQ(Probe(h.link()).LinkState, LinkState::Online);
  EXPECT_THAT(WaitImagesEqual(h.stack->model(), sim), IsEmpty());

  EXPECT_THAT(h.ui.memo, IsEmpty());  // every input report passed its checksum
  EXPECT_THAT(h.dialogs.Texts(), IsEmpty());
  const auto stats = sim.Control({"stats"});
  ASSERT_TRUE(stats);
  EXPECT_THAT((*stats)[0], testing::HasSubstr(" bad 0 "))
      << "every report the device got was whole";
}

INSTANTIATE_TEST_SUITE_P(Shapes, UsbConnectTest, testing::ValuesIn(ShapeCases),
                         [](const testing::TestParamInfo<ShapeCase>& info) {
                           // The name becomes the end of the test's name, as in
                           // Shapes/UsbConnectTest.DownloadsEveryWordAndKeepsTheImageEqualThroughABurst/ReportIds64.
                           // GoogleTest needs it unique and made of letters, digits and
                           // underscores.
                           return std::string(info.param.name);
                         });

TEST(UsbSelection, TheLastProcessorListedIsUsedAndAnotherProductNever) {
  // Two processors (enumerated dev0, dev1) and, listed last, a device of the same vendor with
  // another product identifier.
  SimProcess two(SimProgram(), {"--usb-socket", BusPath("dev0"), "--usb-socket", BusPath("dev1")});
  // The identifier is read as hexadecimal: "1234" is expected back as 0x1234 below.
  SimProcess other(SimProgram(), {"--usb-socket", BusPath("dev2"), "--usb-product", "1234"});
  ASSERT_TRUE(two.Started());
  ASSERT_TRUE(other.Started());
  // The two processors get different marks, so the comparison with the second image would fail if
  // the link had downloaded from the first.
  ASSERT_TRUE(MarkImage(two, 1, 0));
  ASSERT_TRUE(MarkImage(two, 2, 1));
  // Taken before the link starts, so that a write during connecting would show in the last
  // comparison as well.
  const auto firstBefore = two.Dump(0);
  ASSERT_TRUE(firstBefore);

  UsbHarness h;
  h.Make();
  ASSERT_TRUE(h.WaitOnline());
  // This must stop the test on failure, because the next line reads the third entry.
  ASSERT_EQ(h.window().DevListBox.size(), 3u) << "every device of the vendor is listed";
  EXPECT_EQ(h.window().DevListBox[2].device.productId, 0x1234);
  const auto second = two.Dump(1);
  ASSERT_TRUE(second);
  EXPECT_THAT(ImageDifferences(h.stack->model(), *second), IsEmpty());

  // Connecting alone proves only where the data was read from; this edit shows that writes reach
  // the second processor too.
  h.link().SendParam(MakeCode(ChOut1, 11), 99);
  ASSERT_TRUE(h.WaitDrained());
  EXPECT_THAT(WaitImagesEqual(h.stack->model(), two, 1), IsEmpty());
  EXPECT_EQ(two.Dump(0), firstBefore) << "the first processor is never written";
}

}  // namespace
}  // namespace qv::usb
