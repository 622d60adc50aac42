/*
 * Turns the text of a filter list into FilterLine records and writes filters back as text. The
 * parser splits the text into lines, settles the format from the first line that is not blank,
 * then walks the words after each filter line's colon, checking their syntax and that no value is
 * absent. The first error ends the parse with no list; frequency and gain ranges and the number of
 * bands are not checked here. The writer lays out both formats so that the parser can read them
 * back. While parsing, words are views into the caller's text; the result holds its own copies.
 */
#include "eq/filter_file.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>

namespace qv {

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  // Lines are split at '\n' alone, so a CRLF file leaves a carriage return at the end of each
  // line; it goes here.
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// Folds ASCII letters only and ignores the locale, so keywords match the same way everywhere;
// other bytes, UTF-8 included, pass unchanged.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

bool StartsWithText(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && SameText(s.substr(0, prefix.size()), prefix);
}

bool EndsWithText(std::string_view s, std::string_view suffix) {
  // The size test has to come first: for an s shorter than the suffix the unsigned subtraction
  // would wrap and substr would throw.
  return s.size() >= suffix.size() && SameText(s.substr(s.size() - suffix.size()), suffix);
}

// The words are views into s and stay valid only as long as its text does.
std::vector<std::string_view> Tokens(std::string_view s) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
    // Trailing blanks take the loop to the end without a word, so start equals i and nothing is
    // added.
    if (i > start) out.push_back(s.substr(start, i - start));
  }
  return out;
}

// A number as measurement programs write it: "." or "," as the decimal separator; when both
// appear, the last one is the decimal separator and the other separates thousands ("1,234.5",
// "1.234,5"). The unit may be glued on ("63Hz").
std::optional<double> Number(std::string_view token, std::string_view unit = {}) {
  // A token that is nothing but the unit keeps its text and then fails as a number.
  if (!unit.empty() && EndsWithText(token, unit) && token.size() > unit.size())
    token.remove_suffix(unit.size());
  const std::size_t lastDot = token.rfind('.');
  const std::size_t lastComma = token.rfind(',');
  char decimal = '.';
  // A lone comma is the decimal separator: "1,234" is 1.234, not 1234. In "1,234.5" the dot comes
  // last, so the comma is dropped and the result is 1234.5.
  if (lastComma != std::string_view::npos &&
      (lastDot == std::string_view::npos || lastComma > lastDot)) {
    decimal = ',';
  }
  std::string text;
  for (char c : token) {
    if (c == '.' || c == ',') {
      if (c != decimal) continue;
      c = '.';
    }
    text.push_back(c);
  }
  // from_chars accepts a leading minus but no plus, so "+3.5" would fail without this.
  if (!text.empty() && text.front() == '+') text.erase(0, 1);
  double v = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, v);
  // Text left over after the number, such as the second dot of "1.2.3", rejects the token; so do
  // "inf" and "nan", which from_chars itself accepts.
  if (ec != std::errc() || ptr != end || !std::isfinite(v)) return std::nullopt;
  return v;
}

struct TypeName {
  std::string_view name;
  FilterKind kind;
};

// The name decides only the kind. Whether a shelf has a slope, a Q or neither comes from the words
// after it, so "LS" and "LSC" are read alike.
constexpr std::array<TypeName, 9> TypeNames{{
    {"PK", FilterKind::Peaking},
    {"PEQ", FilterKind::Peaking},
    {"Modal", FilterKind::Peaking},
    {"LS", FilterKind::LowShelf},
    {"LSC", FilterKind::LowShelf},
    {"LSQ", FilterKind::LowShelf},
    {"HS", FilterKind::HighShelf},
    {"HSC", FilterKind::HighShelf},
    {"HSQ", FilterKind::HighShelf},
}};

