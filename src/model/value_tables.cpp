/*
 * Maps Q positions to numbers and back by parsing the QTable texts.
 */
#include "model/value_tables.h"

#include <algorithm>
#include <charconv>

namespace qv {

double QValue(int index) {
  const std::string_view text = QTable[static_cast<std::size_t>(std::clamp(index, 0, QIndexMax))];
  double value = 0.0;
  std::from_chars(text.data(), text.data() + text.size(), value);  // "." whatever the locale
  return value;
}

int QIndexFor(double q) {
  // Relies on QTable rising: 1.01 passes 1.00 and gives 26 (1.06).
  for (int i = 0; i < QIndexMax; ++i) {
    if (QValue(i) >= q) return i;
  }
  return QIndexMax;
}

}  // namespace qv
