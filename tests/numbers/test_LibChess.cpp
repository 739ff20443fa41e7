/*
 * Checks the chess rating functions through ExpectCalls. Elo turns a score fraction into a rating
 * difference and ArcElo turns a difference back into a score. EloPerfo, EloC and EloDif combine
 * ratings with results. Each row is looked up by name and argument count before its result is
 * compared.
 */
#include <gtest/gtest.h>

#include "test_LibCases.h"

namespace {

TEST(LibChess, DifferenceForScore) {
  const TCallCase Cases[] = {
      {"Elo", {{0.5L}}, {0}},
      {"Elo", {{0.75L}}, {193}},
      {"Elo", {{0.25L}}, {-193}},
      {"Elo", {{0.99L}}, {677}},
      {"Elo", {{0.01L}}, {-677}},
      {"Elo", {{1}}, {765}},
      {"Elo", {{1.2L}}, {765}},
      {"Elo", {{0}}, {-765}},
      {"Elo", {{-3}}, {-765}},
      {"Elo", {{0.625L}}, {87}},    // 62.5 rounds to 62: D[38]
      {"Elo", {{0.875L}}, {336}},   // 87.5 rounds to 88: D[12]
      {"Elo", {{0.125L}}, {-336}},  // 12.5 rounds to 12
      {"Elo", {{0.499L}}, {0}},
      {"Elo", {{}}, {-765}},
      {"Elo", {}, {}},
      {"Elo", {{2000}, {0.75L}}, {2193}},
      {"Elo", {{2000}, {2200}, {0.5L}}, {2100}},
  };
  ExpectCalls(Cases);
}

// 190 maps to the same 0.75 as 193, and ±1000 stop at 1 and 0. The rows expect two arguments to
// act as their sum, 100 + 93 = 193 giving 0.75, and no arguments to act as a difference of 0.
TEST(LibChess, ScoreForDifference) {
  const TCallCase Cases[] = {
      {"ArcElo", {{0}}, {0.5L}},
      {"ArcElo", {{193}}, {0.75L}},
      {"ArcElo", {{190}}, {0.75L}},
      {"ArcElo", {{-193}}, {0.25L}},
      {"ArcElo", {{1000}}, {1}},
      {"ArcElo", {{-1000}}, {0}},
      {"ArcElo", {{100}, {93}}, {0.75L}},
      {"ArcElo", {}, {0.5L}},
  };
  ExpectCalls(Cases);
}

// A rating of 0 is skipped as unrated. Rows without a rated opponent or without enough arguments
// give an empty vector.
TEST(LibChess, PerformanceAndRatingChange) {
  const TCallCase Cases[] = {
      {"EloPerfo", {{0}, {2000}, {1}, {2200}, {0.5L}}, {2293}},
      {"EloPerfo", {{1500}, {2000}, {1}, {0}, {1}, {2200}, {0.5L}}, {2293}},  // unrated skipped
      {"EloC", {{1800}, {2001}, {0.5L}}, {2001}},
      {"EloPerfo", {{1500}, {0}, {1}}, {}},
      {"EloPerfo", {{1}, {2}}, {}},
      {"EloPerfo", {}, {}},
      {"EloC", {{20}, {2000}, {2000}, {1}}, {10}},
      {"EloDif", {{10}, {2000}, {1500}, {1}}, {1.5L}, 1e-15L},  // 1500 counts as 1700
      {"EloDif", {{10.4L}, {2000}, {2100}, {0}, {1900}, {0.5L}}, {-5}, 1e-15L},
      {"EloDif", {{10}, {2000}, {0}, {1}}, {}},
  };
  ExpectCalls(Cases);
}

}  // namespace
