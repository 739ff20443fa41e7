// Table-driven calls through the function namespace: a function name, its argument
// vectors and the expected result vector, compared element by element.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "numbers/uNamespace.h"

inline constexpr long double Inf = std::numeric_limits<long double>::infinity();
inline constexpr long double NaN = std::numeric_limits<long double>::quiet_NaN();

struct TCallCase {
  const char* Name;
  std::vector<TVector> Args;
  TVector Expected;
  // Largest accepted difference relative to the expected element (at least 1 absolute ulp
  // of scale 1); 0 asks for exact equality.
  long double Tolerance = 0.0L;
};

inline std::string VectorText(const TVector& V) {
  std::string S = "[";
  for (int32_t i = 0; i < V.Count(); ++i) {
    if (i > 0) S += ", ";
    S += std::to_string(static_cast<double>(V[i]));
  }
  return S + "]";
}

// Expected and actual agree in length and in every element: NaN matches NaN, infinities
// match exactly, other values within the relative tolerance.
inline ::testing::AssertionResult VectorsMatch(const TVector& Expected, const TVector& Actual,
                                               long double Tolerance) {
  bool Same = Expected.Count() == Actual.Count();
  for (int32_t i = 0; Same && i < Expected.Count(); ++i) {
    const long double E = Expected[i];
    const long double A = Actual[i];
    if (std::isnan(E) || std::isnan(A) || std::isinf(E) || std::isinf(A) || Tolerance == 0)
      Same = (std::isnan(E) && std::isnan(A)) || E == A;
    else
      Same = std::fabs(E - A) <= Tolerance * std::fmax(1.0L, std::fabs(E));
  }
  if (Same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "expected " << VectorText(Expected) << ", got " << VectorText(Actual);
}

inline void ExpectCalls(std::span<const TCallCase> Cases) {
  for (const TCallCase& Case : Cases) {
    SCOPED_TRACE(std::string(Case.Name) + " with " + std::to_string(Case.Args.size()) +
                 " arguments");
    ASSERT_NE(FindFunction(Case.Name, static_cast<int32_t>(Case.Args.size())), nullptr);
    EXPECT_TRUE(VectorsMatch(Case.Expected, CallFunction(Case.Name, Case.Args), Case.Tolerance));
  }
}
