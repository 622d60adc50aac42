#pragma once
// The USB lines of the link window's history list, and the list itself.
//
// Bytes that carry the administrator password (the password-change command, a write of the
// System channel's password words 35 and 36, a block reply holding those words) are shown as
// "**" instead of their hex digits.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <string>

namespace qv {

// "W %.2x  " with the report ID, then "%.2x " for each unscrambled frame byte.
std::string UsbWriteLine(std::uint8_t reportId, std::span<const std::uint8_t> frame);
// "W %.2x  " with the key report's ID, then "%.2x " for each byte after it.
std::string UsbKeyReportLine(std::span<const std::uint8_t> report);
// "R %.2x  " with the report ID, "%.2x " for each data byte, then "L:" and the data length as
// "%.2x ". The report is the report ID followed by its data bytes.
std::string UsbReadLine(std::span<const std::uint8_t> report);

// True for the frame bytes that hold password digits. outgoing: a frame written to the device;
// otherwise a reply (byte 0 is the sync byte or report ID).
bool IsPasswordByte(std::span<const std::uint8_t> frame, std::size_t at, bool outgoing);

// The history list: the newest lines, oldest first.
class HistoryList {
 public:
  static constexpr std::size_t Limit = 5000;
  void Add(const std::string& line);
  const std::deque<std::string>& Lines() const { return lines_; }
  void Clear() { lines_.clear(); }

 private:
  std::deque<std::string> lines_;
};

}  // namespace qv
