// The arithmetic library: the operators of the expression language, comparisons,
// constants and functions of one value.
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "numbers/uLibCommon.h"
#include "numbers/uNamespace.h"

namespace {

constexpr long double Inf = std::numeric_limits<long double>::infinity();

// The expression variable X; nothing in the program sets it, so it has no value.
void VariableX(TVector& Result) { Result.Clear(); }

// The second argument when the first one's scalar is a number other than 0, else the third.
void IfElse(const TVector& A, const TVector& B, const TVector& C, TVector& Result) {
  const long double X = A.Scalar();
  Result = X != 0 && !std::isnan(X) ? B : C;
}

// Compares the scalars; NanResult is the value when either one is not a number.
template <bool (*Holds)(long double, long double), bool NanResult>
void Compare(const TVector& A, const TVector& B, TVector& Result) {
  const long double X = A.Scalar();
  const long double Y = B.Scalar();
  const bool R = std::isnan(X) || std::isnan(Y) ? NanResult : Holds(X, Y);
  Result.SetScalar(R ? 1.0L : 0.0L);
}

bool IsEqual(long double X, long double Y) { return X == Y; }
bool IsGreater(long double X, long double Y) { return X > Y; }
bool IsLess(long double X, long double Y) { return X < Y; }
bool IsGreaterOrEqual(long double X, long double Y) { return X >= Y; }
bool IsLessOrEqual(long double X, long double Y) { return X <= Y; }

void ConstE(TVector& Result) { Result.SetScalar(2.7182818284590452354L); }
void ConstC(TVector& Result) { Result.SetScalar(299792458.0L); }

void Inv(const TVector& A, TVector& Result) {
  const TVector One{1.0L};
  VectorDiv(One, A, Result);
}

void Power(const TVector& A, const TVector& B, TVector& Result) {
  Result.SetScalar(PowerOf(A.Scalar(), B.Scalar()));
}

// Logarithm of the second scalar to the base of the first.
void Log(const TVector& A, const TVector& B, TVector& Result) {
  Result.SetScalar(std::log(B.Scalar()) / std::log(A.Scalar()));
}

long double Ln(long double X) { return std::log(X); }
long double Exp(long double X) { return std::exp(X); }
long double Trunc(long double X) { return std::trunc(X); }
long double Floor(long double X) { return std::floor(X); }
long double Ceil(long double X) { return std::ceil(X); }
long double Frac(long double X) { return X - std::trunc(X); }
long double Abs(long double X) { return std::fabs(X); }

// Bitwise complement of the value rounded to a 64-bit integer.
long double Not(long double X) {
  return static_cast<long double>(~RoundClamped64(X));
}

void Inc(const TVector& A, TVector& Result) {
  const TVector One{1.0L};
  VectorPlus(A, One, Result);
}

void Dec(const TVector& A, TVector& Result) {
  const TVector MinusOne{-1.0L};
  VectorPlus(A, MinusOne, Result);
}

// Largest whole number whose factorial an extended float holds.
constexpr long double MaxFactorialArgument = 1754.0L;

long double Gamma(long double X) { return std::tgamma(X); }

// x! for whole x (1 for negative ones, +inf above the largest), else Gamma(x + 1).
long double Fact(long double X) {
  if (std::isnan(X) || std::trunc(X) != X) return std::tgamma(X + 1.0L);
  if (X < 0) return 1.0L;
  if (X > MaxFactorialArgument) return Inf;
  long double Product = 1.0L;
  for (int32_t i = 2; i <= static_cast<int32_t>(X); ++i) Product *= i;
  return Product;
}

constexpr std::string_view Arith = "Arithmetic";

constexpr std::array ArithmeticTable = {
    TFunctionDef{"Variable", "x", VariableX, "Variable X."},
    TFunctionDef{"Conditional Tests", "IfElse", IfElse,
                 "(Condition;Value if not 0;Value if 0)"},
    TFunctionDef{Arith, "Equal", Compare<IsEqual, true>},
    TFunctionDef{Arith, "Greater", Compare<IsGreater, false>},
    TFunctionDef{Arith, "Less", Compare<IsLess, true>},
    TFunctionDef{Arith, "GreaterOrEqual", Compare<IsGreaterOrEqual, false>},
    TFunctionDef{Arith, "LessOrEqual", Compare<IsLessOrEqual, true>},
    TFunctionDef{Arith, "E", ConstE, "https://en.wikipedia.org/wiki/E_(mathematical_constant)"},
    TFunctionDef{"Physics", "C", ConstC, "https://en.wikipedia.org/wiki/Speed_of_light"},
    TFunctionDef{Arith, "neg", VectorNeg},
    TFunctionDef{Arith, "inv", Inv, "https://en.wikipedia.org/wiki/Multiplicative_inverse"},
    TFunctionDef{Arith, "plus", VectorPlus},
    TFunctionDef{Arith, "minus", VectorMinus},
    TFunctionDef{Arith, "mul", VectorMul},
    TFunctionDef{Arith, "div", VectorDiv, "(Dividend;Divisor)"},
    TFunctionDef{Arith, "mod", VectorMod,
                 "(Dividend;Divisor) https://en.wikipedia.org/wiki/Modulo_operation"},
    TFunctionDef{Arith, "power", Power,
                 "(Base;Exponent) https://en.wikipedia.org/wiki/Exponentiation"},
    TFunctionDef{Arith, "log", Log, "(Base;Exponent) https://en.wikipedia.org/wiki/Logarithm"},
    TFunctionDef{Arith, "ln", OfScalar<Ln>, "https://en.wikipedia.org/wiki/Natural_logarithm"},
    TFunctionDef{Arith, "exp", OfScalar<Exp>,
                 "https://en.wikipedia.org/wiki/Exponential_function"},
    TFunctionDef{Arith, "trunc", OfScalar<Trunc>, "https://en.wikipedia.org/wiki/Truncation"},
    TFunctionDef{Arith, "floor", OfScalar<Floor>,
                 "https://en.wikipedia.org/wiki/Floor_and_ceiling_functions"},
    TFunctionDef{Arith, "round", OfScalar<RoundHalfEven>,
                 "https://en.wikipedia.org/wiki/Rounding#Round_half_to_even"},
    TFunctionDef{Arith, "ceil", OfScalar<Ceil>,
                 "https://en.wikipedia.org/wiki/Floor_and_ceiling_functions"},
    TFunctionDef{Arith, "frac", OfScalar<Frac>, "https://en.wikipedia.org/wiki/Fractional_part"},
    TFunctionDef{Arith, "abs", OfScalar<Abs>, "https://en.wikipedia.org/wiki/Absolute_value"},
    TFunctionDef{Arith, "sqr", VectorSqr, "https://en.wikipedia.org/wiki/Square_(algebra)"},
    TFunctionDef{Arith, "sqrt", VectorSqrt, "https://en.wikipedia.org/wiki/Square_root"},
    TFunctionDef{Arith, "not", OfScalar<Not>, "https://en.wikipedia.org/wiki/Bitwise_operation"},
    TFunctionDef{Arith, "inc", Inc},
    TFunctionDef{Arith, "dec", Dec},
    TFunctionDef{Arith, "fact", OfScalar<Fact>, "https://en.wikipedia.org/wiki/Factorial"},
    TFunctionDef{Arith, "gamma", OfScalar<Gamma>, "https://en.wikipedia.org/wiki/Gamma_function"},
};
static_assert(SlotsDistinct(ArithmeticTable));

}  // namespace

