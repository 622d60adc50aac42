// Feeds arbitrary file contents to the preset file reader, and arbitrary plain lines to the body
// check: a file that is refused leaves the DeviceImage exactly as it was, and no file ever
// changes a System word.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "storage/preset_file.h"

namespace {

qv::Model Marked() {
  qv::Model m;
  for (int c = 0; c < qv::ChannelCount; ++c)
    for (int i = 0; i < qv::ImageWidth; ++i) m.DeviceImage[c][i] = (c * 131 + i * 7) % 65536;
  return m;
}

void Check(const qv::PresetLoadResult& r, const qv::Model& before, const qv::Model& after) {
  if (after.DeviceImage[qv::ChSystem] != before.DeviceImage[qv::ChSystem]) __builtin_trap();
  if (r.status != qv::PresetStatus::Ok && after.DeviceImage != before.DeviceImage) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const qv::Model before = Marked();

  qv::Model file = before;
  Check(qv::ParsePresetFile(text, file), before, file);

  // The same bytes as plain lines reach the body check directly, past the cipher and header.
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\n') {
      lines.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  qv::Model body = before;
  if (!lines.empty()) Check(qv::VerifyPresetBody(lines, lines.size() - 1, body), before, body);
  return 0;
}