// The part of a filter line after its colon: ON/OFF, the type, then Fc, Gain and Q (or BW Oct).
// Returns nothing for an empty slot ("OFF None").
std::optional<FilterLine> FilterBody(std::string_view body, int line, FilterFileError& error) {
  // The result is empty both for an error and for an unused slot. The caller tells them apart by
  // error.message, which fail fills and the None branch clears.
  auto fail = [&](std::string message) {
    error = {line, std::move(message)};
    return std::optional<FilterLine>();
  };
  const std::vector<std::string_view> t = Tokens(body);
  if (t.empty()) return fail("ON or OFF expected after 'Filter:'");
  FilterLine f;
  f.line = line;
  if (SameText(t[0], "ON")) {
    f.enabled = true;
  } else if (SameText(t[0], "OFF")) {
    f.enabled = false;
  } else {
    return fail("ON or OFF expected, not '" + std::string(t[0]) + "'");
  }
  if (t.size() < 2) return fail("no filter type");
  if (SameText(t[1], "None")) {
    error = {};
    return std::nullopt;
  }
  const TypeName* type = nullptr;
  for (const TypeName& n : TypeNames) {
    if (SameText(t[1], n.name)) type = &n;
  }
  if (!type) {
    return fail("unknown filter type '" + std::string(t[1]) +
                "' (peaking PK and shelves LS, LSC, HS, HSC are read)");
  }
  f.kind = type->kind;
  std::size_t i = 2;
  // A shelf's slope in dB per octave: "LS 6dB", "LSC 12 dB".
  if (f.kind != FilterKind::Peaking && i < t.size() && !SameText(t[i], "Fc")) {
    // Reached when a shelf's type is not followed by Fc, so a shelf without a slope needs Fc as
    // its next word. The unit is required: "6dB" passes at once, "12 dB" takes the next word too,
    // and a bare "12" is refused.
    std::optional<double> slope = Number(t[i], "dB");
    if (slope && !EndsWithText(t[i], "dB")) {
      if (i + 1 < t.size() && SameText(t[i + 1], "dB")) {
        ++i;
      } else {
        slope.reset();
      }
    }
    if (!slope || *slope <= 0) return fail("bad shelf slope '" + std::string(t[i]) + "'");
    f.shelf = ShelfForm::SlopeDb;
    f.slopeDb = *slope;
    ++i;
  }
  bool haveFc = false, haveGain = false, haveQ = false;
  // Reads the value after the key at i and moves i to the next key, past a unit standing on its
  // own. For "Fc 100 Hz Gain" it goes from Fc over 100 and Hz to Gain. On failure i stays put.
  auto value = [&](std::string_view unit) -> std::optional<double> {
    if (i + 1 >= t.size()) return std::nullopt;
    std::optional<double> v = Number(t[i + 1], unit);
    if (!v) return std::nullopt;
    i += 2;
    if (!unit.empty() && i < t.size() && SameText(t[i], unit)) ++i;
    return v;
  };
  // Keys may come in any order and a repeated one overwrites the earlier value. Each branch either
  // moves i on or fails, which is what ends the loop.
  while (i < t.size()) {
    const std::string_view key = t[i];
    if (SameText(key, "Fc")) {
      const auto v = value("Hz");
      if (!v) return fail("bad frequency after 'Fc'");
      f.frequency = *v;
      haveFc = true;
    } else if (SameText(key, "Gain")) {
      const auto v = value("dB");
      if (!v) return fail("bad gain after 'Gain'");
      f.gainDb = *v;
      haveGain = true;
    } else if (SameText(key, "Q")) {
      const auto v = value({});
      if (!v || *v <= 0) return fail("bad Q after 'Q'");
      f.q = *v;
      haveQ = true;
    } else if (SameText(key, "BW") && i + 1 < t.size() && SameText(t[i + 1], "Oct")) {
      ++i;  // "BW Oct 1.0": bandwidth in octaves
      const auto v = value({});
      if (!v || *v <= 0) return fail("bad bandwidth after 'BW Oct'");
      // Q = sqrt(2^N) / (2^N - 1) for N octaves: one octave gives 1.414 / 1, a Q of about 1.41.
      const double p = std::pow(2.0, *v);
      f.q = std::sqrt(p) / (p - 1.0);
      haveQ = true;
    } else {
      return fail("unexpected '" + std::string(key) + "'");
    }
  }
  // An OFF filter has to be as complete as an ON one, since its values are kept as well.
  if (!haveFc) return fail("no frequency (Fc ... Hz)");
  if (!haveGain) return fail("no gain (Gain ... dB)");
  // A shelf with neither slope nor Q is complete too and keeps ShelfForm::Plain.
  if (f.kind == FilterKind::Peaking) {
    if (!haveQ) return fail("no Q for the peaking filter");
  } else if (haveQ) {
    if (f.shelf == ShelfForm::SlopeDb) return fail("a shelf takes a slope or a Q, not both");
    f.shelf = ShelfForm::Q;
  }
  error = {};
  return f;
}

// "Filter:", "Filter 3:", "Filter  12:": the text after the colon, or nothing.
std::optional<std::string_view> FilterLineBody(std::string_view s) {
  if (!StartsWithText(s, "Filter")) return std::nullopt;
  std::size_t i = 6;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  // The colon test also turns away the heading "Filter Settings file", which starts with the same
  // word.
  if (i >= s.size() || s[i] != ':') return std::nullopt;
  return s.substr(i + 1);
}

}  // namespace

