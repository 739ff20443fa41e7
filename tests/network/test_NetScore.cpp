/*
 * Checks how a networked word game is scored. Each player's typed words score their points unless
 * two or more players found the same word, in which case it scores nothing for any of them. A
 * player who left keeps the words already sent and the left flag. The second test checks the list
 * of each word with its finders, and the tab-separated text of players and words built from the
 * results.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/uWordSearch.h"
#include "network/uNetScore.h"

namespace {

// Words as typed play keeps them: upper-case, letters counted, points of their length.
std::vector<TTypedWord> Typed(const std::vector<std::string>& Words) {
  // FoldedText reports the letter count through its pointer, and that count, not the byte length,
  // sets the points, so ŽÁBA counts four letters (one point) though it is six bytes.
  std::vector<TTypedWord> Found;
  for (const std::string& Word : Words) {
    size_t Letters = 0;
    FoldedText(Word, &Letters);
    // Points follow the letter count, as the expected results show: three or four letters give 1
    // (CAT, DOGE), five give 2 (QUIET), six give 3 (QUIETS), eight give 11 (GENTLEST).
    Found.push_back(TTypedWord{Word, static_cast<int32_t>(Letters), WordPoints(static_cast<int32_t>(Letters)), 0, {}});
  }
  return Found;
}

// One table row: a label for SCOPED_TRACE, the players as handed to ScoreNetGame, and the whole
// result list expected back in the same player order.
struct TScoreCase {
  const char* What;
  std::vector<TNetPlayerWords> Players;
  std::vector<TNetPlayerResult> Expected;
};

// In the three-player case CAT is held by all and QUIETS by two, so every score drops to zero,
// Cy's included, though Cy holds only CAT.
TEST(NetScore, SharedWordsScoreNothing) {
  const std::vector<TScoreCase> Cases = {
      {"nobody found a word", {{"Ann", false, {}}, {"Bob", false, {}}}, {{"Ann", 0, false, {}, {}}, {"Bob", 0, false, {}, {}}}},
      {"a word of one player scores its points",
       {{"Ann", false, Typed({"QUIET", "CAT"})}, {"Bob", false, Typed({"DOGE"})}},
       {{"Ann", 3, false, {"QUIET", "CAT"}, {2, 1}}, {"Bob", 1, false, {"DOGE"}, {1}}}},
      {"a word of two players scores for neither",
       {{"Ann", false, Typed({"CAT", "TIERS"})}, {"Bob", false, Typed({"TIERS", "DOG"})}},
       {{"Ann", 1, false, {"CAT", "TIERS"}, {1, 0}}, {"Bob", 1, false, {"TIERS", "DOG"}, {0, 1}}}},
      {"a word of all three players, another of two",
       {{"Ann", false, Typed({"CAT", "QUIETS"})}, {"Bob", false, Typed({"CAT", "QUIETS"})}, {"Cy", false, Typed({"CAT"})}},
       {{"Ann", 0, false, {"CAT", "QUIETS"}, {0, 0}}, {"Bob", 0, false, {"CAT", "QUIETS"}, {0, 0}}, {"Cy", 0, false, {"CAT"}, {0}}}},
      {"a player who left keeps the words sent and still shares them",
       {{"Ann", false, Typed({"CAT", "BENT"})}, {"Bob", true, Typed({"CAT", "GENTLEST"})}},
       {{"Ann", 1, false, {"CAT", "BENT"}, {0, 1}}, {"Bob", 11, true, {"CAT", "GENTLEST"}, {0, 11}}}},
      {"a player who left before any word",
       {{"Ann", false, Typed({"ŽÁBA"})}, {"Bob", true, {}}},
       {{"Ann", 1, false, {"ŽÁBA"}, {1}}, {"Bob", 0, true, {}, {}}}},
  };
  for (const TScoreCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    // Results compare whole, so the left flag, the words in typed order and each word's own points
    // (0 when shared) must all match.
    EXPECT_EQ(ScoreNetGame(Case.Players), Case.Expected);
  }
}

// ZOO, found by all three, still appears last with 0 points and its finders in player order; the
// others follow points downward, ties (AIDE, CAT) in letter order.
TEST(NetScore, ListsEachWordWithItsFinders) {
  const auto Results = ScoreNetGame({{"Ann", false, Typed({"CAT", "QUIET", "ZOO"})},
                                     {"Bob", true, Typed({"ZOO", "QUIETS"})},
                                     {"Cy", false, Typed({"ZOO", "AIDE"})}});
  const std::vector<TNetWordFinders> Expected = {
      {"QUIETS", 3, {"Bob"}}, {"QUIET", 2, {"Ann"}}, {"AIDE", 1, {"Cy"}}, {"CAT", 1, {"Ann"}},
      {"ZOO", 0, {"Ann", "Bob", "Cy"}}};
  EXPECT_EQ(NetWordFinders(Results), Expected);
  // Players come first as name, tab and score, with a third "left" column only for one who left;
  // an empty line follows, then each word with its points and its comma-separated finders.
  EXPECT_EQ(NetResultsText(Results),
            "Ann\t3\nBob\t3\tleft\nCy\t1\n\nQUIETS\t3\tBob\nQUIET\t2\tAnn\nAIDE\t1\tCy\nCAT\t1\tAnn\nZOO\t0\tAnn, Bob, Cy\n");
}

}  // namespace
