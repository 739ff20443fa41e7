/*
 * Checks the trigonometric and hyperbolic functions, in radians, against long double reference
 * values within a relative tolerance. Whole results such as 0 and 1 are compared exactly.
 */
#include <gtest/gtest.h>

#include "test_LibCases.h"

namespace {

constexpr long double Pi = 3.14159265358979323846264338327950288L;
// Far below a double's epsilon of about 2.2e-16, so these rows need results carried in long
// double.
constexpr long double Tolerance = 1e-17L;

// Names match whatever their case ("sin"). Cos of the vector {0, 5} expects the single element
// {1}. ArcCos outside its domain expects NaN and ArcTanh(1) infinity.
TEST(LibGoniometric, FunctionsInRadians) {
  const TCallCase Cases[] = {
      {"PI", {}, {Pi}, Tolerance},
      {"Sin", {{0}}, {0}},
      {"Sin", {{0.5L}}, {0.4794255386042030002732879L}, Tolerance},
      {"sin", {{Pi / 2}}, {1}, Tolerance},
      {"Cos", {{0.5L}}, {0.8775825618903727161162816L}, Tolerance},
      {"Cos", {{0, 5}}, {1}},
      {"Tan", {{1}}, {1.557407724654902230506975L}, Tolerance},
      {"ArcSin", {{1}}, {Pi / 2}, Tolerance},
      {"ArcCos", {{1}}, {0}},
      {"ArcCos", {{2}}, {NaN}},
      {"Sinh", {{1}}, {1.175201193643801456882382L}, Tolerance},
      {"Cosh", {{1}}, {1.543080634815243778477906L}, Tolerance},
      {"Tanh", {{1}}, {0.7615941559557648881194583L}, Tolerance},
      {"ArcSinh", {{1}}, {0.8813735870195430252326093L}, Tolerance},
      {"ArcCosh", {{2}}, {1.316957896924816708625046L}, Tolerance},
      {"ArcTanh", {{0.5L}}, {0.5493061443340548456976226L}, Tolerance},
      {"ArcTanh", {{1}}, {Inf}},
  };
  ExpectCalls(Cases);
}

}  // namespace
