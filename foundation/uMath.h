// Small arithmetic helpers shared by the whole framework: rounding divisions, clamps, the
// capacity growth rule of every growing array, size fitting, table fills and the
// high-resolution performance counter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

#include "foundation/uTypes.h"

// Quotient rounded half away from zero: 7/2 = 4, -7/2 = -4, 5/4 = 1, 6/4 = 2. B must not be 0.
int32_t RoundDiv(int32_t A, int32_t B);
int64_t RoundDiv64(int64_t A, int64_t B);
// Unsigned quotient rounded half up. B must not be 0.
uint64_t RoundDivU64(uint64_t A, uint64_t B);
// Quotient rounded away from zero (upwards for positive A). B must not be 0.
int32_t CeilDiv(int32_t A, int32_t B);
int64_t CeilDiv64(int64_t A, int64_t B);
// Quotient rounded up or down at random, weighted by the remainder (uses Random of uRandom). B > 0.
int32_t RandomDiv(int32_t A, int32_t B);

// Min if Value < Min, else Max if Value > Max, else Value.
int32_t Clamp(int32_t Min, int32_t Value, int32_t Max);
uint32_t ClampU(uint32_t Min, uint32_t Value, uint32_t Max);
// X rounded to the nearest integer (halves to even), limited to the int32_t range; NaN gives 0.
int32_t RoundClamped(long double X);
// -1, 0 or 1 (0 for NaN).
int32_t Sgn(double X);
// A if |A| < |B|, else B.
int32_t AbsMin(int32_t A, int32_t B);
// X - Y * floor(X / Y): the remainder with the sign of Y.
long double FloatMod(long double X, long double Y);
// Uniform random integer from -A to A.
int32_t RandomSym(int32_t A);

// Unsigned division with remainder. Throw EFramework when Divisor is 0 or the quotient does
// not fit its type (the processor's narrowing divide would fault there).
void DivModU8(uint16_t Dividend, uint8_t Divisor, uint8_t& Quotient, uint8_t& Remainder);
void DivModU16(uint32_t Dividend, uint16_t Divisor, uint16_t& Quotient, uint16_t& Remainder);
void DivModU64(uint64_t Dividend, uint32_t Divisor, uint32_t& Quotient, uint32_t& Remainder);

// A byte count scaled for reading: below 1024 the count itself (Unit -1); else in binary
// units (Unit 0 for KiB up to 5 for EiB) as Scaled / 10^Decimals, rounded half up, with two
// decimals below 10 units, one below 100 and none from there.
struct TByteSize {
  uint64_t Scaled;
  int32_t Decimals;
  int32_t Unit;
};
TByteSize ScaleByteCount(uint64_t Bytes);

// Bytes needed for a number of bits: (Bits + 7) / 8.
int64_t BitsToBytes(int64_t Bits);
// Smallest k with 2^k >= A; -1 for A = 0.
int32_t CeilLog2(uint32_t A);

// The one growth rule of every growing array. When OldCapacity < NewCapacity, NewCapacity
// becomes the next power of two at or above it, at least 8, and the result is true; when
// NewCapacity is 0 and OldCapacity > 0 the block is to be released (true); otherwise false:
// capacities never shrink except to zero. Throws EFramework above 2^30 items.
bool GrowCapacity(int32_t OldCapacity, int32_t& NewCapacity);

// Halves W and H together while W > MaxW or H > MaxH. False (nothing done) when W or H < 1,
// when MaxW or MaxH < 1, or when no halving was needed.
bool ShrinkToFit(int32_t& W, int32_t& H, int32_t MaxW, int32_t MaxH);
// ShrinkToFit; when that did nothing, doubles W and H together while W < 200 or H < 192 and
// shrinks again. Returns whether W or H changed. False (nothing done) for sizes or bounds < 1.
bool ScaleToFit(int32_t& W, int32_t& H, int32_t MaxW, int32_t MaxH);

// Table[i] = round(sin(2 pi i / N) * (A - 1)) for 0 <= i < N; nothing for N < 1.
void FillSinTable(int16_t* Table, int32_t N, int32_t A);
// Fill Count values with Value.
void FillLongs(int32_t* Data, int32_t Count, int32_t Value);
// Fill with 0, 1, 2, ...
void FillOrder(int32_t* Data, int32_t Count);
// Reverse Count values in place.
void ReverseLongs(int32_t* Data, int32_t Count);
// Byte-wise equality.
bool SameMem(const void* A, const void* B, size_t Size);
bool SameRect(const TRect& A, const TRect& B);

// Exchange two variables of the same type (byte, string, integer, double, object reference...).
template <class T>
void Exchange(T& A, T& B) {
  using std::swap;
  swap(A, B);
}
// Exchange two memory blocks of Size bytes (they must not overlap).
void Exchange(void* A, void* B, size_t Size);

// High-resolution counter. The default source is the monotonic clock in nanoseconds
// (frequency 1,000,000,000); InitPerformanceCounter chooses the source at start-up.
void InitPerformanceCounter();
// Chooses the source for a system counter of the given frequency: counts come from it when the
// frequency is at least 1000 per second, otherwise from the millisecond tick count (frequency 1000).
void InitPerformanceCounterFrom(int64_t HighResolutionFrequency);
// The current count of the chosen source.
int64_t PerformanceCounter();
// Counts per second of the chosen source.
int64_t PerformanceFrequency();
// Replaces the source by an injected counter (tests drive timers exactly with it); an empty
// Counter restores the system counter (as InitPerformanceCounter would choose it).
void SetPerformanceCounterSource(std::function<int64_t()> Counter, int64_t Frequency);
