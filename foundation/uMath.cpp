/*
 * Integer and floating helpers, checked narrowing divisions, byte-count scaling, the array growth
 * rule, size fitting and the performance counter. The rounding divisions work from the truncated
 * quotient and remainder and step the quotient away from zero when needed. The counter's source
 * lives in one function-local record that is built on first use; InitPerformanceCounterFrom and
 * SetPerformanceCounterSource overwrite it, and PerformanceCounter and PerformanceFrequency read
 * it.
 */
#include "foundation/uMath.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include "foundation/uRandom.h"
#include "platform/uClock.h"

namespace {

// Magnitude of a signed value without overflow for the most negative one.
uint64_t Magnitude(int64_t V) { return V < 0 ? 0 - static_cast<uint64_t>(V) : static_cast<uint64_t>(V); }

// Moves the truncated quotient Q one step away from zero when Away is set.
int64_t StepAway(int64_t Q, bool Away, int64_t A, int64_t B) {
  if (!Away) return Q;
  // Different signs mean a negative true quotient, so away from zero is one down: CeilDiv64(-7, 2)
  // gives q = -3, remainder -1, result -4.
  return ((A < 0) != (B < 0)) ? Q - 1 : Q + 1;
}

}  // namespace

int32_t RoundDiv(int32_t A, int32_t B) { return static_cast<int32_t>(RoundDiv64(A, B)); }

int64_t RoundDiv64(int64_t A, int64_t B) {
  // Quotient and remainder instead of (A + B/2) / B: the same result without overflow near the limits.
  const int64_t q = A / B;
  const uint64_t r = Magnitude(A % B);
  // Comparing r with |B| - r instead of 2r cannot overflow. For 7/2: q 3, r 1, 1 >= 1, so 4; for
  // 5/4: q 1, r 1, 1 < 3, so 1.
  return StepAway(q, r != 0 && r >= Magnitude(B) - r, A, B);
}

uint64_t RoundDivU64(uint64_t A, uint64_t B) {
  const uint64_t q = A / B;
  const uint64_t r = A % B;
  return (r != 0 && r >= B - r) ? q + 1 : q;
}

int32_t CeilDiv(int32_t A, int32_t B) { return static_cast<int32_t>(CeilDiv64(A, B)); }

int64_t CeilDiv64(int64_t A, int64_t B) { return StepAway(A / B, A % B != 0, A, B); }

int32_t RandomDiv(int32_t A, int32_t B) {
  const int64_t r = Random(B);
  // Adding a random 0..B-1 before truncating rounds up with chance remainder/B: 7/4 gives 2 for r
  // = 1, 2 or 3, so three times in four. Subtracting for negative A mirrors this, and the 64-bit
  // sum cannot overflow.
  return static_cast<int32_t>(A >= 0 ? (int64_t{A} + r) / B : (int64_t{A} - r) / B);
}

int32_t Clamp(int32_t Min, int32_t Value, int32_t Max) {
  if (Value < Min) return Min;
  if (Value > Max) return Max;
  return Value;
}

uint32_t ClampU(uint32_t Min, uint32_t Value, uint32_t Max) {
  if (Value < Min) return Min;
  if (Value > Max) return Max;
  return Value;
}

int32_t RoundClamped(long double X) {
  if (std::isnan(X)) return 0;
  // The bounds are checked in long double before the cast, so an out-of-range value never reaches
  // the conversion.
  if (X > 2147483647.0L) return std::numeric_limits<int32_t>::max();
  if (X < -2147483648.0L) return std::numeric_limits<int32_t>::min();
  // The default rounding mode rounds halves to even.
  return static_cast<int32_t>(std::nearbyint(X));
}

int32_t Sgn(double X) {
  if (X > 0) return 1;
  if (X < 0) return -1;
  return 0;
}

// Magnitude keeps the most negative value comparable; on equal magnitudes B is returned.
int32_t AbsMin(int32_t A, int32_t B) { return Magnitude(A) < Magnitude(B) ? A : B; }

// FloatMod(-1, 3) = -1 - 3 * floor(-1/3) = -1 + 3 = 2.
long double FloatMod(long double X, long double Y) { return X - Y * std::floor(X / Y); }

