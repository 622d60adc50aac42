#include "preset_input.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "storage/preset_file.h"

namespace qv::cli {
namespace {

// A preset file is about 40 KB; anything far larger is not one.
constexpr std::uintmax_t MaxPresetBytes = 1 << 20;

}  // namespace

bool ReadPresetInput(const std::string& path, Model& model, std::string& why) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    why = path + ": " + std::string(MessageFor(PresetStatus::NotFound).english);
    return false;
  }
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec || size > MaxPresetBytes) {
    why = path + ": too large for a preset file";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    why = path + ": " + std::string(MessageFor(PresetStatus::NotFound).english);
    return false;
  }
  std::string content;
  content.reserve(static_cast<std::size_t>(size));
  content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (content.size() > MaxPresetBytes) {
    why = path + ": too large for a preset file";
    return false;
  }
  const PresetLoadResult r = ParsePresetFile(content, model);
  if (r.status != PresetStatus::Ok) {
    why = path + ": " + std::string(MessageFor(r.status).english);
    return false;
  }
  return true;
}

bool InPresetFile(ParamCode code) {
  const int ch = ChannelOf(code);
  return ch >= ChFactory && ch <= MaxChannel &&
         IndexOf(code) <= ParamCount[static_cast<std::size_t>(ch)];
}

}  // namespace qv::cli
