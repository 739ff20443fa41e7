// Helpers shared by the function libraries of the namespace.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "numbers/uVector.h"

// Rounds to the nearest whole number, halves to even.
inline long double RoundHalfEven(long double X) {
  long double R = std::round(X);
  if (std::fabs(X - std::trunc(X)) == 0.5L) R = 2.0L * std::round(X / 2.0L);
  return R;
}

// RoundHalfEven saturated to the 64-bit range; NaN gives 0.
inline int64_t RoundClamped64(long double X) {
  if (std::isnan(X)) return 0;
  const long double R = RoundHalfEven(X);
  if (R <= static_cast<long double>(std::numeric_limits<int64_t>::min()))
    return std::numeric_limits<int64_t>::min();
  if (R >= static_cast<long double>(std::numeric_limits<int64_t>::max()))
    return std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(R);
}

// X^Y as powl gives it. A whole exponent 0..65536 of a base whose power long double holds
// exactly is raised by repeated squaring of the integer significand, which is exact and far
// cheaper than the logarithm path; every other case is powl's.
long double PowerOf(long double X, long double Y);

// An implementation of one argument that applies Fn to its scalar.
template <long double (*Fn)(long double)>
void OfScalar(const TVector& A, TVector& Result) {
  Result.SetScalar(Fn(A.Scalar()));
}
