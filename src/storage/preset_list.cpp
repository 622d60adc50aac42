#include "storage/preset_list.h"

#include <iconv.h>

#include <algorithm>
#include <utility>

#include "storage/preset_file.h"
#include "storage/text_util.h"

namespace qv {
namespace {

char Folded(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The name in the Chinese national code page (GB18030), whose common characters stand in pinyin
// order, so that byte order sorts Chinese names as a Chinese reader expects. Without the system's
// converter, or for a name that is no valid UTF-8, the name's own bytes.
std::string ChineseOrderBytes(const std::string& utf8) {
  iconv_t cd = iconv_open("GB18030", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return utf8;
  std::string out(utf8.size() * 2 + 4, '\0');
  char* in = const_cast<char*>(utf8.data());
  char* outPtr = out.data();
  std::size_t inLeft = utf8.size();
  std::size_t outLeft = out.size();
  const bool ok = iconv(cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
  iconv_close(cd);
  if (!ok || inLeft != 0) return utf8;
  out.resize(out.size() - outLeft);
  return out;
}

// The order a user expects of file names: letters without regard to case, runs of digits by
// their value ("p2" before "p10"), ASCII before Chinese, Chinese in pinyin order.
int CompareNames(const std::string& a, const std::string& b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      std::size_t ei = i;
      std::size_t ej = j;
      while (ei < a.size() && IsDigit(a[ei])) ++ei;
      while (ej < b.size() && IsDigit(b[ej])) ++ej;
      std::size_t si = i;
      std::size_t sj = j;
      while (si + 1 < ei && a[si] == '0') ++si;  // leading zeros do not change the value
      while (sj + 1 < ej && b[sj] == '0') ++sj;
      if (ei - si != ej - sj) return ei - si < ej - sj ? -1 : 1;
      if (int c = a.compare(si, ei - si, b, sj, ej - sj); c != 0) return c < 0 ? -1 : 1;
      i = ei;
      j = ej;
      continue;
    }
    const auto x = static_cast<unsigned char>(Folded(a[i]));
    const auto y = static_cast<unsigned char>(Folded(b[j]));
    if (x != y) return x < y ? -1 : 1;
    ++i;
    ++j;
  }
  if (i < a.size() || j < b.size()) return i < a.size() ? 1 : -1;
  return 0;
}

bool HasPresetExtension(std::string_view file) {
  // "*.Nddt*" as the folder has always been listed, with the extension in any case, since files
  // copied from other systems come as "*.NDDT" or "*.nddt".
  const std::string_view ext = PresetExtension;
  for (std::size_t at = 0; at + ext.size() <= file.size(); ++at) {
    bool same = true;
    for (std::size_t k = 0; k < ext.size() && same; ++k)
      same = Folded(file[at + k]) == Folded(ext[k]);
    if (same) return true;
  }
  return false;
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
    if (HasPresetExtension(file)) files.push_back(std::move(file));
  }
  std::vector<std::pair<std::string, std::string>> keyed;  // (sort key, file name)
  keyed.reserve(files.size());
  for (std::string& file : files) keyed.emplace_back(ChineseOrderBytes(file), std::move(file));
  std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    if (int c = CompareNames(a.first, b.first); c != 0) return c < 0;
    return a.second < b.second;  // names equal but for case or zeros: a fixed order
  });
  files.clear();
  for (auto& [key, file] : keyed) files.push_back(std::move(file));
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
