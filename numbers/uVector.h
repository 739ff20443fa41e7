// The value of every expression: a dynamic array of extended floats whose scalar is its
// first element; an empty vector stands for the absence of a value.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>

class TVector {
 public:
  // Vectors of up to this many elements live inside the object without a heap block.
  static constexpr int32_t InlineCapacity = 4;

  TVector() noexcept {}  // the inline elements stay unset: only FCount of them are read
  TVector(std::initializer_list<long double> Values);
  TVector(const TVector& Other);
  TVector(TVector&& Other) noexcept { *this = std::move(Other); }
  TVector& operator=(const TVector& Other);
  // Takes Other's heap block, or copies its inline elements (one element without a call).
  TVector& operator=(TVector&& Other) noexcept {
    if (this != &Other) {
      if (Other.IsInline() && Other.FCount <= 1) {
        if (Other.FCount == 1) FItems[0] = Other.FItems[0];
        FCount = Other.FCount;
        Other.FCount = 0;
      } else {
        MoveFrom(Other);
      }
    }
    return *this;
  }
  ~TVector() {
    if (!IsInline()) delete[] FItems;
  }

  int32_t Count() const noexcept { return FCount; }
  bool Empty() const noexcept { return FCount == 0; }
  long double* Data() noexcept { return FItems; }
  const long double* Data() const noexcept { return FItems; }
  long double& operator[](int32_t Index) noexcept { return FItems[Index]; }
  long double operator[](int32_t Index) const noexcept { return FItems[Index]; }
  long double* begin() noexcept { return FItems; }
  long double* end() noexcept { return FItems + FCount; }
  const long double* begin() const noexcept { return FItems; }
  const long double* end() const noexcept { return FItems + FCount; }

  // First element, 0 when empty.
  long double Scalar() const noexcept { return FCount > 0 ? FItems[0] : 0.0L; }
  // Sum of the elements, 0 when empty.
  long double Sum() const noexcept;

  void Clear() noexcept { FCount = 0; }
  // Keeps the first elements; elements added at the end are 0.
  void Resize(int32_t NewCount) {
    if (NewCount < 0 || NewCount > FCapacity) {
      Grow(NewCount);
      return;
    }
    for (int32_t i = FCount; i < NewCount; ++i) FItems[i] = 0.0L;
    FCount = NewCount;
  }
  void Add(long double Value);
  // Makes the vector the one-element vector [Value].
  void SetScalar(long double Value) noexcept {
    FItems[0] = Value;
    FCount = 1;
  }

  friend bool operator==(const TVector& A, const TVector& B) noexcept;

 private:
  void Reserve(int32_t Needed);
  void MoveFrom(TVector& Other) noexcept;
  void Grow(int32_t NewCount);
  bool IsInline() const noexcept { return FItems == FInline; }

  long double FInline[InlineCapacity];
  long double* FItems = FInline;
  int32_t FCount = 0;
  int32_t FCapacity = InlineCapacity;
};

// Element-wise arithmetic. Result may be the same object as any argument.
void VectorNeg(const TVector& A, TVector& Result);
// Length max(len A, len B); missing elements count as 0.
void VectorPlus(const TVector& A, const TVector& B, TVector& Result);
void VectorMinus(const TVector& A, const TVector& B, TVector& Result);
// Length len A; each element times the sum of B.
void VectorMul(const TVector& A, const TVector& B, TVector& Result);
// Length len A; each element divided by the sum of B; a zero divisor gives +inf, -inf or 0
// by the sign of the element.
void VectorDiv(const TVector& A, const TVector& B, TVector& Result);
// Length len A; a - s * floor(a / s) with s the sum of B; a zero divisor as for VectorDiv.
void VectorMod(const TVector& A, const TVector& B, TVector& Result);
void VectorSqr(const TVector& A, TVector& Result);
void VectorSqrt(const TVector& A, TVector& Result);
