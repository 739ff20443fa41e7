#include "numbers/uVector.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/uMath.h"

TVector::TVector(std::initializer_list<long double> Values) {
  Reserve(static_cast<int32_t>(Values.size()));
  std::copy(Values.begin(), Values.end(), FItems);
  FCount = static_cast<int32_t>(Values.size());
}

TVector::TVector(const TVector& Other) {
  Reserve(Other.FCount);
  std::copy_n(Other.FItems, Other.FCount, FItems);
  FCount = Other.FCount;
}

TVector& TVector::operator=(const TVector& Other) {
  if (this != &Other) {
    FCount = 0;
    Reserve(Other.FCount);
    std::copy_n(Other.FItems, Other.FCount, FItems);
    FCount = Other.FCount;
  }
  return *this;
}

void TVector::MoveFrom(TVector& Other) noexcept {
  if (Other.IsInline()) {
    // Inline elements are copied; this keeps any heap block it already has.
    std::copy_n(Other.FItems, Other.FCount, FItems);
  } else {
    if (!IsInline()) delete[] FItems;
    FItems = Other.FItems;
    FCapacity = Other.FCapacity;
    Other.FItems = Other.FInline;
    Other.FCapacity = InlineCapacity;
  }
  FCount = Other.FCount;
  Other.FCount = 0;
}

long double TVector::Sum() const noexcept {
  long double s = 0.0L;
  for (long double v : *this) s += v;
  return s;
}

// Grows the block by the framework's growth rule, keeping the current elements.
void TVector::Reserve(int32_t Needed) {
  if (Needed <= FCapacity) return;
  int32_t NewCapacity = Needed;
  if (!GrowCapacity(FCapacity, NewCapacity) || NewCapacity == 0) return;
  auto* Block = new long double[static_cast<size_t>(NewCapacity)];
  std::copy_n(FItems, FCount, Block);
  if (!IsInline()) delete[] FItems;
  FItems = Block;
  FCapacity = NewCapacity;
}

// Resize beyond the capacity (or to a negative length, which counts as 0).
void TVector::Grow(int32_t NewCount) {
  NewCount = std::max(NewCount, 0);
  Reserve(NewCount);
  if (NewCount > FCount) std::fill(FItems + FCount, FItems + NewCount, 0.0L);
  FCount = NewCount;
}

void TVector::Add(long double Value) {
  Reserve(FCount + 1);
  FItems[FCount++] = Value;
}

bool operator==(const TVector& A, const TVector& B) noexcept {
  return A.FCount == B.FCount && std::equal(A.begin(), A.end(), B.begin());
}

namespace {

// Result of a / 0: the infinity of the element's sign, 0 for 0 (and NaN for NaN).
long double DivideByZero(long double A) {
  constexpr long double Inf = std::numeric_limits<long double>::infinity();
  if (A > 0) return Inf;
  if (A < 0) return -Inf;
  return A;
}

// Applies Op to each element of A with the sum of B; the sum is taken before Result is
// written, so Result may be B.
template <typename TOp>
void WithDivisorSum(const TVector& A, const TVector& B, TVector& Result, TOp Op) {
  const long double S = B.Sum();
  const int32_t N = A.Count();
  Result.Resize(N);
  for (int32_t i = 0; i < N; ++i) Result[i] = Op(A[i], S);
}

template <typename TOp>
void EachElement(const TVector& A, TVector& Result, TOp Op) {
  const int32_t N = A.Count();
  Result.Resize(N);
  for (int32_t i = 0; i < N; ++i) Result[i] = Op(A[i]);
}

}  // namespace

void VectorNeg(const TVector& A, TVector& Result) {
  EachElement(A, Result, [](long double a) { return -a; });
}

// Adds B scaled by Sign to A, element by element, over the longer length.
static void AddScaled(const TVector& A, const TVector& B, long double Sign, TVector& Result) {
  const int32_t NA = A.Count();
  const int32_t NB = B.Count();
  const int32_t N = std::max(NA, NB);
  Result.Resize(N);
  for (int32_t i = 0; i < N; ++i) {
    const long double a = i < NA ? A[i] : 0.0L;
    const long double b = i < NB ? B[i] : 0.0L;
    Result[i] = a + Sign * b;
  }
}

void VectorPlus(const TVector& A, const TVector& B, TVector& Result) {
  AddScaled(A, B, 1.0L, Result);
}

void VectorMinus(const TVector& A, const TVector& B, TVector& Result) {
  AddScaled(A, B, -1.0L, Result);
}

void VectorMul(const TVector& A, const TVector& B, TVector& Result) {
  WithDivisorSum(A, B, Result, [](long double a, long double s) { return a * s; });
}

void VectorDiv(const TVector& A, const TVector& B, TVector& Result) {
  WithDivisorSum(A, B, Result,
                 [](long double a, long double s) { return s == 0 ? DivideByZero(a) : a / s; });
}

void VectorMod(const TVector& A, const TVector& B, TVector& Result) {
  WithDivisorSum(A, B, Result, [](long double a, long double s) {
    return s == 0 ? DivideByZero(a) : FloatMod(a, s);
  });
}

void VectorSqr(const TVector& A, TVector& Result) {
  EachElement(A, Result, [](long double a) { return a * a; });
}

void VectorSqrt(const TVector& A, TVector& Result) {
  EachElement(A, Result, [](long double a) { return std::sqrt(a); });
}
