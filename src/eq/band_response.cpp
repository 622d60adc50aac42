/*
 * Turns the settings of one band or filter into its response curve in dB on the graph grid.
 * BandResponse snaps the frequency, sets a lower limit for Q and picks a designer from the low
 * byte of the curve type through the Dispatch table. High-pass and low-pass types go on to
 * FilterCurve, which builds them from one or two sections by the FilterTypes recipes. No state is
 * kept between calls.
 */
#include "eq/band_response.h"

#include <array>

#include "eq/designers.h"
#include "eq/rounding.h"
#include "model/model.h"

namespace qv {

namespace {

// The two User kinds are single sections drawn with the band's own Q; HighPass and LowPass go
// through a recipe.
enum class Kind {
  Peaking,
  LowShelf,
  HighShelf,
  HighPassUser,
  LowPassUser,
  Flat,
  HighPass,
  LowPass
};

// Dispatch on the low byte of the curve type.
struct DispatchRange {
  // Both ends belong to the range.
  int first;
  int last;
  Kind kind;
};

// The ranges cover 0 to 255 without a gap or overlap, so the Flat fallback in KindOf is not
// reached for a byte.
constexpr std::array<DispatchRange, 8> Dispatch{{
    {0, 0, Kind::Peaking},
    {1, 1, Kind::LowShelf},
    {2, 2, Kind::HighShelf},
    {3, 3, Kind::HighPassUser},
    {4, 4, Kind::LowPassUser},
    {5, 99, Kind::Flat},  // includes the bypassed bands 10, 11, 12
    {100, 199, Kind::HighPass},
    {200, 255, Kind::LowPass},
}};

// One filter type: up to two sections whose curves are added, the sum optionally doubled.
struct SectionSpec {
  int type;
  PolePair pair;
};

struct FilterRecipe {
  SectionSpec first;
  bool cascade;  // a second section follows
  SectionSpec second;
  // Doubling a sum in dB is the same as passing the signal through the sections twice. In the last
  // recipe a third-order Butterworth (pole pair plus first-order section) becomes a sixth-order
  // Linkwitz-Riley.
  bool doubled;
};

// By filter type index t (type list "OFF", "12dB Bessel", "12dB Butterworth", "12dB
// Linkwitz-Riley", "12dB USER", "24dB Bessel", "24dB Butterworth", "24dB Linkwitz-Riley", "24dB
// USER"; 9 has no item).
constexpr std::array<FilterRecipe, 10> FilterTypes{{
    {{SectionFlat, {}}, false, {}, false},
    {{SectionBessel, {}}, false, {}, false},
    {{SectionButterworth, {}}, false, {}, false},
    {{SectionFirstOrder, {}}, true, {SectionFirstOrder, {}}, false},
    {{SectionUser, {}}, false, {}, false},
    {{SectionBessel, {}}, true, {SectionBessel, {}}, false},
    {{SectionPolePair, {4, 0}}, true, {SectionPolePair, {4, 1}}, false},
    {{SectionButterworth, {}}, true, {SectionButterworth, {}}, false},
    {{SectionUser, {}}, true, {SectionUser, {}}, false},
    {{SectionPolePair, {3, 0}}, true, {SectionFirstOrder, {}}, true},
}};

Kind KindOf(int b) {
  for (const DispatchRange& r : Dispatch) {
    if (b >= r.first && b <= r.last) return r.kind;
  }
  return Kind::Flat;
}

void Section(Curve& curve, bool highPass, int frequency, const SectionSpec& s, float q) {
  if (highPass) {
    HighPassCurve(curve, frequency, s.type, q, s.pair);
  } else {
    LowPassCurve(curve, frequency, s.type, q, s.pair);
  }
}

// t must be 0 to 9, as the table is indexed without a check; BandResponse ensures it with b % 10.
void FilterCurve(Curve& curve, bool highPass, int frequency, int t, float q) {
  const FilterRecipe& recipe = FilterTypes[static_cast<std::size_t>(t)];
  Section(curve, highPass, frequency, recipe.first, q);
  if (!recipe.cascade) return;
  // The pair counts as well as the type: recipe 6 has two SectionPolePair entries with k 0 and 1,
  // which are different curves and need two designs.
  const bool same = recipe.second.type == recipe.first.type &&
                    recipe.second.pair.n == recipe.first.pair.n &&
                    recipe.second.pair.k == recipe.first.pair.k;
  Curve second;
  if (same) {
    second = curve;  // identical sections: one design serves both
  } else {
    Section(second, highPass, frequency, recipe.second, q);
  }
  // Adding dB multiplies the gains, which is what a cascade does: in recipe 7 two Butterworth
  // sections of about -3 dB at the corner give about -6 dB.
  for (int k = 0; k < GraphPoints; ++k) {
    float sum = curve[k] + second[k];
    if (recipe.doubled) sum = sum * 2.0f;
    curve[k] = sum;
  }
}

}  // namespace

// Goes to a grid index, rounds it and goes back to hertz, so frequencies near the same grid point
// give the same curve.
int SnapFrequency(int frequency) {
  const double index = RoundEven(FreqToGraphIndex(frequency));
  const int f = RoundToInt(GraphIndexToFreq(index));
  return f <= 10 ? 10 : f;
}

void BandResponse(Curve& curve, int frequency, int curveType, float q, float gainDb) {
  const int f = SnapFrequency(frequency);
  if (!(q > 0.1f)) q = 0.1f;  // also replaces a NaN
  // The mask also makes a negative type a valid byte: -1 becomes 255, a low-pass with recipe 5.
  const int b = curveType & 0xFF;
  switch (KindOf(b)) {
    case Kind::Peaking:
      PeakingCurve(curve, f, q, gainDb);
      break;
    case Kind::LowShelf:
      ShelfCurve(curve, f, false, q, gainDb);
      break;
    case Kind::HighShelf:
      ShelfCurve(curve, f, true, q, gainDb);
      break;
    case Kind::HighPassUser:
      HighPassCurve(curve, f, SectionUser, q);
      break;
    case Kind::LowPassUser:
      LowPassCurve(curve, f, SectionUser, q);
      break;
    case Kind::Flat:
      // At zero gain the peaking numerator equals its denominator, so the curve is flat for any Q
      // and still overwrites what was in it.
      PeakingCurve(curve, f, q, 0.0f);
      break;
    case Kind::HighPass:
      // Both bases are multiples of ten, so the remainder is the type index: 106 gives 6.
      FilterCurve(curve, true, f, b % 10, q);
      break;
    case Kind::LowPass:
      FilterCurve(curve, false, f, b % 10, q);
      break;
  }
}

}  // namespace qv
