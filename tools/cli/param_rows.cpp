/*
 * Formats one parameter, or the two words of one parameter, as a tab-separated line or a JSON
 * object. Small helpers each build one part, the names, the value or one side of a difference, and
 * the public functions join them, so the reports agree on columns and keys. The number of a
 * password word is masked in these helpers, so callers pass the real word.
 */
#include "param_rows.h"

#include "json_text.h"
#include "param_text.h"

namespace qv::cli {
namespace {

std::string WordShown(ParamCode code, int word) {
  return IsPasswordCode(code) ? std::string("**") : std::to_string(word);
}

// Three columns without a trailing tab; the callers add the tab before their own columns.
std::string Names(ParamCode code) {
  return CodeText(code) + "\t" + ChannelName(ChannelOf(code)) + "\t" + ParamName(code);
}

// The members come without braces, so that ParamJson and DifferenceJson can add theirs to the same
// object.
std::string NamesJson(ParamCode code) {
  return "\"code\":" + std::to_string(code) + ",\"channel\":" + std::to_string(ChannelOf(code)) +
         ",\"index\":" + std::to_string(IndexOf(code)) +
         ",\"channelName\":" + JsonString(ChannelName(ChannelOf(code))) +
         ",\"name\":" + JsonString(ParamName(code));
}

std::string ValueJson(ParamCode code, int word, TextLanguage lang) {
  // null instead of the "**" of the text lines, so that "word" is a number or null and never a
  // string.
  const std::string w = IsPasswordCode(code) ? std::string("null") : std::to_string(word);
  return "\"word\":" + w + ",\"text\":" + JsonString(WordText(code, word, lang));
}

// An absent word gives "-", which differs from a word of 0: that shows as "0" and its text.
std::string Side(ParamCode code, std::optional<int> w, TextLanguage lang) {
  if (!w) return "-";
  return WordShown(code, *w) + " " + WordText(code, *w, lang);
}

std::string SideJson(ParamCode code, std::optional<int> w, TextLanguage lang) {
  // The side's key stays in the object with null, so a reader finds both sides in every
  // difference.
  if (!w) return "null";
  return "{" + ValueJson(code, *w, lang) + "}";
}

}  // namespace

std::string ParamLine(ParamCode code, int word, TextLanguage lang) {
  return Names(code) + "\t" + WordShown(code, word) + "\t" + WordText(code, word, lang);
}

std::string ParamJson(ParamCode code, int word, TextLanguage lang) {
  return "{" + NamesJson(code) + "," + ValueJson(code, word, lang) + "}";
}

std::string DifferenceLine(ParamCode code, std::optional<int> a, std::optional<int> b,
                           TextLanguage lang) {
  return Names(code) + "\t" + Side(code, a, lang) + "\t" + Side(code, b, lang);
}

std::string DifferenceHead(const std::string& nameA, const std::string& nameB) {
  return "CH/IDX\tchannel\tparameter\t" + nameA + "\t" + nameB;
}

std::string DifferenceJson(ParamCode code, std::optional<int> a, std::optional<int> b,
                           const std::string& nameA, const std::string& nameB, TextLanguage lang) {
  return "{" + NamesJson(code) + "," + JsonString(nameA) + ":" + SideJson(code, a, lang) + "," +
         JsonString(nameB) + ":" + SideJson(code, b, lang) + "}";
}

}  // namespace qv::cli
