#include "storage/fnnumbers.h"

#include <cmath>

#include "storage/fnargs.h"

namespace fc {

namespace {

Real6 OneNumber(FormulaEvaluator& ev) {
  NextToken(ev);
  return ArgNumber(ev);
}

// A comma after the first number is required; the others are optional.
template <bool Larger>
Real6 Extreme(FormulaEvaluator& ev) {
  Real6 v = OneNumber(ev);
  if (!ExpectComma(ev)) return v;
  do {
    Real6 w = ArgNumber(ev);
    if (Larger ? v < w : w < v) v = w;
  } while (MoreArgs(ev));
  return v;
}

}  // namespace

Real6 AbsCode(FormulaEvaluator& ev) { return Real6Abs(OneNumber(ev)); }

// The guard against binary error points away from zero, so that INT(-3) is
// -3 and INT(-2.5) is -2, as INT(3) is 3 and INT(2.5) is 2.
Real6 IntCode(FormulaEvaluator& ev) {
  Real6 x = OneNumber(ev);
  static const Real6 guard = [] {
    Real6 r;
    Real6FromText("0.00001", r);
    return r;
  }();
  bool overflow = false;
  Real6 nudged = x.value < 0 ? Real6Sub(x, guard, overflow) : Real6Add(x, guard, overflow);
  return Real6Int(nudged);
}

Real6 FracCode(FormulaEvaluator& ev) { return Real6Frac(OneNumber(ev)); }
Real6 RoundCode(FormulaEvaluator& ev) { return Real6FromLong(Real6Round(OneNumber(ev))); }

// Both rounded to 32-bit integers; the remainder takes the sign of the
// dividend. A divisor 0 gives 0 and the (silent) error 5.
Real6 ModCode(FormulaEvaluator& ev) {
  int64_t a = Real6Round(OneNumber(ev));
  int64_t b = ExpectComma(ev) ? Real6Round(ArgNumber(ev)) : 0;
  if (b == 0) {
    FormulaError(ev, 5);
    return {};
  }
  return Real6FromLong(a % b);
}

Real6 MaxCode(FormulaEvaluator& ev) { return Extreme<true>(ev); }
Real6 MinCode(FormulaEvaluator& ev) { return Extreme<false>(ev); }

Real6 LogCode(FormulaEvaluator& ev) {
  Real6 x = OneNumber(ev);
  if (ev.skip || x.value <= 0) return {};
  bool overflow = false;
  return Real6FromDouble(std::log10(x.value), overflow);
}

// Three numbers, the first between the second and the third.
bool InRangeCode(FormulaEvaluator& ev) {
  Real6 x = OneNumber(ev);
  if (!ExpectComma(ev)) return false;
  Real6 low = ArgNumber(ev);
  if (!ExpectComma(ev)) return false;
  Real6 high = ArgNumber(ev);
  return !(x < low) && !(high < x);
}

}  // namespace fc
