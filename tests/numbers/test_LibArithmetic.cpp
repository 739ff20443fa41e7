/*
 * Tables of calls into the function libraries, each naming a function, its argument vectors, the
 * expected vector and at times a tolerance as a fourth value, checked by ExpectCalls. The tables
 * cover constants, IfElse, comparisons, vector operators, functions of one value, whole powers,
 * factorial and gamma. One test instead calls power over a grid of bases and exponents and demands
 * the same bits as std::pow on long double.
 */
#include <gtest/gtest.h>

#include "test_LibCases.h"

namespace {

// √π, which is Γ(1/2) and the base of the half-integer factorial and gamma cases below.
constexpr long double SqrtPi = 1.7724538509055160272981674833411452L;
constexpr long double Precise = 1e-17L;  // extended-precision results
constexpr long double Double = 1e-15L;   // results promised to double precision

// IfElse takes its second argument for any nonzero condition, a negative one included, and its
// third for 0, an empty vector or NaN.
TEST(LibArithmetic, ConstantsAndConditions) {
  const TCallCase Cases[] = {
      {"x", {}, {}},
      {"E", {}, {2.71828182845904523536028747135266L}, Precise},
      {"C", {}, {299792458}},
      {"IfElse", {{1}, {2}, {3}}, {2}},
      {"IfElse", {{-0.5L}, {7, 8}, {9}}, {7, 8}},
      {"IfElse", {{0}, {2}, {3}}, {3}},
      {"IfElse", {{}, {2}, {3}}, {3}},
      {"IfElse", {{NaN}, {2}, {3}}, {3}},
      {"IfElse", {{0, 1}, {2}, {}}, {}},
  };
  ExpectCalls(Cases);
}

TEST(LibArithmetic, Comparisons) {
  // Vectors compare by their first elements, so {1, 5} equals {1, 6}, and an empty vector equals
  // {0}.
  const TCallCase Cases[] = {
      {"Equal", {{1}, {1}}, {1}},          {"Equal", {{1}, {2}}, {0}},
      {"Equal", {{NaN}, {1}}, {1}},        {"Equal", {{1, 5}, {1, 6}}, {1}},
      {"Equal", {{}, {0}}, {1}},           {"Greater", {{2}, {1}}, {1}},
      {"Greater", {{1}, {1}}, {0}},        {"Greater", {{NaN}, {1}}, {0}},
      {"Less", {{2}, {1}}, {0}},           {"Less", {{1}, {2}}, {1}},
      {"Less", {{1}, {NaN}}, {1}},         {"GreaterOrEqual", {{1}, {1}}, {1}},
      {"GreaterOrEqual", {{0}, {1}}, {0}}, {"GreaterOrEqual", {{NaN}, {0}}, {0}},
      {"LessOrEqual", {{1}, {1}}, {1}},    {"LessOrEqual", {{2}, {1}}, {0}},
      {"LessOrEqual", {{1}, {NaN}}, {1}},
  };
  ExpectCalls(Cases);
}

TEST(LibArithmetic, VectorOperators) {
  // Several operators act on the first element only: plus adds 10 to the 1 of {1, 2, 3}, and inc
  // and dec leave the second element alone; mod takes the sign of the divisor, so −7 mod 3 is 2.
  const TCallCase Cases[] = {
      {"neg", {{1, -2}}, {-1, 2}},
      {"inv", {{4}}, {0.25L}},
      {"inv", {{2, 2}}, {0.25L}},
      {"inv", {{0}}, {Inf}},
      {"plus", {{1, 2, 3}, {10}}, {11, 2, 3}},
      {"minus", {{1}, {1, 2}}, {0, -2}},
      {"mul", {{1, 2}, {3, 4}}, {7, 14}},
      {"div", {{6}, {2, 1}}, {2}},
      {"div", {{-5}, {0}}, {-Inf}},
      {"mod", {{-7}, {3}}, {2}},
      {"sqr", {{3, -4}}, {9, 16}},
      {"sqrt", {{9, -4}}, {3, NaN}},
      {"inc", {{}}, {1}},
      {"inc", {{1, 2}}, {2, 2}},
      {"dec", {{5, 5}}, {4, 5}},
  };
  ExpectCalls(Cases);
}

TEST(LibArithmetic, FunctionsOfOneValue) {
  // round sends halves to the even neighbour, and not rounds first and then flips the bits, so not
  // 2.5 is not 2, that is −3.
  const TCallCase Cases[] = {
      {"power", {{2}, {10}}, {1024}},
      {"power", {{4}, {0.5L}}, {2}, Precise},
      {"power", {{2, 9}, {-1}}, {0.5L}},
      {"log", {{2}, {1024}}, {10}, Precise},
      {"log", {{10}, {0.001L}}, {-3}, Precise},
      {"ln", {{1}}, {0}},
      {"ln", {{2.71828182845904523536028747135266L}}, {1}, Precise},
      {"ln", {{0}}, {-Inf}},
      {"exp", {{0}}, {1}},
      {"exp", {{1}}, {2.71828182845904523536028747135266L}, Precise},
      {"trunc", {{-2.7L}}, {-2}},
      {"floor", {{-2.5L}}, {-3}},
      {"ceil", {{2.1L}}, {3}},
      {"frac", {{-2.75L}}, {-0.75L}},
      {"abs", {{-3, 9}}, {3}},
      {"round", {{2.5L}}, {2}},
      {"round", {{3.5L}}, {4}},
      {"round", {{-2.5L}}, {-2}},
      {"round", {{2.6L}}, {3}},
      {"round", {{-0.4L}}, {0}},
      {"not", {{0}}, {-1}},
      {"not", {{5}}, {-6}},
      {"not", {{-1}}, {0}},
      {"not", {{2.5L}}, {-3}},  // 2.5 rounds to 2
      {"not", {{}}, {-1}},
  };
  ExpectCalls(Cases);
}

// Whole powers take an exact path; its results and its limits match powl bit for bit.
TEST(LibArithmetic, WholePowers) {
  const long double Max = std::numeric_limits<long double>::max();
  // 2^16383 is the largest finite power of two, so 2^16384 overflows to Inf and an odd power of −2
  // past it to −Inf; 0.5^16446 falls below the smallest subnormal 2^−16445 and gives 0.
  const TCallCase Cases[] = {
      {"power", {{0}, {0}}, {1}},
      {"power", {{-2}, {3}}, {-8}},
      {"power", {{-2}, {4}}, {16}},
      {"power", {{0.5L}, {3}}, {0.125L}},
      {"power", {{3}, {40}}, {12157665459056928801.0L}},  // the largest power of 3 in 64 bits
      {"power", {{10}, {27}}, {1e27L}},
      {"power", {{2}, {16383}}, {std::ldexp(1.0L, 16383)}},
      {"power", {{2}, {16384}}, {Inf}},
      {"power", {{-2}, {16385}}, {-Inf}},
      {"power", {{Max}, {2}}, {Inf}},
      {"power", {{2}, {-16445}}, {std::ldexp(1.0L, -16445)}},  // the smallest subnormal
      {"power", {{0.5L}, {16446}}, {0}},
      {"power", {{1}, {1e30L}}, {1}},
      {"power", {{-1}, {65537}}, {-1}},
      {"power", {{Inf}, {2}}, {Inf}},
      {"power", {{NaN}, {0}}, {1}},
      {"power", {{2}, {NaN}}, {NaN}},
  };
  ExpectCalls(Cases);
}

TEST(LibArithmetic, PowersAgreeWithPowl) {
  const long double Bases[] = {2,     3,      -3,    7,     10,    0.1L,  1.5L,  -2.25L,
                               1e-3L, 1e300L, 1e-300L, 255,  65536, 123456789, 0.999L, 4.0e-4000L};
  for (const long double X : Bases) {
    for (int32_t N = -40; N <= 200; ++N) {
      // Exponents −40 to 179, then (N − 179)·997 for N from 180 to 200, that is 997 up to 20,937.
      const long double Y = N < 180 ? N : (N - 179) * 997.0L;  // then some large exponents
      const long double Expected = std::pow(X, Y);
      const long double Actual = CallFunction("power", std::vector<TVector>{{X}, {Y}}).Scalar();
      // Sign bits are compared too, so a −0 in place of +0 fails, and two NaNs count as agreeing.
      ASSERT_EQ(std::signbit(Expected), std::signbit(Actual))
          << static_cast<double>(X) << "^" << static_cast<double>(Y);
      ASSERT_TRUE(Expected == Actual || (std::isnan(Expected) && std::isnan(Actual)))
          << static_cast<double>(X) << "^" << static_cast<double>(Y) << ": "
          << static_cast<double>(Actual) << " instead of " << static_cast<double>(Expected);
    }
  }
}

TEST(LibArithmetic, FactorialAndGamma) {
  // fact(x) is Γ(x + 1): 0.5 gives √π/2 and −0.5 gives √π. 1754! is still finite in long double
  // while 1755! overflows to Inf, and the table expects 1 for −3.
  const TCallCase Cases[] = {
      {"fact", {{5}}, {120}},
      {"fact", {{0}}, {1}},
      {"fact", {{1}}, {1}},
      {"fact", {{20}}, {2432902008176640000.0L}},
      {"fact", {{-3}}, {1}},
      {"fact", {{0.5L}}, {SqrtPi / 2}, Double},
      {"fact", {{-0.5L}}, {SqrtPi}, Double},
      {"fact", {{1754}}, {1.979261890105010055381e4930L}, 1e-14L},
      {"fact", {{1755}}, {Inf}},
      {"fact", {{1e6}}, {Inf}},
      {"gamma", {{5}}, {24}, Double},
      {"gamma", {{0.5L}}, {SqrtPi}, Double},
      {"gamma", {{-0.5L}}, {-2 * SqrtPi}, Double},
      {"gamma", {{1.5L}}, {SqrtPi / 2}, Double},
      {"gamma", {{10.1L}}, {454760.751441585950867335836832L}, Double},
      {"gamma", {{171.5L}}, {9.4833675668247993362534054692e307L}, Double},
      {"gamma", {{1e-10L}}, {9999999999.42278433519737273892L}, Double},
  };
  ExpectCalls(Cases);
}

}  // namespace
