/*
 * Checks the statistical functions through ExpectCalls and the Random function directly. Sums and
 * means work element by element over vectors of unequal length. Min and Max compare whole
 * arguments by their sums. Spread measures return an empty vector when they lack enough values.
 * Random is seeded before its draws so the set-size checks repeat on every run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "foundation/uRandom.h"
#include "test_LibCases.h"

namespace {

constexpr long double Tolerance = 1e-17L;

// Avg divides element sums by the argument count: {1, 2} and {3} sum to {4, 2}, and over 2
// arguments that is {2, 1}. AvgG and AvgH use each argument's sum, so {1, 1} counts as 2.
TEST(LibStatistics, MeansAndCounts) {
  const TCallCase Cases[] = {
      {"Avg", {{2}, {4}, {9}}, {5}},
      {"Avg", {{1, 2}, {3}}, {2, 1}},
      {"Avg", {}, {}},
      {"AvgG", {{2}, {8}}, {4}, Tolerance},
      {"AvgG", {{1}, {3}, {9}}, {3}, Tolerance},
      {"AvgG", {{2}, {2, 6}}, {4}, Tolerance},  // 2 times the sum 8
      {"AvgG", {}, {}},
      {"AvgH", {{1}, {2}, {4}}, {1.714285714285714285714286L}, Tolerance},
      {"AvgH", {{2}, {1, 1}}, {2}},
      {"AvgH", {}, {}},
      {"Count", {{1}, {2}, {3}}, {3}},
      {"Count", {}, {0}},
      {"Sum", {{1}, {2}, {3}}, {6}},
      {"Sum", {{1, 2}, {3}}, {4, 2}},
      {"Sum", {}, {}},
  };
  ExpectCalls(Cases);
}

// Each argument is judged by its sum: {1, 5} sums to 6, so Min picks {4} and Max keeps {1, 5}.
TEST(LibStatistics, ExtremesByTheArgumentsSums) {
  const TCallCase Cases[] = {
      {"Min", {{3}, {1}, {2}}, {1}},
      {"Min", {{1, 5}, {4}}, {4}},
      {"Min", {{1, 0}, {1}}, {1, 0}},  // the earliest on ties
      {"Max", {{3}, {1, 5}, {2}}, {1, 5}},
      {"Max", {{2}, {1, 1}}, {2}},
      {"Max", {}, {}},
      {"Min", {}, {}},
  };
  ExpectCalls(Cases);
}

// For {1, 2, 3, 6} the mean is 3. Absolute deviations 2, 1, 0, 3 give dx = 6/4 = 1.5, and squared
// deviations 4, 1, 0, 9 give Variance0 = 14/4 = 3.5. ex is the root of Variance0, √4 = 2, and
// VarianceCoef divides it by the mean, 2/5 = 0.4. Each works per element, so {1, 10} and {3, 20}
// give variances {1, 25}. Skew ignores order and shift and flips sign with the values.
TEST(LibStatistics, Spread) {
  const TCallCase Cases[] = {
      {"dx", {{1}, {2}, {3}, {6}}, {1.5L}},
      {"dx", {{5}}, {}},
      {"Variance0", {{1}, {2}, {3}, {6}}, {3.5L}},
      {"Variance0", {{2}, {4}, {4}, {4}, {5}, {5}, {7}, {9}}, {4}},
      {"Variance0", {{1, 10}, {3, 20}}, {1, 25}},
      {"Variance0", {{7}}, {}},
      {"ex", {{2}, {4}, {4}, {4}, {5}, {5}, {7}, {9}}, {2}},
      {"ex", {{1, 10}, {3, 20}}, {1, 5}},
      {"ex", {{1}}, {}},
      {"VarianceCoef", {{2}, {4}, {4}, {4}, {5}, {5}, {7}, {9}}, {0.4L}, Tolerance},
      {"VarianceCoef", {}, {}},
      {"Skew", {{1}, {2}, {3}}, {0}},
      {"Skew", {{1}, {1}, {4}}, {0.7071067811865475244008444L}, Tolerance},
      {"Skew", {{4}, {1}, {1}}, {0.7071067811865475244008444L}, Tolerance},
      {"Skew", {{-1}, {-1}, {-4}}, {-0.7071067811865475244008444L}, Tolerance},
      {"Skew", {{11}, {11}, {14}}, {0.7071067811865475244008444L}, Tolerance},
      {"Skew", {{3}, {3}}, {}},  // no spread
      {"Skew", {{5}}, {}},
  };
  ExpectCalls(Cases);
}

TEST(LibStatistics, RandomValues) {
  // A fixed seed makes the 300 draws the same on every run.
  RandSeed(12345);
  std::set<long double> Below3;
  std::set<long double> Fractions;
  for (int32_t i = 0; i < 300; ++i) {
    // The bound 2.6 is rounded to 3, so whole values 0, 1 and 2 can come out.
    const TVector Whole = CallFunction("Random", std::vector<TVector>{{2.6L}});
    ASSERT_EQ(Whole.Count(), 1);
    EXPECT_EQ(Whole[0], std::trunc(Whole[0]));
    EXPECT_GE(Whole[0], 0);
    EXPECT_LT(Whole[0], 3);  // 2.6 rounds to 3
    Below3.insert(Whole[0]);
    // Without arguments Random gives a fraction in [0, 1).
    const TVector Fraction = CallFunction("Random", {});
    ASSERT_EQ(Fraction.Count(), 1);
    EXPECT_GE(Fraction[0], 0);
    EXPECT_LT(Fraction[0], 1);
    Fractions.insert(Fraction[0]);
  }
  // All three whole values must appear, and at least 251 of the 300 fractions must differ.
  EXPECT_EQ(Below3.size(), 3u);
  EXPECT_GT(Fractions.size(), 250u);
  // A bound of 1 leaves 0 as the only value.
  EXPECT_EQ(CallFunction("Random", std::vector<TVector>{{1}}), TVector{0});
}

}  // namespace
