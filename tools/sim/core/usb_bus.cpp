/*
 * Packs a USB device's identity into a byte message and reads it back, and builds the HID report
 * descriptor. Encoder and decoder must keep the same field order, because the message carries no
 * field names.
 */
#include "sim/core/usb_bus.h"

#include <algorithm>
#include <cstddef>

namespace qv::sim::usbbus {

namespace {

void Put16(Bytes& out, int v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

// The length goes in one byte, so longer text is cut to 255 bytes.
void PutText(Bytes& out, const std::string& text) {
  const std::size_t n = std::min<std::size_t>(text.size(), 255);
  out.push_back(static_cast<std::uint8_t>(n));
  out.insert(out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
}

// Short items: prefix (tag << 4 | type << 2 | size) and a little-endian value.
void Item(Bytes& out, std::uint8_t prefixWithoutSize, unsigned value) {
  // The low two bits give the value's size: a ReportCount of 64 becomes 95h 40h, and 1024 becomes
  // 96h 00h 04h.
  if (value <= 0xFF) {
    out.push_back(prefixWithoutSize | 1);
    out.push_back(static_cast<std::uint8_t>(value));
  } else {
    out.push_back(prefixWithoutSize | 2);
    Put16(out, static_cast<int>(value));
  }
}

constexpr std::uint8_t Usage = 0x08, Collection = 0xA0, EndCollection = 0xC0;
constexpr std::uint8_t LogicalMin = 0x14, ReportSize = 0x74, ReportCount = 0x94, ReportId = 0x84,
                       InputItem = 0x80, OutputItem = 0x90;
constexpr int KeyReportDataBytes = 15;

}  // namespace

Bytes EncodeInfo(const Identity& d) {
  Bytes out{Info};
  Put16(out, d.vendorId);
  Put16(out, d.productId);
  out.push_back(d.reportIds ? 1 : 0);
  Put16(out, d.outputBytes);
  Put16(out, d.inputBytes);
  PutText(out, d.product);
  PutText(out, d.serial);
  out.insert(out.end(), d.descriptor.begin(), d.descriptor.end());
  return out;
}

// Each read checks the bytes left before it moves at, so a message cut short within the fixed
// fields or texts gives nullopt. The descriptor has no length of its own: it takes whatever
// remains and must stay last.
std::optional<Identity> DecodeInfo(std::span<const std::uint8_t> p) {
  std::size_t at = 1;
  const auto get16 = [&](int& v) {
    if (at + 2 > p.size()) return false;
    v = p[at] | (p[at + 1] << 8);
    at += 2;
    return true;
  };
  const auto text = [&](std::string& s) {
    if (at >= p.size() || at + 1 + p[at] > p.size()) return false;
    s.assign(p.begin() + static_cast<std::ptrdiff_t>(at + 1),
             p.begin() + static_cast<std::ptrdiff_t>(at + 1 + p[at]));
    at += 1 + p[at];
    return true;
  };
  if (p.empty() || p[0] != Info) return std::nullopt;
  Identity d;
  int vid = 0, pid = 0;
  if (!get16(vid) || !get16(pid) || at >= p.size()) return std::nullopt;
  d.vendorId = static_cast<std::uint16_t>(vid);
  d.productId = static_cast<std::uint16_t>(pid);
  d.reportIds = p[at++] != 0;
  if (!get16(d.outputBytes) || !get16(d.inputBytes) || !text(d.product) || !text(d.serial))
    return std::nullopt;
  d.descriptor.assign(p.begin() + static_cast<std::ptrdiff_t>(at), p.end());
  return d;
}

Bytes MakeDescriptor(bool reportIds, int outputBytes, int inputBytes) {
  Bytes d;
  d.insert(d.end(), {0x06, 0x00, 0xFF});  // Usage Page (vendor defined)
  Item(d, Usage, 1);
  Item(d, Collection, 1);  // application
  Item(d, LogicalMin, 0);
  // Written out in two bytes because HID reads this value as signed: Item would pick one byte, and
  // FFh would mean -1.
  d.insert(d.end(), {0x26, 0xFF, 0x00});  // Logical Maximum 255
  Item(d, ReportSize, 8);
  if (reportIds) Item(d, ReportId, 1);
  Item(d, ReportCount, static_cast<unsigned>(inputBytes));
  // A usage holds only up to the next input or output item, so it is repeated for each; report
  // size and logical range carry over.
  Item(d, Usage, 1);
  Item(d, InputItem, 0x02);
  Item(d, ReportCount, static_cast<unsigned>(outputBytes));
  Item(d, Usage, 1);
  Item(d, OutputItem, 0x02);
  if (reportIds) {
    // The ID stays in force until changed, so the input and output above share ID 1 and this
    // second output report needs its own.
    Item(d, ReportId, 2);
    Item(d, ReportCount, KeyReportDataBytes);
    Item(d, Usage, 1);
    Item(d, OutputItem, 0x02);
  }
  // Pushed directly, since this item has no value and Item would add one.
  d.push_back(EndCollection);
  return d;
}

}  // namespace qv::sim::usbbus