// 2A+1 values 0..2A, shifted down by A.
int32_t RandomSym(int32_t A) { return static_cast<int32_t>(Random(2 * A + 1)) - A; }

namespace {

// Shared body of the DivMod family: quotient and remainder of unsigned values, checked against the result type.
template <class TQuotient, class TDividend, class TDivisor>
void CheckedDivMod(TDividend Dividend, TDivisor Divisor, TQuotient& Quotient, TQuotient& Remainder) {
  if (Divisor == 0) throw EFramework("Division by zero.");
  const TDividend q = Dividend / Divisor;
  // The quotient is checked in the wider dividend type before narrowing: DivModU8(1000, 2) gives
  // 500, above 255, and throws.
  if (q > std::numeric_limits<TQuotient>::max()) throw EFramework("Division overflow.");
  Quotient = static_cast<TQuotient>(q);
  Remainder = static_cast<TQuotient>(Dividend % Divisor);
}

}  // namespace

void DivModU8(uint16_t Dividend, uint8_t Divisor, uint8_t& Quotient, uint8_t& Remainder) {
  CheckedDivMod(Dividend, Divisor, Quotient, Remainder);
}

void DivModU16(uint32_t Dividend, uint16_t Divisor, uint16_t& Quotient, uint16_t& Remainder) {
  CheckedDivMod(Dividend, Divisor, Quotient, Remainder);
}

void DivModU64(uint64_t Dividend, uint32_t Divisor, uint32_t& Quotient, uint32_t& Remainder) {
  CheckedDivMod(Dividend, Divisor, Quotient, Remainder);
}

TByteSize ScaleByteCount(uint64_t Bytes) {
  if (Bytes < 1024) return {Bytes, 0, -1};
  int32_t Unit = 0;
  // 128 bits because Divisor * 1024 reaches 2^70 at the EiB step.
  unsigned __int128 Divisor = 1024;
  while (Unit < 5 && Bytes >= Divisor * 1024) {
    Divisor *= 1024;
    ++Unit;
  }
  // For 1536 bytes the loop stops at Unit 0, Divisor 1024; 1536 < 10240 gives two decimals, and
  // (153600 + 512) / 1024 = 150, read as 1.50 KiB.
  const int32_t Decimals = Bytes < Divisor * 10 ? 2 : Bytes < Divisor * 100 ? 1 : 0;
  const unsigned __int128 Scale = Decimals == 2 ? 100 : Decimals == 1 ? 10 : 1;
  return {static_cast<uint64_t>((Bytes * Scale + Divisor / 2) / Divisor), Decimals, Unit};
}

int64_t BitsToBytes(int64_t Bits) { return (Bits + 7) / 8; }

int32_t CeilLog2(uint32_t A) {
  if (A == 0) return -1;
  // bit_width(A - 1): A = 1 gives 0, A = 5 gives bit_width(4) = 3, A = 8 gives bit_width(7) = 3.
  return static_cast<int32_t>(std::bit_width(A - 1));
}

bool GrowCapacity(int32_t OldCapacity, int32_t& NewCapacity) {
  constexpr int32_t MinCapacity = 8;
  constexpr int32_t MaxCapacity = int32_t{1} << 30;
  if (OldCapacity < NewCapacity) {
    // The limit is checked before bit_ceil, whose result must fit in 32 bits.
    if (NewCapacity > MaxCapacity) throw EFramework("Capacity overflow.");
    // A request of 3 becomes max(8, 4) = 8; 9 becomes 16.
    NewCapacity = std::max(MinCapacity, static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(NewCapacity))));
    return true;
  }
  // A smaller non-zero request keeps the old capacity.
  return NewCapacity == 0 && OldCapacity > 0;
}

bool ShrinkToFit(int32_t& W, int32_t& H, int32_t MaxW, int32_t MaxH) {
  if (W < 1 || H < 1 || MaxW < 1 || MaxH < 1) return false;
  bool halved = false;
  // Truncating halves: 1000x500 within 300x300 becomes 500x250, then 250x125.
  while (W > MaxW || H > MaxH) {
    W /= 2;
    H /= 2;
    halved = true;
  }
  return halved;
}

