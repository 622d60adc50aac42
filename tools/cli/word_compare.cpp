/*
 * Walks two models in channel and index order and lists the differing words among the codes the
 * caller's filter accepts.
 */
#include "word_compare.h"

#include "param_text.h"
#include "preset_input.h"

namespace qv::cli {
namespace {

std::optional<int> Known(std::int32_t w) {
  if (w == NotRead) return std::nullopt;
  return w;
}

}  // namespace

std::vector<WordDifference> CompareWords(const Model& a, const Model& b,
                                         const std::function<bool(ParamCode)>& keep) {
  std::vector<WordDifference> out;
  for (int ch = ChFactory; ch <= MaxChannel; ++ch) {
    for (int i = 0; i < ImageWidth; ++i) {
      const ParamCode code = MakeCode(ch, i);
      if (!keep(code)) continue;
      const std::int32_t wa = a.Word(code);
      const std::int32_t wb = b.Word(code);
      // Raw words are compared, so NotRead against a real word is a difference, while NotRead on
      // both sides is not.
      if (wa != wb) out.push_back({code, Known(wa), Known(wb)});
    }
  }
  return out;
}

bool RestoreCompared(ParamCode code) { return InPresetFile(code) && ReadBack(code); }

}  // namespace qv::cli
