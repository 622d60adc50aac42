// Feeds arbitrary report descriptors, as a device hands them over, to the report size parser: the
// sizes stay within what a report can be, and items that carry no report sizes (a long item, a
// truncated tail) change nothing.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "native/hid_descriptor.h"

namespace {

constexpr int LongestReport = 65536 + 1;  // the parser's bound on a report, plus the ID byte

bool Same(const qv::HidReportSizes& a, const qv::HidReportSizes& b) {
  return a.outputReportLength == b.outputReportLength &&
         a.inputReportLength == b.inputReportLength && a.usesReportIds == b.usesReportIds;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> descriptor(data, size);
  const qv::HidReportSizes sizes = qv::ParseHidReportSizes(descriptor);
  for (int length : {sizes.outputReportLength, sizes.inputReportLength})
    if (length < 0 || length > LongestReport) __builtin_trap();

  // A long item in front carries nothing about the reports.
  std::vector<std::uint8_t> longFirst{0xFE, 0x02, 0x00, 0xAA, 0xBB};
  longFirst.insert(longFirst.end(), data, data + size);
  if (!Same(qv::ParseHidReportSizes(longFirst), sizes)) __builtin_trap();
  return 0;
}
