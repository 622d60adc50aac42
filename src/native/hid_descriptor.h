#pragma once
// Reading a HID report descriptor for the sizes of the reports it declares. Only the items that
// shape the reports are followed (Report Size, Report Count, Report ID, Push, Pop and the Input
// and Output main items); the descriptor comes from the device and is read defensively.
#include <cstdint>
#include <span>

namespace qv {

struct HidReportSizes {
  // Lengths in bytes of the longest output and input report, counting the report ID byte that
  // travels in front of every report (0 when the device declares no report IDs). 0 when the
  // descriptor declares no report of that kind.
  int outputReportLength = 0;
  int inputReportLength = 0;
  bool usesReportIds = false;
};

HidReportSizes ParseHidReportSizes(std::span<const std::uint8_t> descriptor);

}  // namespace qv
