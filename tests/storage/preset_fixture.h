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

inline void WritePlainLines(const std::filesystem::path& file,
                            const std::vector<std::string>& lines) {
  std::string content;
  for (const std::string& line : lines) content += EncipherLine(line, LineKeyByte) + "\r\n";
  WriteWhole(file, content);
}

class PresetFolderTest : public ::testing::Test {
 protected:
  std::filesystem::path folder() const { return temp_.path(); }
  std::filesystem::path file(const std::string& name) const { return PresetPath(folder(), name); }

 private:
  TempFolder temp_;
};

}  // namespace qv::testing
