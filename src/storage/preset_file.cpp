/*
 * Converts channels 1 to 17 of the device image into an enciphered text file and back. Saving goes
 * from PresetPlainLines through FormatPresetFile to an atomic write; loading finds the file,
 * splits and deciphers its lines, checks the header and hands the plain lines to VerifyPresetBody.
 * Codes and words are XORed with the zero-based number of their line, so writer and reader must
 * count lines alike. The model is changed only after every check has passed.
 */
#include "storage/preset_file.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>

#include "storage/atomic_file.h"
#include "storage/line_cipher.h"
#include "storage/text_util.h"

namespace qv {
namespace {

constexpr int FirstDataLine = 2;
constexpr int MinimumLines = 4;  // two header lines, the count and the checksum

constexpr std::int32_t MaxWord = 0xFFFF;

// The order of the data lines: whole channels of 1..17 in ascending order, each over its indices
// 0..ParamCount. A System word (the administrator flag, the password) is never taken.
class CodeOrder {
 public:
  // Whether code may follow the codes seen so far.
  bool Next(ParamCode code) {
    if (next_ != ChannelStart) {
      if (code != next_) return false;
    } else {
      const int ch = ChannelOf(code);
      // Channels may be left out, but not repeated or taken in descending order. Since channel_
      // starts at ChSystem, a System code fails the test ch <= channel_.
      if (code < 0 || ch <= channel_ || ch > MaxChannel || IndexOf(code) != 0) return false;
      channel_ = ch;
    }
    // ParamCount is the highest index, not the number of words: with a ParamCount of 3 the codes
    // of indices 0 to 3 are expected, and only the one of index 3 lets a new channel begin.
    next_ =
        IndexOf(code) == ParamCount[static_cast<std::size_t>(channel_)] ? ChannelStart : code + 1;
    return true;
  }
  // Also true before the first code, so a file without data lines passes.
  bool AtChannelEnd() const { return next_ == ChannelStart; }

 private:
  static constexpr ParamCode ChannelStart = -1;  // the next code starts a later channel
  int channel_ = ChSystem;
  ParamCode next_ = ChannelStart;
};

// The result is the low byte of the negated sum, so that it and the sum add up to a multiple of
// 256. A sum of 300 has the low byte 44 and gives 212.
int Checksum(std::int64_t sum) { return static_cast<int>(((sum ^ 0xFFFF) + 1) & 0xFF); }

// Both fields of a line of two space-separated fields, or nullopt.
struct Fields {
  std::string first;
  std::optional<std::int32_t> second;
};
// Any other number of pieces gives nullopt, but a second piece that is not a decimal number only
// leaves second empty, so callers must test both.
std::optional<Fields> TwoFields(std::string_view line) {
  std::vector<std::string> pieces = SplitText(line, ' ');
  if (pieces.size() != 2) return std::nullopt;
  return Fields{std::move(pieces[0]), ParseDecimal(pieces[1])};
}

std::optional<std::int32_t> SecondField(std::string_view line) {
  const auto fields = TwoFields(line);
  if (!fields) return std::nullopt;
  return fields->second;
}

// Lines separated by CR LF, CR or LF; a final separator ends the last line.
std::vector<std::string_view> SplitLines(std::string_view content) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < content.size()) {
    const std::size_t end = content.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.push_back(content.substr(start));
      break;
    }
    lines.push_back(content.substr(start, end - start));
    start = end + 1;
    // CR LF counts as one separator. Without this step each line of a saved file would be followed
    // by an empty one, and the line numbers would no longer fit.
    if (content[end] == '\r' && start < content.size() && content[start] == '\n') ++start;
  }
  return lines;
}

// The label must end with its only space, because HeaderMatches needs exactly two fields. The
// value 1 would be written as 95 (1 XOR 0x5E), and the same XOR restores it.
std::string HeaderLine(std::string_view label, int value) {
  return std::string(label) + std::to_string(value ^ HeaderMask);
}

// Only the number is compared; the label text is not looked at.
bool HeaderMatches(const std::string& line, int expected) {
  const auto value = SecondField(line);
  return value && (*value ^ HeaderMask) == expected;
}

std::string ListingLine(ParamCode code, std::int32_t word) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4X %d", static_cast<unsigned>(code), static_cast<int>(word));
  return text;
}

}  // namespace