bool ScaleToFit(int32_t& W, int32_t& H, int32_t MaxW, int32_t MaxH) {
  if (W < 1 || H < 1 || MaxW < 1 || MaxH < 1) return false;
  const int32_t oldW = W;
  const int32_t oldH = H;
  if (!ShrinkToFit(W, H, MaxW, MaxH)) {
    // Growth only when no shrink was needed: 50x40 within 640x480 doubles to 100x80, 200x160 and,
    // as 160 < 192, to 400x320; the second shrink then leaves it.
    while (W < 200 || H < 192) {
      W *= 2;
      H *= 2;
    }
    ShrinkToFit(W, H, MaxW, MaxH);
  }
  return W != oldW || H != oldH;
}

void FillSinTable(int16_t* Table, int32_t N, int32_t A) {
  for (int32_t i = 0; i < N; ++i)
    Table[i] = static_cast<int16_t>(std::nearbyint(std::sin(2 * std::numbers::pi * i / N) * (A - 1)));
}

void FillLongs(int32_t* Data, int32_t Count, int32_t Value) {
  if (Count > 0) std::fill_n(Data, Count, Value);
}

void FillOrder(int32_t* Data, int32_t Count) {
  for (int32_t i = 0; i < Count; ++i) Data[i] = i;
}

void ReverseLongs(int32_t* Data, int32_t Count) {
  if (Count > 1) std::reverse(Data, Data + Count);
}

// A zero size reports equal without calling memcmp.
bool SameMem(const void* A, const void* B, size_t Size) { return Size == 0 || std::memcmp(A, B, Size) == 0; }

bool SameRect(const TRect& A, const TRect& B) { return SameMem(&A, &B, sizeof(TRect)); }

void Exchange(void* A, void* B, size_t Size) {
  std::swap_ranges(static_cast<unsigned char*>(A), static_cast<unsigned char*>(A) + Size,
                   static_cast<unsigned char*>(B));
}

namespace {

struct TCounterSource {
  std::function<int64_t()> Counter;  // empty: the system clock
  int64_t Frequency = 0;
  bool TickCountFallback = false;
};

// The tick count widened to 64 bits so the fallback counter never runs backwards.
int64_t ExtendedTickCount() {
  // Shared across calls: a drop below the last reading counts one 32-bit wrap, so two wraps
  // between calls would count as one.
  static uint32_t last = 0;
  static int64_t wraps = 0;
  const uint32_t now = TickCount();
  if (now < last) wraps += int64_t{1} << 32;
  last = now;
  return wraps + now;
}

TCounterSource& CounterSource() {
  // Built on first use with the same rule as InitPerformanceCounterFrom: the clock when it counts
  // at least 1000 per second, else the tick count at 1000.
  static TCounterSource source{{}, ClockFrequency() >= 1000 ? ClockFrequency() : 1000, ClockFrequency() < 1000};
  return source;
}

}  // namespace

void InitPerformanceCounter() { InitPerformanceCounterFrom(ClockFrequency()); }

void InitPerformanceCounterFrom(int64_t HighResolutionFrequency) {
  TCounterSource& source = CounterSource();
  // Dropping an injected counter makes the system source apply again.
  source.Counter = nullptr;
  source.TickCountFallback = HighResolutionFrequency < 1000;
  source.Frequency = source.TickCountFallback ? 1000 : HighResolutionFrequency;
}

int64_t PerformanceCounter() {
  const TCounterSource& source = CounterSource();
  // An injected counter takes precedence over both system sources.
  if (source.Counter) return source.Counter();
  return source.TickCountFallback ? ExtendedTickCount() : ClockNanoseconds();
}

int64_t PerformanceFrequency() { return CounterSource().Frequency; }

void SetPerformanceCounterSource(std::function<int64_t()> Counter, int64_t Frequency) {
  if (!Counter) {
    InitPerformanceCounter();
    return;
  }
  // Validated before the record is touched, so a throw leaves the previous source in place.
  if (Frequency < 1) throw EFramework("Invalid counter frequency.");
  TCounterSource& source = CounterSource();
  source.Counter = std::move(Counter);
  source.Frequency = Frequency;
  source.TickCountFallback = false;
}
