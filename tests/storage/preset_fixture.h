#pragma once
// A preset folder in a temporary folder and models filled with recognisable words.
#include <gtest/gtest.h>

#include <random>

#include "model/model.h"
#include "storage/line_cipher.h"
#include "storage/preset_file.h"
#include "temp_folder.h"

namespace qv::testing {

// Every word of every channel drawn from a seeded generator: 16-bit device words.
inline Model FilledModel(unsigned seed) {
  Model m;
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> word(0, 0xFFFF);
  for (auto& row : m.DeviceImage)
    for (auto& w : row) w = word(random);
  return m;
}

// The words of a channel that a preset file holds: indices 0..ParamCount.
inline std::vector<std::int32_t> SavedWords(const Model& m, int channel) {
  const auto& row = m.DeviceImage[channel];
  return {row.begin(), row.begin() + ParamCount[channel] + 1};
}

inline std::vector<std::string> PlainLinesOf(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  const std::string content = ReadWhole(file);
  std::size_t start = 0;
  while (start < content.size()) {
    const std::size_t end = content.find("\r\n", start);
    const std::string stored = content.substr(start, end - start);
    lines.push_back(DecipherLine(stored, LineKeyByte).value_or("?"));
    if (end == std::string::npos) break;
    start = end + 2;
  }
  return lines;
}

// The codes of whole channels, in ascending index order.
inline std::vector<ParamCode> ChannelCodes(const std::vector<int>& channels) {
  std::vector<ParamCode> codes;
  for (int ch : channels)
    for (int idx = 0; idx <= ParamCount[ch]; ++idx) codes.push_back(MakeCode(ch, idx));
  return codes;
}

// The plain lines of a file carrying m's words of the codes, in that order: header, data lines
// numbered from 2, count and a matching checksum (as a file copied from part of a room would be).
inline std::vector<std::string> FileLines(const Model& m, const std::vector<ParamCode>& codes) {
  std::vector<std::string> lines{"Rulm " + std::to_string(UsbProductId ^ HeaderMask),
                                 "Tavik " + std::to_string(ModelId ^ HeaderMask)};
  std::int64_t sum = 0;
  for (ParamCode code : codes) {
    const int k = static_cast<int>(lines.size());
    const int word = m.Word(code);
    lines.push_back(std::to_string(code ^ k) + " " + std::to_string(word ^ k));
    sum += word;
  }
  lines.push_back("Intoal: " + std::to_string(lines.size()));
  lines.push_back("CCCCK: " + std::to_string(((sum ^ 0xFFFF) + 1) & 0xFF));
  return lines;
}

inline std::vector<std::string> ChannelFileLines(const Model& m, const std::vector<int>& channels) {
  return FileLines(m, ChannelCodes(channels));
}

inline std::string EncipheredFile(const std::vector<std::string>& lines) {
  std::string content;
  for (const std::string& line : lines) content += EncipherLine(line, LineKeyByte) + "\r\n";
  return content;
}

inline void WritePlainLines(const std::filesystem::path& file,
                            const std::vector<std::string>& lines) {
  WriteWhole(file, EncipheredFile(lines));
}

class PresetFolderTest : public ::testing::Test {
 protected:
  std::filesystem::path folder() const { return temp_.path(); }
  std::filesystem::path file(const std::string& name) const { return PresetPath(folder(), name); }

 private:
  TempFolder temp_;
};

}  // namespace qv::testing
