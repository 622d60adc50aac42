#pragma once
// Lines of parameters for the dump, get, diff and restore reports: code, channel and parameter
// name, word(s) and display text(s), for people (tab-separated) or as JSON objects.
#include <optional>
#include <string>

#include "model/param_codes.h"
#include "model/param_value_text.h"

namespace qv::cli {

// "CH/IDX<TAB>channel<TAB>parameter<TAB>word<TAB>text"; the word of a password word is hidden.
std::string ParamLine(ParamCode code, int word, TextLanguage lang);
// {"code":..,"channel":..,"index":..,"channelName":..,"name":..,"word":..,"text":..}
std::string ParamJson(ParamCode code, int word, TextLanguage lang);

// Two words of one parameter: "CH/IDX<TAB>channel<TAB>parameter<TAB>wordA textA<TAB>wordB textB".
// A missing word (not read back) shows as "-".
std::string DifferenceLine(ParamCode code, std::optional<int> a, std::optional<int> b,
                           TextLanguage lang);
// The heads of DifferenceLine's columns, the two sides named.
std::string DifferenceHead(const std::string& nameA, const std::string& nameB);
// {..names.., "<nameA>":{"word":..,"text":..} or null, "<nameB>":...}
std::string DifferenceJson(ParamCode code, std::optional<int> a, std::optional<int> b,
                           const std::string& nameA, const std::string& nameB, TextLanguage lang);

}  // namespace qv::cli
