#include "storage/preset_list.h"

#include <algorithm>

#include "storage/preset_file.h"
#include "storage/text_util.h"

namespace qv {
namespace {

char Folded(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool CaselessLess(const std::string& a, const std::string& b) {
  const bool less = std::lexicographical_compare(
      a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return Folded(x) < Folded(y); });
  const bool greater = std::lexicographical_compare(
      b.begin(), b.end(), a.begin(), a.end(), [](char x, char y) { return Folded(x) < Folded(y); });
  if (less || greater) return less;
  return a < b;  // names equal but for case: a fixed order
}

}  // namespace

std::vector<std::string> ListPresetNames(const std::filesystem::path& presetFolder) {
  std::vector<std::string> files;
  std::error_code ec;
  std::filesystem::directory_iterator it(presetFolder, ec);
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    std::string file = it->path().filename().string();
    if (file.find(PresetExtension) != std::string::npos) files.push_back(std::move(file));
  }
  std::sort(files.begin(), files.end(), CaselessLess);
  std::vector<std::string> names;
  names.reserve(files.size());
  for (const std::string& file : files) names.push_back(StemOf(file));
  return names;
}

std::string NameAfterRefresh(const std::vector<std::string>& presetNames, int currentRow) {
  const long row = static_cast<long>(currentRow) - 1;
  if (row < 0 || row >= static_cast<long>(presetNames.size())) return {};
  return presetNames[static_cast<std::size_t>(row)];
}

bool PresetNameTaken(const std::vector<std::string>& presetNames, std::string_view name) {
  return std::find(presetNames.begin(), presetNames.end(), name) != presetNames.end();
}

}  // namespace qv
