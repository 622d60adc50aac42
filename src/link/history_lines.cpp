/*
 * Turns USB frames and reports into the hex lines of the history list and keeps that list bounded.
 * The write and read lines ask IsPasswordByte about each byte after the report ID and print two
 * asterisks where it says yes; the key report line prints its bytes unmasked.
 */
#include "link/history_lines.h"

#include <cstdio>

#include "link/wire_protocol.h"
#include "model/param_codes.h"

namespace qv {
namespace {

bool IsPasswordWord(int index) { return IsPasswordCode(MakeCode(ChSystem, index)); }

}  // namespace

bool IsPasswordByte(std::span<const std::uint8_t> f, std::size_t at, bool outgoing) {
  // The size test must come first: bytes 1 to 7 are read from here on without another check.
  if (f.size() < 8 || f[1] != TagByte || at >= f.size()) return false;
  const int address = f[4] * 256 + f[5];
  if (outgoing) {
    if (f[3] != CmdWrite) return false;
    if (address == RegSystemCommand && f[6] == 0 && f[7] == PasswordChangeCommand)
      return at >= 8 && at <= 11;
    return IsPasswordWord(address) && (at == 6 || at == 7);
  }
  // A block of System words: channel in byte 6, first index in byte 7, words from byte 8.
  if (address != RegBlockRead || f[6] != 0 || at < 8) return false;
  const int n = f[2];
  // A length of 26 gives (26 - 6) / 2 = 10 words in bytes 8 to 27. With first index 30, bytes 18
  // and 19 are both word 5, index 35, and so masked.
  const int count = n > 7 ? (n - 6) / 2 : 0;
  const int word = static_cast<int>(at - 8) / 2;
  return word < count && IsPasswordWord(f[7] + word);
}

std::string UsbWriteLine(std::uint8_t reportId, std::span<const std::uint8_t> frame) {
  std::string line = "W " + HexLower(reportId) + "  ";
  for (std::size_t i = 0; i < frame.size(); ++i)
    line += (IsPasswordByte(frame, i, true) ? std::string("**") : HexLower(frame[i])) + " ";
  return line;
}

std::string UsbKeyReportLine(std::span<const std::uint8_t> report) {
  if (report.empty()) return "W ";
  std::string line = "W " + HexLower(report[0]) + "  ";
  for (std::size_t i = 1; i < report.size(); ++i) line += HexLower(report[i]) + " ";
  return line;
}

std::string UsbReadLine(std::span<const std::uint8_t> report) {
  if (report.empty()) return "R ";
  std::string line = "R " + HexLower(report[0]) + "  ";
  for (std::size_t i = 1; i < report.size(); ++i)
    line += (IsPasswordByte(report, i, false) ? std::string("**") : HexLower(report[i])) + " ";
  char length[24];  // a report may hold more than 255 data bytes
  std::snprintf(length, sizeof length, "%.2zx", report.size() - 1);
  line += "L:" + std::string(length) + " ";
  return line;
}

void HistoryList::Add(const std::string& line) {
  lines_.push_back(line);
  while (lines_.size() > Limit) lines_.pop_front();
}

}  // namespace qv
