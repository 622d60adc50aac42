#pragma once
// How the processor's frames travel in HID reports on the USB cable.
//
// A device that numbers its reports receives report ID 01h (a frame) or 02h (the key report) in
// front of the data; one that does not receives the data alone, the bytes after the ID, and tells
// the key report (01h 4Bh ...) from a frame (4Bh ...) by its first byte. Replies go out as input
// report 01h (or unnumbered): the reply's bytes after its sync byte, zeros up to the report's
// length, and in the last byte the checksum over the whole report, report ID included.
#include <optional>

#include "sim/core/wire.h"

namespace qv::sim {

struct UsbReportShape {
  bool reportIds = true;
  int outputBytes = 64;  // data bytes, without the report ID
  int inputBytes = 64;
};

// The output report (report ID first) that the bytes of one write carried; nothing when they are
// longer than the device's report or not a report of this device.
std::optional<Bytes> ReportFromCable(const Bytes& cable, const UsbReportShape& shape);

// The input report as it leaves the device, report ID first when the device numbers its reports.
Bytes InputReportFor(const Bytes& reply, const UsbReportShape& shape);

}  // namespace qv::sim
