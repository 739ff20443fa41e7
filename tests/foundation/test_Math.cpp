/*
 * Table-driven tests of integer and floating helpers: rounding and ceiling division in 32, 64 and
 * unsigned 64 bits, seeded random draws and their spread, clamps, rounding of long doubles,
 * divide-with-remainder helpers that throw EFramework on a zero divisor or a quotient too wide for
 * its type, bit and capacity arithmetic, image-size fitting, table fillers, memory comparison and
 * swapping, and the choice of performance counter. Each case lists inputs beside expected outputs,
 * and SCOPED_TRACE or a streamed message names the failing input. The random tests call RandSeed
 * first so each starts from a fixed seed.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "foundation/uMath.h"
#include "foundation/uRandom.h"

namespace {

constexpr int32_t MaxInt = std::numeric_limits<int32_t>::max();
constexpr int32_t MinInt = std::numeric_limits<int32_t>::min();

// The fields are int64 so one table can feed both the 32-bit and the 64-bit functions.
struct TDivCase {
  int64_t A, B, Round, Ceil;
};

TEST(MathTest, RoundAndCeilDivisions) {
  // Both round away from zero: RoundDiv only at halves, so 6/4 = 1.5 gives 2 and -6/4 gives -2,
  // and CeilDiv for any remainder, so -5/4 = -1.25 gives -2 where RoundDiv gives -1.
  const std::vector<TDivCase> cases = {
      {7, 2, 4, 4},      {-7, 2, -4, -4},  {5, 4, 1, 2},     {6, 4, 2, 2},   {-6, 4, -2, -2}, {-5, 4, -1, -2},
      {0, 3, 0, 0},      {8, 4, 2, 2},     {-8, 4, -2, -2},  {1, 3, 0, 1},   {2, 3, 1, 1},    {-1, 3, 0, -1},
      {MaxInt, 2, 1073741824, 1073741824}, {MinInt, 2, -1073741824, -1073741824}, {MaxInt, MaxInt, 1, 1},
  };
  for (const TDivCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.A) + " / " + std::to_string(c.B));
    EXPECT_EQ(RoundDiv(static_cast<int32_t>(c.A), static_cast<int32_t>(c.B)), c.Round);
    EXPECT_EQ(RoundDiv64(c.A, c.B), c.Round);
    EXPECT_EQ(CeilDiv(static_cast<int32_t>(c.A), static_cast<int32_t>(c.B)), c.Ceil);
    EXPECT_EQ(CeilDiv64(c.A, c.B), c.Ceil);
    // The unsigned variant is checked only for non-negative dividends.
    if (c.A >= 0) {
      EXPECT_EQ(RoundDivU64(static_cast<uint64_t>(c.A), static_cast<uint64_t>(c.B)), static_cast<uint64_t>(c.Round));
    }
  }
}

TEST(MathTest, SixtyFourBitDivisionsNearTheLimits) {
  constexpr int64_t Max64 = std::numeric_limits<int64_t>::max();
  // Max64 / 2 is an exact half, which rounds up to Max64 / 2 + 1 without overflowing.
  EXPECT_EQ(RoundDiv64(Max64, 2), Max64 / 2 + 1);
  EXPECT_EQ(RoundDiv64(Max64 - 1, Max64), 1);
  EXPECT_EQ(CeilDiv64(Max64, Max64 - 1), 2);
  // The largest uint64 over 2 is 2^63 - 0.5, which rounds up to 2^63.
  EXPECT_EQ(RoundDivU64(std::numeric_limits<uint64_t>::max(), 2), uint64_t{1} << 63);
  EXPECT_EQ(RoundDivU64(10, 4), 3u);  // 2.5 rounds up
  EXPECT_EQ(RoundDivU64(9, 4), 2u);
}

TEST(MathTest, RandomStaysInRangeAndIsEvenlySpread) {
  // Random(N) returns 0 for any N of 1 or less, and otherwise a value from 0 to N - 1, MaxInt
  // included.
  RandSeed(7);
  for (const int32_t N : {-5, 0, 1})
    for (int i = 0; i < 100; ++i) EXPECT_EQ(Random(N), 0) << N;
  for (const int32_t N : {2, 3, 7, 1000, 0x40000001, std::numeric_limits<int32_t>::max()})
    for (int i = 0; i < 2000; ++i) {
      const int32_t R = Random(N);
      ASSERT_TRUE(R >= 0 && R < N) << N << ": " << R;
    }
  // Every value of a small range about equally often (a bias of a few per cent would show).
  for (const int32_t N : {3, 10, 255}) {
    // With 2000 draws per value, each count must lie within 10 per cent of 2000.
    std::vector<int> Counts(static_cast<size_t>(N));
    const int Draws = 2000 * N;
    for (int i = 0; i < Draws; ++i) ++Counts[static_cast<size_t>(Random(N))];
    for (int32_t V = 0; V < N; ++V) EXPECT_NEAR(Counts[static_cast<size_t>(V)], 2000, 200) << N << ": " << V;
  }
  // A range of 3 * 2^29: 32 random bits scaled to it give 3, 3, 2 bit patterns to the values
  // 0, 1, 2 mod 3; without drawing again, every third value would come a third less often.
  const int32_t Big = 0x60000000;
  // A bias as the comment above describes would put the residue counts near 22500, 22500 and
  // 15000, far outside the tolerance of 700 around 20000.
  std::array<int, 3> Residues{};
  for (int i = 0; i < 60000; ++i) ++Residues[static_cast<size_t>(Random(Big) % 3)];
  for (const int Count : Residues) EXPECT_NEAR(Count, 20000, 700);
}

TEST(MathTest, RandomDivRoundsToOneOfTheTwoNeighbours) {
  RandSeed(42);
  struct TCase {
    int32_t A, B;
    std::set<int32_t> Allowed;
  };
  // RandomDiv returns the quotient rounded down or up at random, so the exact quotients 8/4 and
  // 0/5 have one result; 400 draws must produce every allowed value and nothing else.
  const std::vector<TCase> cases = {{7, 2, {3, 4}}, {-7, 2, {-3, -4}}, {8, 4, {2}}, {1, 10, {0, 1}}, {0, 5, {0}}};
  for (const TCase& c : cases) {
    std::set<int32_t> seen;
    for (int i = 0; i < 400; ++i) seen.insert(RandomDiv(c.A, c.B));
    EXPECT_EQ(seen, c.Allowed) << c.A << " / " << c.B;
  }
}

TEST(MathTest, RandomDivIsUnbiasedOnAverage) {
  RandSeed(7);
  int64_t sum = 0;
  constexpr int N = 20000;
  // For the mean to be 3.25, the result 4 must come about a quarter of the time and 3 the rest.
  for (int i = 0; i < N; ++i) sum += RandomDiv(13, 4);  // 3.25 on average
  EXPECT_NEAR(static_cast<double>(sum) / N, 3.25, 0.03);
}

TEST(MathTest, RandomSymCoversTheSymmetricRange) {
  RandSeed(3);
  std::set<int32_t> seen;
  // RandomSym(N) covers -N to N, so 500 draws must hit all seven values.
  for (int i = 0; i < 500; ++i) seen.insert(RandomSym(3));
  EXPECT_EQ(seen, (std::set<int32_t>{-3, -2, -1, 0, 1, 2, 3}));
  EXPECT_EQ(RandomSym(0), 0);
}

TEST(MathTest, Clamps) {
  struct TCase {
    int32_t Min, Value, Max, Expected;
  };
  // Clamp takes Min, Value and Max in that order.
  for (const TCase& c : std::vector<TCase>{{1, 70, 64, 64}, {1, -5, 64, 1}, {1, 5, 64, 5}, {1, 1, 64, 1}, {1, 64, 64, 64},
                                           {MinInt, MaxInt, MaxInt, MaxInt}}) {
    EXPECT_EQ(Clamp(c.Min, c.Value, c.Max), c.Expected) << c.Value;
  }
  EXPECT_EQ(ClampU(10, 5, 20), 10u);
  EXPECT_EQ(ClampU(10, 0xFFFFFFFFu, 20), 20u);  // unsigned: a "negative" value is large
  EXPECT_EQ(ClampU(10, 15, 20), 15u);
}

TEST(MathTest, RoundClampedRoundsHalvesToEvenAndLimits) {
  struct TCase {
    long double X;
    int32_t Expected;
  };
  // Halves go to the even neighbour, values beyond the int32 range and infinity saturate, and NaN
  // gives 0.
  const std::vector<TCase> cases = {{2.5L, 2},         {3.5L, 4},          {-2.5L, -2},        {-3.5L, -4},
                                    {2.4999L, 2},      {2.5001L, 3},       {0.0L, 0},          {1e10L, MaxInt},
                                    {-1e10L, MinInt},  {2147483647.0L, MaxInt}, {2147483647.4L, MaxInt},
                                    {-2147483648.0L, MinInt}, {std::numeric_limits<long double>::infinity(), MaxInt},
                                    {std::numeric_limits<long double>::quiet_NaN(), 0}};
  for (const TCase& c : cases) EXPECT_EQ(RoundClamped(c.X), c.Expected) << static_cast<double>(c.X);
}

TEST(MathTest, SignAbsMinAndFloatMod) {
  EXPECT_EQ(Sgn(-0.1), -1);
  EXPECT_EQ(Sgn(0.0), 0);
  EXPECT_EQ(Sgn(1e-300), 1);
  EXPECT_EQ(Sgn(std::nan("")), 0);
  // AbsMin returns the argument of smaller magnitude and B on a tie; MinInt counts as larger in
  // magnitude than 1.
  EXPECT_EQ(AbsMin(-3, 5), -3);
  EXPECT_EQ(AbsMin(5, -3), -3);
  EXPECT_EQ(AbsMin(4, -4), -4);  // not smaller: B
  EXPECT_EQ(AbsMin(MinInt, 1), 1);
  struct TCase {
    long double X, Y, Expected;
  };
  // The result takes the sign of Y, as a floored modulo: -7.5 mod 2 is 0.5 and 7.5 mod -2 is -0.5.
  for (const TCase& c : std::vector<TCase>{{7.5L, 2, 1.5L}, {-7.5L, 2, 0.5L}, {7.5L, -2, -0.5L}, {6, 3, 0}, {0.25L, 1, 0.25L}})
    EXPECT_NEAR(static_cast<double>(FloatMod(c.X, c.Y)), static_cast<double>(c.Expected), 1e-12)
        << static_cast<double>(c.X) << " mod " << static_cast<double>(c.Y);
}

TEST(MathTest, DivModFamilyGivesQuotientAndRemainder) {
  uint8_t q8 = 0, r8 = 0;
  // 1000 = 7 × 142 + 6, and 142 fits in a byte.
  DivModU8(1000, 7, q8, r8);
  EXPECT_EQ(q8, 142);
  EXPECT_EQ(r8, 6);
  uint16_t q16 = 0, r16 = 0;
  DivModU16(1000000, 1000, q16, r16);
  EXPECT_EQ(q16, 1000);
  EXPECT_EQ(r16, 0);
  uint32_t q32 = 0, r32 = 0;
  // 10000000019 = 3 × 3000000000 + 1000000019; the dividend needs 64 bits but quotient and
  // remainder fit in 32.
  DivModU64(10000000019ull, 3000000000u, q32, r32);
  EXPECT_EQ(q32, 3u);
  EXPECT_EQ(r32, 1000000019u);
}

TEST(MathTest, DivModFamilyRejectsZeroDivisorAndOverflow) {
  uint8_t q8 = 0, r8 = 0;
  EXPECT_THROW(DivModU8(10, 0, q8, r8), EFramework);
  // 256 / 1 gives 256, one past the largest uint8 quotient, so it throws like a zero divisor.
  EXPECT_THROW(DivModU8(256, 1, q8, r8), EFramework);
  uint16_t q16 = 0, r16 = 0;
  EXPECT_THROW(DivModU16(65536, 1, q16, r16), EFramework);
  uint32_t q32 = 0, r32 = 0;
  EXPECT_THROW(DivModU64(uint64_t{1} << 32, 1, q32, r32), EFramework);
  EXPECT_THROW(DivModU64(5, 0, q32, r32), EFramework);
}

TEST(MathTest, BitsToBytesAndCeilLog2) {
  for (auto [bits, bytes] : std::vector<std::pair<int64_t, int64_t>>{{0, 0}, {1, 1}, {8, 1}, {9, 2}, {64, 8}, {65, 9}})
    EXPECT_EQ(BitsToBytes(bits), bytes) << bits;
  // CeilLog2 gives the smallest k with 2^k >= a, and -1 for 0; 0x80000001 already needs 32.
  for (auto [a, k] : std::vector<std::pair<uint32_t, int32_t>>{
           {0, -1}, {1, 0}, {2, 1}, {3, 2}, {12, 4}, {16, 4}, {17, 5}, {0x80000000u, 31}, {0x80000001u, 32}, {0xFFFFFFFFu, 32}})
    EXPECT_EQ(CeilLog2(a), k) << a;
}

TEST(MathTest, GrowCapacitySteps) {
  struct TCase {
    int32_t Old, Request;
    bool Realloc;
    int32_t NewCapacity;
  };
  // A request above the old capacity rounds up to a power of two of at least 8 and reports a
  // reallocation; a smaller non-zero request stays as asked with no reallocation; 0 reallocates
  // only when a block exists.
  const std::vector<TCase> cases = {
      {0, 1, true, 8},     {0, 8, true, 8},        {0, 9, true, 16},   {8, 9, true, 16},   {16, 17, true, 32},
      {0, 1000, true, 1024}, {16, 3, false, 3},    {16, 16, false, 16}, {16, 0, true, 0},  {0, 0, false, 0},
      {8, 1 << 30, true, 1 << 30},
  };
  for (const TCase& c : cases) {
    int32_t capacity = c.Request;
    EXPECT_EQ(GrowCapacity(c.Old, capacity), c.Realloc) << c.Old << " -> " << c.Request;
    EXPECT_EQ(capacity, c.NewCapacity) << c.Old << " -> " << c.Request;
  }
  int32_t huge = (1 << 30) + 1;
  // 2^30 is the largest capacity allowed, so one more throws.
  EXPECT_THROW(GrowCapacity(0, huge), EFramework);
}

TEST(MathTest, ShrinkAndScaleToFit) {
  struct TCase {
    int32_t W, H, MaxW, MaxH;
    bool ShrinkResult;
    int32_t ShrinkW, ShrinkH;
    bool ScaleResult;
    int32_t ScaleW, ScaleH;
  };
  const std::vector<TCase> cases = {
      // fits: shrink does nothing; scale doubles small sizes up to 200 x 192 and shrinks again
      {100, 100, 1000, 1000, false, 100, 100, true, 200, 200},
      {50, 40, 1000, 1000, false, 50, 40, true, 400, 320},
      {100, 100, 150, 150, false, 100, 100, false, 100, 100},
      {300, 300, 1000, 1000, false, 300, 300, false, 300, 300},
      // too large: halved together
      {1000, 500, 300, 1000, true, 250, 125, true, 250, 125},
      {640, 480, 100, 100, true, 80, 60, true, 80, 60},
      // invalid sizes and bounds change nothing
      {0, 10, 100, 100, false, 0, 10, false, 0, 10},
      {10, 10, 0, -5, false, 10, 10, false, 10, 10},
  };
  // ShrinkToFit halves width and height together until both fit: 1000 x 500 in 300 x 1000 takes
  // two halvings to 250 x 125, and 640 x 480 in 100 x 100 takes three to 80 x 60.
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.W) + "x" + std::to_string(c.H) + " in " + std::to_string(c.MaxW) + "x" + std::to_string(c.MaxH));
    int32_t w = c.W, h = c.H;
    EXPECT_EQ(ShrinkToFit(w, h, c.MaxW, c.MaxH), c.ShrinkResult);
    EXPECT_EQ(w, c.ShrinkW);
    EXPECT_EQ(h, c.ShrinkH);
    w = c.W;
    h = c.H;
    EXPECT_EQ(ScaleToFit(w, h, c.MaxW, c.MaxH), c.ScaleResult);
    EXPECT_EQ(w, c.ScaleW);
    EXPECT_EQ(h, c.ScaleH);
  }
}

TEST(MathTest, FillSinTable) {
  std::array<int16_t, 8> table{};
  table.fill(99);
  // With N = 4 the entries fall at 0, 90, 180 and 270 degrees of one period.
  FillSinTable(table.data(), 4, 101);  // amplitude 100
  EXPECT_EQ((std::array<int16_t, 4>{table[0], table[1], table[2], table[3]}), (std::array<int16_t, 4>{0, 100, 0, -100}));
  EXPECT_EQ(table[4], 99);  // nothing past N
  FillSinTable(table.data(), 8, 1001);
  // With N = 8 and amplitude 1000, entry 1 is sin 45° × 1000 = 707.1, stored as 707, and entry 5
  // is its negative.
  EXPECT_EQ(table[1], 707);
  EXPECT_EQ(table[5], -707);
  table.fill(5);
  FillSinTable(table.data(), 0, 100);
  EXPECT_EQ(table[0], 5);
}

TEST(MathTest, LongArrayHelpers) {
  std::vector<int32_t> v(5, 0);
  FillLongs(v.data(), 4, -3);
  EXPECT_EQ(v, (std::vector<int32_t>{-3, -3, -3, -3, 0}));
  // FillOrder writes each index as its value.
  FillOrder(v.data(), 5);
  EXPECT_EQ(v, (std::vector<int32_t>{0, 1, 2, 3, 4}));
  ReverseLongs(v.data(), 5);
  EXPECT_EQ(v, (std::vector<int32_t>{4, 3, 2, 1, 0}));
  // Reversing only the first two entries leaves the rest in place.
  ReverseLongs(v.data(), 2);
  EXPECT_EQ(v, (std::vector<int32_t>{3, 4, 2, 1, 0}));
  // A count of zero writes and moves nothing.
  FillLongs(v.data(), 0, 9);
  ReverseLongs(v.data(), 0);
  EXPECT_EQ(v[0], 3);
}

TEST(MathTest, SameMemSameRectAndExchange) {
  const char a[] = "abcdef";
  const char b[] = "abcxef";
  EXPECT_TRUE(SameMem(a, b, 3));
  EXPECT_FALSE(SameMem(a, b, 4));
  // A length of zero compares nothing and counts as equal.
  EXPECT_TRUE(SameMem(a, b, 0));
  EXPECT_TRUE(SameRect(TRect{1, 2, 3, 4}, TRect{1, 2, 3, 4}));
  EXPECT_FALSE(SameRect(TRect{1, 2, 3, 4}, TRect{1, 2, 3, 5}));

  std::string s1 = "one", s2 = "two";
  Exchange(s1, s2);
  EXPECT_EQ(s1, "two");
  EXPECT_EQ(s2, "one");
  double d1 = 1.5, d2 = -2;
  Exchange(d1, d2);
  EXPECT_EQ(d1, -2);
  EXPECT_EQ(d2, 1.5);
  char m1[] = "12345", m2[] = "abcde";
  // The three-argument form swaps the first N bytes of two buffers.
  Exchange(m1, m2, 3);
  EXPECT_STREQ(m1, "abc45");
  EXPECT_STREQ(m2, "123de");
}

TEST(MathTest, PerformanceCounterSources) {
  InitPerformanceCounter();
  // InitPerformanceCounter selects a nanosecond clock.
  EXPECT_EQ(PerformanceFrequency(), 1'000'000'000);
  const int64_t a = PerformanceCounter();
  const int64_t b = PerformanceCounter();
  EXPECT_GE(b, a);

  InitPerformanceCounterFrom(999);  // too coarse: the millisecond tick count instead
  EXPECT_EQ(PerformanceFrequency(), 1000);
  const int64_t ms = PerformanceCounter();
  // The millisecond reading must match the earlier nanosecond reading divided by 10^6 to within
  // one second.
  EXPECT_NEAR(static_cast<double>(ms), static_cast<double>(a / 1'000'000), 1000.0);  // same clock, milliseconds

  InitPerformanceCounterFrom(1000);
  EXPECT_EQ(PerformanceFrequency(), 1000);

  int64_t fake = 12345;
  // A custom source and its frequency replace the clock until an empty source is set; a frequency
  // of 0 throws.
  SetPerformanceCounterSource([&fake] { return fake; }, 500);
  EXPECT_EQ(PerformanceCounter(), 12345);
  fake = 20000;
  EXPECT_EQ(PerformanceCounter(), 20000);
  EXPECT_EQ(PerformanceFrequency(), 500);
  EXPECT_THROW(SetPerformanceCounterSource([] { return int64_t{0}; }, 0), EFramework);

  // An empty source goes back to the nanosecond clock.
  SetPerformanceCounterSource({}, 0);
  EXPECT_EQ(PerformanceFrequency(), 1'000'000'000);
  EXPECT_GT(PerformanceCounter(), 1'000'000);
}

}  // namespace
