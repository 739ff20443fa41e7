// The statistics library: means, extremes, spread and random numbers over the arguments,
// each argument a vector.
#include <array>
#include <cmath>
#include <cstdint>

#include "foundation/uMath.h"
#include "foundation/uRandom.h"
#include "numbers/uLibCommon.h"
#include "numbers/uNamespace.h"

namespace {

// plus over all arguments; at least one argument.
void SumOf(const TVector* Args, int32_t N, TVector& Result) {
  Result = Args[0];
  for (int32_t i = 1; i < N; ++i) VectorPlus(Result, Args[i], Result);
}

void AvgOf(const TVector* Args, int32_t N, TVector& Result) {
  SumOf(Args, N, Result);
  for (long double& R : Result) R /= N;
}

// Mean of sqr(argument - average), element by element; false for fewer than two arguments.
bool Variance0Of(const TVector* Args, int32_t N, TVector& Result) {
  if (N < 2) return false;
  TVector Avg;
  AvgOf(Args, N, Avg);
  TVector Deviation;
  Result.Clear();
  for (int32_t i = 0; i < N; ++i) {
    VectorMinus(Args[i], Avg, Deviation);
    VectorSqr(Deviation, Deviation);
    VectorPlus(Result, Deviation, Result);
  }
  for (long double& R : Result) R /= N;
  return true;
}

void Sum(const TVector* Args, int32_t HighIndex, TVector& Result) {
  if (HighIndex >= 0) SumOf(Args, HighIndex + 1, Result);
}

void Avg(const TVector* Args, int32_t HighIndex, TVector& Result) {
  if (HighIndex >= 0) AvgOf(Args, HighIndex + 1, Result);
}

// The n-th root of the scalar of the arguments multiplied one into the other.
void AvgG(const TVector* Args, int32_t HighIndex, TVector& Result) {
  if (HighIndex < 0) return;
  TVector Product = Args[0];
  for (int32_t i = 1; i <= HighIndex; ++i) VectorMul(Product, Args[i], Product);
  Result.SetScalar(std::pow(Product.Scalar(), 1.0L / (HighIndex + 1)));
}

// n divided by the sum of the reciprocals of the arguments' sums.
void AvgH(const TVector* Args, int32_t HighIndex, TVector& Result) {
  if (HighIndex < 0) return;
  long double Reciprocals = 0.0L;
  for (int32_t i = 0; i <= HighIndex; ++i) Reciprocals += 1.0L / Args[i].Sum();
  Result.SetScalar((HighIndex + 1) / Reciprocals);
}

void Count(const TVector*, int32_t HighIndex, TVector& Result) {
  Result.SetScalar(static_cast<long double>(HighIndex + 1));
}

// The whole argument whose sum is smallest (Sign 1) or largest (Sign -1); the earliest on ties.
template <int Sign>
void Extreme(const TVector* Args, int32_t HighIndex, TVector& Result) {
  if (HighIndex < 0) return;
  int32_t Best = 0;
  long double BestSum = Sign * Args[0].Sum();
  for (int32_t i = 1; i <= HighIndex; ++i) {
    const long double S = Sign * Args[i].Sum();
    if (S < BestSum) {
      Best = i;
      BestSum = S;
    }
  }
  Result = Args[Best];
}

// Mean absolute deviation of the scalars from the average.
void Dx(const TVector* Args, int32_t HighIndex, TVector& Result) {
  const int32_t N = HighIndex + 1;
  if (N < 2) return;
  TVector Avg;
  AvgOf(Args, N, Avg);
  long double Total = 0.0L;
  for (int32_t i = 0; i < N; ++i) Total += std::fabs(Args[i].Scalar() - Avg.Scalar());
  Result.SetScalar(Total / N);
}

void Variance0(const TVector* Args, int32_t HighIndex, TVector& Result) {
  Variance0Of(Args, HighIndex + 1, Result);
}

// Standard deviation: sqrt(Variance0).
void Ex(const TVector* Args, int32_t HighIndex, TVector& Result) {
  if (Variance0Of(Args, HighIndex + 1, Result)) VectorSqrt(Result, Result);
}

// Coefficient of variation: the standard deviation divided by the average.
void VarianceCoef(const TVector* Args, int32_t HighIndex, TVector& Result) {
  TVector Sigma;
  if (!Variance0Of(Args, HighIndex + 1, Sigma)) return;
  VectorSqrt(Sigma, Sigma);
  TVector Avg;
  AvgOf(Args, HighIndex + 1, Avg);
  VectorDiv(Sigma, Avg, Result);
}

// Skewness of the scalars: the third central moment divided by the cube of the standard
// deviation; no value for fewer than two arguments or when all scalars are equal.
void Skew(const TVector* Args, int32_t HighIndex, TVector& Result) {
  const int32_t N = HighIndex + 1;
  if (N < 2) return;
  long double Mean = 0.0L;
  for (int32_t i = 0; i < N; ++i) Mean += Args[i].Scalar();
  Mean /= N;
  long double M2 = 0.0L;
  long double M3 = 0.0L;
  for (int32_t i = 0; i < N; ++i) {
    const long double D = Args[i].Scalar() - Mean;
    M2 += D * D;
    M3 += D * D * D;
  }
  M2 /= N;
  M3 /= N;
  if (M2 == 0) return;
  Result.SetScalar(M3 / (M2 * std::sqrt(M2)));
}

// Without arguments a uniform value in [0, 1); otherwise a whole number below round(x).
void RandomValue(const TVector* Args, int32_t HighIndex, TVector& Result) {
  constexpr int32_t Range = 2147483647;
  if (HighIndex < 0)
    Result.SetScalar(static_cast<long double>(Random(Range)) / Range);
  else
    Result.SetScalar(static_cast<long double>(Random(RoundClamped(Args[0].Scalar()))));
}

constexpr std::string_view Stat = "Statistics";

constexpr std::array StatisticsTable = {
    TFunctionDef{Stat, "Avg", Avg, "https://en.wikipedia.org/wiki/Arithmetic_mean"},
    TFunctionDef{Stat, "AvgG", AvgG, "https://en.wikipedia.org/wiki/Geometric_mean"},
    TFunctionDef{Stat, "AvgH", AvgH, "https://en.wikipedia.org/wiki/Harmonic_mean"},
    TFunctionDef{Stat, "Count", Count},
    TFunctionDef{Stat, "Min", Extreme<1>, "https://en.wikipedia.org/wiki/Maximum_and_minimum"},
    TFunctionDef{Stat, "Max", Extreme<-1>, "https://en.wikipedia.org/wiki/Maximum_and_minimum"},
    TFunctionDef{Stat, "Skew", Skew, "https://en.wikipedia.org/wiki/Skewness"},
    TFunctionDef{Stat, "Sum", Sum, "https://en.wikipedia.org/wiki/Summation"},
    TFunctionDef{Stat, "dx", Dx, "https://en.wikipedia.org/wiki/Average_absolute_deviation"},
    TFunctionDef{Stat, "Variance0", Variance0, "https://en.wikipedia.org/wiki/Variance"},
    TFunctionDef{Stat, "ex", Ex, "https://en.wikipedia.org/wiki/Standard_deviation"},
    TFunctionDef{Stat, "VarianceCoef", VarianceCoef},
    TFunctionDef{Stat, "Random", RandomValue, "https://en.wikipedia.org/wiki/Random_number"},
};
static_assert(SlotsDistinct(StatisticsTable));

}  // namespace

std::span<const TFunctionDef> LibStatistics() { return StatisticsTable; }
