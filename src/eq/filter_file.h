#pragma once
// Filter lists as room-measurement programs and system-wide equalisers write them: REW's "Filter
// Settings file" and the equaliser configuration form ("Preamp: -3 dB", "Filter: ON PK Fc 100 Hz
// Gain -3 dB Q 1.41"). Peaking filters and low and high shelves are read; every other line of a
// REW file is a note. Numbers may use a comma as the decimal separator.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

enum class FilterFormat { Rew, EqualiserConfig };

enum class FilterKind { Peaking, LowShelf, HighShelf };

// How a shelf's steepness is given.
enum class ShelfForm {
  Plain,   // "LS": the standard slope (Q 0.707)
  Q,       // "LSC ... Q 0.71"
  SlopeDb  // "LS 6dB", "LSC 12 dB": decibels per octave
};

struct FilterLine {
  int line = 0;  // 1-based line number in the file
  bool enabled = true;
  FilterKind kind = FilterKind::Peaking;
  double frequency = 0;  // Hz
  double gainDb = 0;
  double q = 0;  // peaking: Q; shelf: Q when form is Q
  ShelfForm shelf = ShelfForm::Plain;
  double slopeDb = 0;  // dB per octave when form is SlopeDb
};

struct FilterList {
  FilterFormat format = FilterFormat::Rew;
  std::vector<FilterLine> filters;  // in file order; empty "None" slots are left out
  std::optional<double> preampDb;   // "Preamp:" of the configuration form
  std::vector<std::string> notes;   // REW's "Notes:" text, the configuration form's comments
};

struct FilterFileError {
  int line = 0;  // 0: the file as a whole
  std::string message;
};

struct FilterParse {
  std::optional<FilterList> list;
  FilterFileError error;  // when list is empty
};

FilterParse ParseFilterFile(std::string_view text);

// "line 7: unknown filter type 'BP'".
std::string ErrorText(const FilterFileError& error);

// Writes a list in the format. Frequencies are whole hertz, gains one decimal and Q values as the
// caller gives their texts (qText, the device table's texts), so that reading back gives the same
// numbers.
struct FilterOut {
  bool enabled = true;
  FilterKind kind = FilterKind::Peaking;
  int frequency = 0;
  double gainDb = 0;
  std::string qText;  // Q of a peaking filter or shelf, as written
};
std::string FormatFilterFile(FilterFormat format, const std::vector<FilterOut>& filters,
                             const std::string& note);

}  // namespace qv
