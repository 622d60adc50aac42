#include "model/value_convert.h"

#include <algorithm>

#include "model/model.h"
#include "model/value_kinds.h"
#include "model/value_number.h"
#include "model/value_tables.h"

namespace qv {

namespace {

// Frequencies step by 1 Hz up to this and by one EQ graph step above.
constexpr double HertzStepLimit = 105;
constexpr double GraphStepLimit = 107;

double Step(double x, int step) {
  if (step == StepUp) return x + 1;
  if (step == StepDown) return x - 1;
  return x;
}

std::string NumberText(const KindSpec& k, double x) {
  return FormatPattern(x * k.mul / k.div + k.add, k.decimals) + std::string(k.unit);
}

std::optional<std::string> Text(const KindSpec& k, double x) {
  const int t = TruncToInt(x);
  switch (k.shown) {
    case Shown::Nothing:
      return std::nullopt;
    case Shown::Number:
      return NumberText(k, x);
    case Shown::OffOrNumber:
      return x == 0 ? std::string(k.offText) : NumberText(k, x);
    case Shown::QEntry:
      return QText(t);
    case Shown::FreqBelowOff:
      if (t == 0) return std::string(k.offText);
      return std::string(TableEntry(FreqTable, t - 1)) + std::string(k.unit);
    case Shown::FreqAboveOff:
      if (t >= k.max) return std::string(k.offText);
      return std::string(TableEntry(FreqTable, t + FreqLowPassOffset)) + std::string(k.unit);
    case Shown::ReleaseEntry:
      return std::string(TableEntry(ReleaseFactorTable, t));
    case Shown::RatioEntry:
      return std::string(TableEntry(RatioTable, t));
  }
  return std::nullopt;
}

double Hold(const KindSpec& k, double x, double max) {
  if (!k.clamped) return x;
  if (x < std::max(k.min, k.zeroBelow)) return k.min;
  return std::min(x, max);
}

// Kinds 2 and 6: the band and filter frequency edits.
KindResult Frequency(const KindSpec& k, double x, const KindInput& in) {
  KindResult r{.known = true};
  if (in.origin == UserOrigin) {
    if (in.step != StepNone && x > HertzStepLimit) x = FreqToGraphIndex(x);
    x = Step(x, in.step);
    if (in.step != StepNone && x > GraphStepLimit) x = GraphIndexToFreq(x);
    r.held = TruncToInt(Hold(k, x, k.max));
    r.stored = static_cast<int>(r.held);
  } else {
    // A refresh shows the frequency in range but keeps the stored word as it is.
    r.held = TruncToInt(Hold(k, x, k.max));
    r.stored = TruncToInt(x);
  }
  r.text = NumberText(k, r.held);
  return r;
}

// Kinds 3, 4 and 5 as the user changes them: a step, then the range.
KindResult Stepped(const KindSpec& k, double x, const KindInput& in) {
  const double max = k.kind == 4 ? std::clamp<double>(in.qLimit, k.min, k.max) : k.max;
  KindResult r{.known = true};
  r.held = Hold(k, Step(x, in.step), max);
  r.stored = k.stored == Stored::Nearest ? NearestInt(r.held) : TruncToInt(r.held);
  r.text = k.shown == Shown::QEntry ? QText(r.stored) : NumberText(k, r.held);
  return r;
}

// Kinds 3, 4 and 5 refreshed from the stores.
KindResult Refreshed(const KindSpec& k, double x, const KindInput& in) {
  KindResult r{.known = true};
  if (k.kind == 3) {
    // Only the upper bound applies to the text; the stored position stays as it is.
    r.held = std::min(x, k.max);
    r.stored = TruncToInt(x);
    r.text = NumberText(k, r.held);
    return r;
  }
  // The Q edits show the device word of the slot ResolveCode chose; a filter's user Q is pulled
  // back to the shelf range.
  const std::int32_t word = k.kind == 5 ? std::min<std::int32_t>(in.word, ShelfQIndexMax) : in.word;
  r.held = word;
  r.stored = word;
  r.text = QText(word);
  return r;
}

}  // namespace

std::string QText(int index) {
  if (index >= 0 && index <= QIndexMax) return std::string(QTable[static_cast<std::size_t>(index)]);
  return FormatPattern(index, 0);
}

KindResult ConvertKind(int kind, double x, const KindInput& in) {
  const std::optional<KindSpec> row = FindKind(kind);
  if (!row) return {.known = false, .text = std::nullopt, .held = x, .stored = TruncToInt(x)};
  const KindSpec& k = *row;
  switch (kind) {
    case 2:
    case 6:
      return Frequency(k, x, in);
    case 3:
    case 4:
    case 5:
      return in.origin == UserOrigin ? Stepped(k, x, in) : Refreshed(k, x, in);
    default:
      break;
  }
  if (k.truncFirst) x = TruncToInt(x);
  KindResult r{.known = true};
  r.held = Hold(k, x, k.max);
  r.stored = k.stored == Stored::Nearest ? NearestInt(r.held) : TruncToInt(r.held);
  r.text = Text(k, r.held);
  return r;
}

namespace {

constexpr double GainZero = 30;  // kind 3: position = (dB + 30) * 5
constexpr double GainSteps = 5;
constexpr double LevelZero = 25;  // kind 15: position = dB + 25

}  // namespace

double ParseEntry(int kind, double number) {
  switch (kind) {
    case 3:
      return NearestInt((number + GainZero) * GainSteps);
    case 4:
    case 5:
      return QIndexFor(number);
    case 15:
      return NearestInt(number + LevelZero);
    default:
      return number;
  }
}

std::string DigitsOnly(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '-' || c == '.' || (c >= '0' && c <= '9')) out += c;
  }
  return out;
}

}  // namespace qv
