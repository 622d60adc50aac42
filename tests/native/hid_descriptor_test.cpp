/*
 * Checks ParseHidReportSizes, which turns the raw bytes of a HID report descriptor into the
 * lengths of the longest output and input reports and a flag for report IDs. A table of
 * hand-written descriptors goes through one loop that compares the three results with the expected
 * ones. Ordinary descriptors stand next to truncated, oversized and unbalanced ones, and a
 * separate test feeds a long run of Push items. The parser takes plain bytes, so no device is
 * involved.
 */
#include "native/hid_descriptor.h"

#include <gtest/gtest.h>

#include <vector>

namespace qv {
namespace {

using Descriptor = std::vector<std::uint8_t>;

// Both lengths include the report ID byte, and 0 means that the descriptor has no report in that
// direction.
struct DescriptorCase {
  const char* name;
  Descriptor bytes;
  int outputLength;
  int inputLength;
  bool usesIds;
};

// A vendor-defined device in the shape of the processor's: report 01h of 64 bytes each way and a
// short report 02h.
const Descriptor VendorTwoReports = {
    0x06, 0x00, 0xFF,  // Usage Page (vendor)
    0x09, 0x01,        // Usage
    0xA1, 0x01,        // Collection (application)
    0x85, 0x01,        //   Report ID 1
    0x15, 0x00,        //   Logical Minimum 0
    0x26, 0xFF, 0x00,  //   Logical Maximum 255
    0x75, 0x08,        //   Report Size 8
    0x95, 0x40,        //   Report Count 64
    0x09, 0x01,        //   Usage
    0x81, 0x02,        //   Input
    0x09, 0x01,        //   Usage
    0x91, 0x02,        //   Output
    0x85, 0x02,        //   Report ID 2
    0x95, 0x07,        //   Report Count 7
    0x09, 0x01,        //   Usage
    0x91, 0x02,        //   Output
    0xC0,              // End Collection
};

// In the bit field case 5 x 1 + 1 x 3 + 1 x 4 = 12 bits round up to 2 bytes, and the ID byte makes
// 3; the last item reuses the count of 1, which holds until it is set again. In the Push case the
// input takes 16 x 16 bits = 32 bytes, so 33, and after Pop the output is back at 4 x 8 bits, so
// 5.
const std::vector<DescriptorCase> Cases = {
    {"two report IDs: the longest counts, plus the ID byte", VendorTwoReports, 65, 65, true},
    {"no report IDs: the zero ID byte still counts",
     {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x75, 0x08, 0x95, 0x20, 0x91, 0x02, 0x95, 0x10,
      0x81, 0x02, 0xC0},
     33,
     17,
     false},
    {"bit fields are summed and rounded up to bytes",
     {0x85, 0x03, 0x75, 0x01, 0x95, 0x05, 0x91, 0x02, 0x75, 0x03, 0x95, 0x01, 0x91, 0x03, 0x75,
      0x04, 0x91, 0x01},
     3,
     0,
     true},
    {"input only: no output report", {0x75, 0x08, 0x95, 0x08, 0x81, 0x02}, 0, 9, false},
    {"empty descriptor", {}, 0, 0, false},
    {"Pop restores the size saved by Push",
     {0x75, 0x08, 0x95, 0x04, 0xA4, 0x75, 0x10, 0x95, 0x10, 0x81, 0x02, 0xB4, 0x91, 0x02},
     5,
     33,
     false},
    {"Pop without Push is ignored", {0xB4, 0x75, 0x08, 0x95, 0x02, 0x91, 0x02}, 3, 0, false},
    {"long items are skipped whole",
     {0xFE, 0x03, 0x10, 0x91, 0x91, 0x91, 0x75, 0x08, 0x95, 0x02, 0x91, 0x02},
     3,
     0,
     false},
    {"four-byte values are read little-endian",
     {0x77, 0x08, 0x00, 0x00, 0x00, 0x97, 0x00, 0x01, 0x00, 0x00, 0x91, 0x02},
     257,
     0,
     false},
    {"a truncated item ends the parse",
     {0x75, 0x08, 0x95, 0x04, 0x91, 0x02, 0x96, 0x00},
     5,
     0,
     false},
    {"a truncated long item ends the parse",
     {0x75, 0x08, 0x95, 0x01, 0x91, 0x02, 0xFE, 0x05},
     2,
     0,
     false},
    {"huge sizes are bounded",
     {0x77, 0xFF, 0xFF, 0xFF, 0xFF, 0x97, 0xFF, 0xFF, 0xFF, 0xFF, 0x91, 0x02, 0x91, 0x02},
     65537,
     0,
     false},
};

TEST(HidDescriptor, ReportLengthsFromDescriptors) {
  for (const DescriptorCase& c : Cases) {
    SCOPED_TRACE(c.name);
    const HidReportSizes sizes = ParseHidReportSizes(c.bytes);
    EXPECT_EQ(sizes.outputReportLength, c.outputLength);
    EXPECT_EQ(sizes.inputReportLength, c.inputLength);
    EXPECT_EQ(sizes.usesReportIds, c.usesIds);
  }
}

TEST(HidDescriptor, DeepPushesAreBounded) {
  Descriptor bytes = {0x75, 0x08, 0x95, 0x01};
  // Push saves the size and count but leaves the current ones in force, so the output is still 1
  // byte plus the ID byte.
  bytes.insert(bytes.end(), 100000, 0xA4);  // Push without end
  bytes.insert(bytes.end(), {0x91, 0x02});
  EXPECT_EQ(ParseHidReportSizes(bytes).outputReportLength, 2);
}

}  // namespace
}  // namespace qv