std::span<const TFunctionDef> LibArithmetic() { return ArithmeticTable; }

namespace {

// Largest whole exponent of the exact path; beyond it only a base of +1 or -1 has a normal
// result, and powl gives that one exactly too.
constexpr long double MaxExactExponent = 65536;

// X^N for finite X other than 0 and whole 0 <= N <= MaxExactExponent when the result is a
// normal number that long double holds exactly: X = M * 2^E with M odd, and M^N must fit
// 64 bits. False when it does not; Result is then unset.
bool ExactPower(long double X, uint64_t N, long double& Result) {
  int E;
  const long double F = std::frexp(std::fabs(X), &E);  // 0.5 <= F < 1, 64 significant bits
  uint64_t M = static_cast<uint64_t>(std::ldexp(F, 64));
  const int Zeros = std::countr_zero(M);
  M >>= Zeros;
  E += Zeros - 64;
  uint64_t P = 1;
  for (uint64_t Rest = N, B = M; Rest != 0; Rest >>= 1) {
    if ((Rest & 1) != 0 && __builtin_mul_overflow(P, B, &P)) return false;
    if (Rest > 1 && __builtin_mul_overflow(B, B, &B)) return false;
  }
  // |E| < 2^15 and N <= 2^16, so the product fits; only a normal result counts.
  const int64_t Shift = static_cast<int64_t>(E) * static_cast<int64_t>(N);
  if (Shift < std::numeric_limits<long double>::min_exponent - 64 ||
      Shift > std::numeric_limits<long double>::max_exponent)
    return false;
  const long double V = std::ldexp(static_cast<long double>(P), static_cast<int>(Shift));
  if (!std::isnormal(V)) return false;
  Result = X < 0 && (N & 1) != 0 ? -V : V;
  return true;
}

}  // namespace

long double PowerOf(long double X, long double Y) {
  long double R;
  if (X != 0 && std::isfinite(X) && Y >= 0 && Y <= MaxExactExponent && std::trunc(Y) == Y &&
      ExactPower(X, static_cast<uint64_t>(Y), R))
    return R;
  return std::pow(X, Y);
}
