#include "sim/core/usb_reports.h"

namespace qv::sim {

std::optional<Bytes> ReportFromCable(const Bytes& cable, const UsbReportShape& shape) {
  if (shape.reportIds) {
    if (cable.empty() || cable.size() > static_cast<std::size_t>(shape.outputBytes) + 1)
      return std::nullopt;
    if (cable[0] != UsbFrameReportId && cable[0] != UsbKeyReportId) return std::nullopt;
    return cable;
  }
  if (cable.size() < 2 || cable.size() > static_cast<std::size_t>(shape.outputBytes))
    return std::nullopt;
  Bytes report;
  report.reserve(cable.size() + 1);
  if (cable[0] == TagByte) {
    report.push_back(UsbFrameReportId);
  } else if (cable[0] == StartByte && cable[1] == TagByte) {
    report.push_back(UsbKeyReportId);
  } else {
    return std::nullopt;
  }
  report.insert(report.end(), cable.begin(), cable.end());
  return report;
}

Bytes InputReportFor(const Bytes& reply, const UsbReportShape& shape) {
  const std::size_t length = static_cast<std::size_t>(shape.inputBytes) + (shape.reportIds ? 1 : 0);
  Bytes report(length, 0);
  std::size_t at = 0;
  if (shape.reportIds) report[at++] = UsbFrameReportId;
  // The reply without its sync byte and its checksum; the checksum is the report's last byte.
  for (std::size_t i = 1; i + 1 < reply.size() && at + 1 < length; ++i) report[at++] = reply[i];
  // Without a report ID the sum runs over the data alone, the same as over a zero ID in front.
  if (length > 0) report.back() = Checksum(report.data(), length - 1);
  return report;
}

}  // namespace qv::sim
