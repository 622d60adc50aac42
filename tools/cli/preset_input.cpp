/*
 * Reads a preset file into a word image that records which words the file really held. The path is
 * checked for kind and size, the content is read whole and parsed into a scratch model, and only
 * the codes the parser lists are copied out. Each failure returns nothing and puts the path and
 * the reason in why.
 */
#include "preset_input.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "storage/preset_file.h"
#include "word_compare.h"

namespace qv::cli {
namespace {

// A preset file is about 40 KB; anything far larger is not one.
constexpr std::uintmax_t MaxPresetBytes = 1 << 20;

}  // namespace

std::optional<PresetInput> ReadPresetInput(const std::string& path, std::string& why) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    why = path + ": " + std::string(MessageFor(PresetStatus::NotFound).english);
    return std::nullopt;
  }
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  // ec is tested first because size means nothing after an error. A file of exactly 1,048,576
  // bytes still passes.
  if (ec || size > MaxPresetBytes) {
    why = path + ": too large for a preset file";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    why = path + ": " + std::string(MessageFor(PresetStatus::NotFound).english);
    return std::nullopt;
  }
  std::string content;
  content.reserve(static_cast<std::size_t>(size));
  content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Counted again because the file may have grown since its size was asked.
  if (content.size() > MaxPresetBytes) {
    why = path + ": too large for a preset file";
    return std::nullopt;
  }
  Model parsed;
  const PresetLoadResult r = ParsePresetFile(content, parsed);
  if (r.status != PresetStatus::Ok) {
    why = path + ": " + std::string(MessageFor(r.status).english);
    return std::nullopt;
  }
  PresetInput input;
  // Marks every word as absent first; otherwise a word the file lacks would look like a stored
  // value.
  for (auto& row : input.words.DeviceImage) row.fill(NotRead);
  for (ParamCode code : r.codes) input.words.SetWord(code, parsed.Word(code));
  return input;
}

bool PresetInput::Carries(ParamCode code) const {
  // The range tests come before the word is read. System words are never carried, whatever the
  // image holds.
  return ValidCode(code) && ChannelOf(code) != ChSystem && IndexOf(code) < ImageWidth &&
         words.Word(code) != NotRead;
}

bool InPresetFile(ParamCode code) {
  const int ch = ChannelOf(code);
  // The count itself is a valid index: a count of 10 admits 0 to 10, eleven words.
  return ch >= ChFactory && ch <= MaxChannel &&
         IndexOf(code) <= ParamCount[static_cast<std::size_t>(ch)];
}

}  // namespace qv::cli