FilterParse ParseFilterFile(std::string_view text) {
  FilterParse out;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte-order mark
  std::vector<std::string_view> lines;
  // The loop runs while start equals the size too, so text ending in '\n' yields one last empty
  // line, which is skipped later like other blank ones.
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  FilterList list;
  list.format = FilterFormat::EqualiserConfig;
  // Only the first line that is not blank can select the REW format; the same heading further down
  // has no effect.
  for (std::string_view l : lines) {
    const std::string_view s = Trim(l);
    if (s.empty()) continue;
    if (SameText(s, "Filter Settings file")) list.format = FilterFormat::Rew;
    break;
  }
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const int line = static_cast<int>(n) + 1;
    const std::string_view s = Trim(lines[n]);
    if (s.empty()) continue;
    if (const auto body = FilterLineBody(s)) {
      FilterFileError error;
      std::optional<FilterLine> f = FilterBody(*body, line, error);
      // An empty f without a message is an unused slot: it is skipped, and the filters after it
      // move up in the list.
      if (!error.message.empty()) {
        out.error = error;
        return out;
      }
      if (f) list.filters.push_back(*f);
      continue;
    }
    if (list.format == FilterFormat::Rew) {
      if (StartsWithText(s, "Notes:")) list.notes.emplace_back(Trim(s.substr(6)));
      continue;  // every other line of a REW file describes the measurement
    }
    // From here on the configuration form is strict: a line that is neither comment, preamp nor
    // filter stops the parse instead of being dropped.
    if (s.front() == '#') {
      list.notes.emplace_back(Trim(s.substr(1)));
      continue;
    }
    if (StartsWithText(s, "Preamp:")) {
      const std::vector<std::string_view> t = Tokens(s.substr(7));
      std::optional<double> v = t.empty() ? std::nullopt : Number(t[0], "dB");
      if (!v || t.size() > 2 || (t.size() == 2 && !SameText(t[1], "dB"))) {
        out.error = {line, "bad preamp gain"};
        return out;
      }
      list.preampDb = *v;
      continue;
    }
    const std::size_t colon = s.find(':');
    // find gives npos when there is no space, which is larger than any colon position, so
    // "Delay:5" is named in the message too.
    if (colon != std::string_view::npos && colon > 0 && s.find(' ') > colon) {
      out.error = {line, "'" + std::string(s.substr(0, colon)) +
                             "' is not read (only Preamp and Filter lines)"};
    } else {
      out.error = {line, "not a filter line"};
    }
    return out;
  }
  out.list = std::move(list);
  return out;
}

std::string ErrorText(const FilterFileError& error) {
  if (error.line <= 0) return error.message;
  return "line " + std::to_string(error.line) + ": " + error.message;
}

namespace {

std::string Fixed1(double v) {
  std::array<char, 32> buf{};
  const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed, 1);
  std::string s(buf.data(), r.ptr);
  // A small negative value such as -0.04 rounds to "-0.0"; the sign is dropped.
  if (s == "-0.0") s = "0.0";
  return s;
}

// Shelves get the names that go with a Q, as the writer gives a Q for each filter.
std::string_view TypeText(const FilterOut& f) {
  switch (f.kind) {
    case FilterKind::Peaking:
      break;
    case FilterKind::LowShelf:
      return "LSC";
    case FilterKind::HighShelf:
      return "HSC";
  }
  return "PK";
}

std::string Pad(std::string s, std::size_t width) {
  while (s.size() < width) s.insert(s.begin(), ' ');
  return s;
}

}  // namespace

// The note must be a single line: the parser would take its second line for a line of the file,
// and in the configuration form reject it.
std::string FormatFilterFile(FilterFormat format, const std::vector<FilterOut>& filters,
                             const std::string& note) {
  std::string out;
  if (format == FilterFormat::Rew) {
    out += "Filter Settings file\n\nQuelvox\nNotes:" + note + "\n\nEqualiser: Generic\n";
  } else {
    out += "# " + note + "\nPreamp: 0 dB\n";
  }
  int n = 0;
  for (const FilterOut& f : filters) {
    ++n;
    const std::string type(TypeText(f));
    if (format == FilterFormat::Rew) {
      // Pads the fields to fixed columns; the parser splits at runs of blanks, so the padding does
      // not matter when reading back.
      out += "Filter " + Pad(std::to_string(n), 2) + ": " + (f.enabled ? "ON " : "OFF") + " " +
             type + std::string(9 - type.size(), ' ') + "Fc " +
             Pad(std::to_string(f.frequency), 5) + " Hz  Gain " + Pad(Fixed1(f.gainDb), 5) +
             " dB  Q " + Pad(f.qText, 6) + "\n";
    } else {
      out += "Filter " + std::to_string(n) + ": " + (f.enabled ? "ON" : "OFF") + " " + type +
             " Fc " + std::to_string(f.frequency) + " Hz Gain " + Fixed1(f.gainDb) + " dB Q " +
             f.qText + "\n";
    }
  }
  return out;
}

}  // namespace qv