StorageText MessageFor(PresetStatus status) {
  switch (status) {
    case PresetStatus::Ok:
      return {"", ""};
    case PresetStatus::UnsafeName:
      return storage_text::UnsafeName;
    case PresetStatus::NotFound:
      return storage_text::FileNotFound;
    case PresetStatus::FormatError:
      return storage_text::FormatError;
    case PresetStatus::Corrupted:
      return storage_text::Corrupted;
    case PresetStatus::WriteFailed:
      return storage_text::SaveFailed;
  }
  // Reached only by a value outside the enumeration.
  return storage_text::Corrupted;
}

bool IsSafePresetName(std::string_view name) {
  if (name.empty() || name.find("..") != std::string_view::npos) return false;
  for (char c : name) {
    // Where char is signed, the bytes of a UTF-8 name from 0x80 up would be negative and count as
    // control characters without this cast.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

// The name is joined unchecked; loading and saving call IsSafePresetName first.
std::filesystem::path PresetPath(const std::filesystem::path& presetFolder, std::string_view name) {
  return presetFolder / (std::string(name) + std::string(PresetExtension));
}

std::filesystem::path ExistingPresetPath(const std::filesystem::path& presetFolder,
                                         std::string_view name) {
  const std::filesystem::path exact = PresetPath(presetFolder, name);
  std::error_code ec;
  if (std::filesystem::is_regular_file(exact, ec)) return exact;
  const std::string_view ext = PresetExtension;
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  // A folder that is missing or cannot be read sets ec, which skips the loop and gives the exact
  // path instead of an exception.
  std::filesystem::directory_iterator it(presetFolder, ec);
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    const std::string file = it->path().filename().string();
    // The name itself must match exactly and only the extension may differ in case: the scan takes
    // "Rain.NDDT" for "Rain", but not "rain.NDDT".
    if (file.size() != name.size() + ext.size() || file.compare(0, name.size(), name) != 0)
      continue;
    bool same = true;
    for (std::size_t k = 0; k < ext.size() && same; ++k)
      same = lower(file[name.size() + k]) == lower(ext[k]);
    std::error_code typeError;
    if (same && it->is_regular_file(typeError)) return it->path();
  }
  return exact;
}

PresetLoadResult VerifyPresetBody(const std::vector<std::string>& lines, std::size_t last,
                                  Model& model) {
  PresetLoadResult result;
  // Set up front, so that each early return below reports Corrupted together with the listing
  // lines gathered so far.
  result.status = PresetStatus::Corrupted;
  result.listingReplaced = true;
  // From here on last is at least 3, so last - 1 and last - FirstDataLine cannot wrap around.
  if (last >= lines.size() || last + 1 < static_cast<std::size_t>(MinimumLines)) return result;
  const auto total = SecondField(lines[last - 1]);
  const auto check = SecondField(lines[last]);
  if (!total || !check || static_cast<std::int64_t>(last) != std::int64_t{*total} + 1)
    return result;

  struct Taken {
    ParamCode code;
    std::int32_t word;
  };
  // Words are held back here because the checksum is known to fit only after the last one; writing
  // them at once would leave a half-changed image.
  std::vector<Taken> taken;
  taken.reserve(last - FirstDataLine);
  std::int64_t sum = 0;
  CodeOrder order;
  // Ends before line last - 1, which is the count.
  for (std::size_t k = FirstDataLine; k + 1 < last; ++k) {
    const auto fields = TwoFields(lines[k]);
    const auto first = fields ? ParseDecimal(fields->first) : std::nullopt;
    if (!first || !fields->second) return result;
    const auto lineNo = static_cast<std::int32_t>(k);
    const ParamCode code = *first ^ lineNo;
    const std::int32_t word = *fields->second ^ lineNo;
    // The checksum covers the words only: the code must be the one expected at this place, and
    // the word one the device can hold.
    if (!order.Next(code) || word < 0 || word > MaxWord) return result;
    result.listing.push_back(ListingLine(code, word));
    taken.push_back({code, word});
    sum += word;
  }
  // A file that stops in the middle of a channel is refused even when its count and checksum
  // agree.
  if (!order.AtChannelEnd()) return result;
  if (Checksum(sum) != *check) return result;

  result.codes.reserve(taken.size());
  for (const Taken& t : taken) {
    model.DeviceImage[ChannelOf(t.code)][IndexOf(t.code)] = t.word;
    result.codes.push_back(t.code);
  }
  result.status = PresetStatus::Ok;
  return result;
}

std::vector<std::string> PresetPlainLines(const Model& model) {
  std::vector<std::string> lines;
  lines.push_back(HeaderLine("Rulm ", UsbProductId));
  lines.push_back(HeaderLine("Tavik ", ModelId));
  // The number of the second header line; it is raised before each use, so the first data line
  // gets 2, the reader's FirstDataLine. A word of 100 is written there as 102 (100 XOR 2).
  int k = 1;
  std::int64_t sum = 0;
  for (int channel = 1; channel <= MaxChannel; ++channel) {
    for (int index = 0; index <= ParamCount[channel]; ++index) {
      ++k;
      const std::int32_t word = model.DeviceImage[channel][index];
      lines.push_back(std::to_string(MakeCode(channel, index) ^ k) + " " +
                      std::to_string(word ^ k));
      // The sum takes the word before the XOR, as the reader adds it after undoing the XOR.
      sum += word;
    }
  }
  ++k;
  lines.push_back("Intoal: " + std::to_string(k));
  lines.push_back("CCCCK: " + std::to_string(Checksum(sum)));
  return lines;
}

std::string FormatPresetFile(const Model& model) {
  std::string content;
  for (const std::string& line : PresetPlainLines(model)) {
    content += EncipherLine(line, LineKeyByte);
    content += "\r\n";
  }
  return content;
}

PresetLoadResult ParsePresetFile(std::string_view content, Model& model) {
  PresetLoadResult result;
  const std::vector<std::string_view> stored = SplitLines(content);
  if (stored.size() < static_cast<std::size_t>(MinimumLines)) {
    result.status = PresetStatus::Corrupted;
    return result;
  }
  std::vector<std::string> plain;
  plain.reserve(stored.size());
  bool allDeciphered = true;
  for (std::string_view line : stored) {
    auto text = DecipherLine(line, LineKeyByte);
    allDeciphered = allDeciphered && text.has_value();
    // An unreadable line stays as an empty one, which keeps the later lines at their numbers and
    // lets the header be judged first.
    plain.push_back(text ? std::move(*text) : std::string());
  }
  // Tested before allDeciphered, so a file with a foreign header gives FormatError even if its
  // body is unreadable too. A header line that could not be deciphered is empty and also ends
  // here.
  if (!HeaderMatches(plain[0], UsbProductId) || !HeaderMatches(plain[1], ModelId)) {
    result.status = PresetStatus::FormatError;
    return result;
  }
  if (!allDeciphered) {
    result.status = PresetStatus::Corrupted;
    // The listing is still empty at this point, so the caller's earlier one is replaced by
    // nothing.
    result.listingReplaced = true;
    return result;
  }
  return VerifyPresetBody(plain, plain.size() - 1, model);
}

PresetLoadResult LoadPresetFile(const std::filesystem::path& presetFolder, std::string_view name,
                                Model& model) {
  PresetLoadResult result;
  if (name.empty()) return result;  // no file chosen: nothing to open
  if (!IsSafePresetName(name)) {
    result.status = PresetStatus::UnsafeName;
    return result;
  }
  const std::filesystem::path path = ExistingPresetPath(presetFolder, name);
  std::error_code ec;
  // ExistingPresetPath returns a path even when there is no such file; this test turns that case,
  // or a folder of that name, into NotFound.
  if (!std::filesystem::is_regular_file(path, ec)) return result;
  std::ifstream in(path, std::ios::binary);
  if (!in) return result;
  const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return result;
  return ParsePresetFile(content, model);
}

PresetStatus SavePresetFile(const std::filesystem::path& presetFolder, std::string_view name,
                            const Model& model) {
  if (!IsSafePresetName(name)) return PresetStatus::UnsafeName;
  // Writing to the existing path replaces a "<name>.NDDT" in place. A second file with the usual
  // extension would otherwise appear beside it.
  return WriteFileAtomically(ExistingPresetPath(presetFolder, name), FormatPresetFile(model))
             ? PresetStatus::Ok
             : PresetStatus::WriteFailed;
}

}  // namespace qv
