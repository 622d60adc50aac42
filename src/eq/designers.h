#pragma once
// The four curve designers: coefficient formulas of the parametric band, the shelves and the low-
// and high-pass sections at the prototype frequency, and the curves they make on the grid.
// Only BandResponse calls the curve functions; the coefficient functions are exposed so that the
// sections can be checked on their own.
#include "eq/prototype.h"
#include "model/graph_grid.h"

namespace qv {

// Section types of the low- and high-pass designers.
enum SectionType : int {
  SectionFlat = 0,         // 0 dB everywhere
  SectionBessel = 1,       // second order, Q = 1/sqrt(3)
  SectionButterworth = 2,  // second order, Q = 1/sqrt(2)
  SectionUser = 4,         // second order with the filter's user Q
  SectionFirstOrder = 6,   // bilinear first-order section
  SectionPolePair = 7,     // pole pair k of an order-n Butterworth filter
};

// A pole pair of an order-n Butterworth filter, used by SectionPolePair only.
struct PolePair {
  int n = 2;
  int k = 0;
};

Coeffs PeakingCoeffs(float q, float gainDb);
Coeffs ShelfCoeffs(bool high, float q, float gainDb);
Coeffs PassCoeffs(bool highPass, int sectionType, float q, PolePair pair = {});

void PeakingCurve(Curve& curve, int frequency, float q, float gainDb);
void ShelfCurve(Curve& curve, int frequency, bool high, float q, float gainDb);
void LowPassCurve(Curve& curve, int frequency, int sectionType, float q, PolePair pair = {});
void HighPassCurve(Curve& curve, int frequency, int sectionType, float q, PolePair pair = {});

}  // namespace qv
