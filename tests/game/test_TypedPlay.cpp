/*
 * Checks TTypedPlay, which plays a dealt board through typed or traced words. It finds a word's
 * path of neighbouring squares, reads back the word of a path, and judges each submitted word with
 * a TWordRefusal. It also keeps the found words and points and builds the results against what
 * FindBoardWords lists. Each play is first given a board, its cubes and a word list or nullptr
 * through Start, which a test may call again for another board.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/uTypedPlay.h"
#include "game/uWordSearch.h"

namespace {

// A board whose square i shows Letters[i] (one cube per square, the text on side 0).
void BuildBoard(int32_t Width, int32_t Height, const std::vector<std::string>& Letters, TCubes& Cubes, TBoard& Board) {
  // ASSERT_EQ in a void helper only returns from the helper, so a wrong letter count records the
  // failure but leaves Cubes and Board unchanged while the caller runs on.
  ASSERT_EQ(Letters.size(), static_cast<size_t>(Width * Height));
  Cubes.Clear();
  for (const std::string& Text : Letters) Cubes.Add(TCube{Text, "", "", "", "", ""});
  Cubes.Trim();
  Board.BoardWidth = Width;
  Board.BoardHeight = Height;
  Board.SquareCount = Width * Height;
  Board.Board.clear();
  // Square i holds cube i with side 0 up, so Letters[i] is what square i shows.
  for (int32_t i = 0; i < Board.SquareCount; ++i) Board.Board.push_back(TSquare{i, 0});
}

// C  A  T  S
// Qu I  E  R
// D  O  G  X
// B  E  N  T
const std::vector<std::string> FixedLetters = {"C", "A", "T", "S", "Qu", "I", "E", "R",
                                               "D", "O", "G", "X", "B",  "E", "N", "T"};
// Thirteen of these fifteen words lie on the board. The word zoo uses letters the board lacks, and
// qi would need a Q that only comes as part of the Qu side.
const char* const FixedList = "cat\ncats\nquiet\nquiets\nquit\ndog\ndoge\naide\ntier\ntiers\nbent\ngent\nqi\nzoo\nbog\n";

class TypedPlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildBoard(4, 4, FixedLetters, Cubes, Board);
    List.LoadFromText(FixedList);
    // Play is given a pointer to List; List is declared before Play, so it is destroyed after
    // Play.
    Play.Start(Board, Cubes, &List);
  }
  TCubes Cubes;
  TBoard Board;
  TWordList List;
  TTypedPlay Play;
};

struct TPathCase {
  const char* Name;
  int32_t Width, Height;
  std::vector<std::string> Letters;
  const char* Word;
  TBoardPath Expected;  // empty: no path
};

TEST(TypedPlayPath, FindsThePathOfEachWordOrNone) {
  const std::vector<TPathCase> Cases = {
      {"across", 4, 4, FixedLetters, "cat", {0, 1, 2}},
      {"a Qu side is one step, matched whole", 4, 4, FixedLetters, "quiet", {4, 5, 6, 2}},
      {"a Qu side does not give its Q alone", 4, 4, FixedLetters, "qiet", {}},
      {"a Qu side does not give its U alone", 4, 4, FixedLetters, "uit", {}},
      {"letter case does not matter", 4, 4, FixedLetters, "QuIeT", {4, 5, 6, 2}},
      {"diagonals are neighbours", 4, 4, FixedLetters, "tier", {2, 5, 6, 7}},
      {"down and diagonally back", 4, 4, FixedLetters, "dog", {8, 9, 10}},
      {"no square twice", 4, 4, FixedLetters, "cac", {}},
      {"no wrap from a row's end to the next row's start", 3, 2, {"A", "B", "C", "D", "E", "F"}, "cd", {}},
      {"no diagonal wrap from a row's end", 3, 3, {"A", "B", "C", "D", "E", "F", "G", "H", "I"}, "cg", {}},
      {"a letter on several squares, only one leading on", 3, 3, {"T", "A", "X", "X", "X", "X", "X", "T", "O"}, "to",
       {7, 8}},
      {"a path that ends nowhere is left for another", 3, 3, {"A", "B", "X", "X", "X", "X", "A", "B", "C"}, "abc",
       {6, 7, 8}},
      {"a side of several letters is one step", 2, 2, {"ING", "TH", "ER", "S"}, "thing", {1, 0}},
      {"a side of several letters is not split", 2, 2, {"ING", "TH", "ER", "S"}, "thin", {}},
      {"umlauts fold to their capitals", 2, 2, {"Ä", "ß", "E", "N"}, "äß", {0, 1}},
      {"Czech letters fold to their capitals", 2, 2, {"Č", "Ř", "E", "Ž"}, "čeř", {0, 2, 1}},
      {"blanks around a side are no letters", 2, 1, {" A ", "B"}, "ab", {0, 1}},
      {"a blank side is no step", 3, 1, {"A", "", "B"}, "ab", {}},
      {"an empty word has no path", 4, 4, FixedLetters, "", {}},
      {"a letter the board does not show", 4, 4, FixedLetters, "caz", {}},
  };
  for (const TPathCase& c : Cases) {
    TCubes Cubes;
    TBoard Board;
    BuildBoard(c.Width, c.Height, c.Letters, Cubes, Board);
    TTypedPlay Play;
    Play.Start(Board, Cubes, nullptr);
    // Finding paths needs no word list, so these plays start with nullptr.
    EXPECT_EQ(Play.FindPath(c.Word), c.Expected) << c.Name;
  }
}

TEST(TypedPlayPath, PathOfLongestWordOnAFullBoardOfOneLetterAnswersAtOnce) {
  // 64 x 64 squares of "A" and a word of 63 "A"s and a "B" that the board does not hold: the
  // search must see at once that no square finishes the word.
  TCubes Cubes;
  TBoard Board;
  BuildBoard(MaxBoardSide, MaxBoardSide, std::vector<std::string>(MaxBoardSide * MaxBoardSide, "A"), Cubes, Board);
  TTypedPlay Play;
  Play.Start(Board, Cubes, nullptr);
  EXPECT_EQ(Play.MaxLetters(), static_cast<int32_t>(MaxWordLength));
  EXPECT_TRUE(Play.FindPath(std::string(63, 'A') + "B").empty());
  // Small letters match the capitals on the squares, and PathWord reads the path back in capitals.
  const TBoardPath Long = Play.FindPath(std::string(64, 'a'));
  ASSERT_EQ(Long.size(), 64u);
  EXPECT_EQ(Play.PathWord(Long), std::string(64, 'A'));
  EXPECT_TRUE(Play.FindPath(std::string(65, 'A')).empty());  // longer than any word
}

TEST_F(TypedPlayTest, PathWordReadsOnlyPathsOfNeighboursUsedOnce) {
  // The Qu square reads as QU, so the four squares spell five letters.
  EXPECT_EQ(Play.PathWord({4, 5, 6, 2}), "QUIET");
  EXPECT_EQ(Play.PathWord({0, 2}), "");      // not neighbours
  EXPECT_EQ(Play.PathWord({0, 1, 0}), "");   // a square twice
  // Squares 3 and 4 have consecutive indexes but lie at opposite ends of two rows, so they are not
  // neighbours.
  EXPECT_EQ(Play.PathWord({3, 4}), "");      // a row's end and the next row's start
  EXPECT_EQ(Play.PathWord({15, 16}), "");    // off the board
  // An empty path takes any square, and square 0 takes its diagonal neighbour 5. A square already
  // in the path is refused, as is square 10, which is two rows and two columns from square 0.
  EXPECT_TRUE(Play.CanExtend({}, 9));
  EXPECT_TRUE(Play.CanExtend({0}, 5));
  EXPECT_FALSE(Play.CanExtend({0, 5}, 0));
  EXPECT_FALSE(Play.CanExtend({0}, 10));
}

struct TSubmitCase {
  const char* Word;
  TWordRefusal Expected;
};

TEST_F(TypedPlayTest, EachSubmittedWordCountsOrGetsItsRefusal) {
  // The word "ca" is on the board yet refused as too short, while the empty word is refused as not
  // on the board, so the board check comes before the length check. The word "tac" lies on squares
  // 2, 1 and 0 but is not listed.
  const std::vector<TSubmitCase> Cases = {
      {"cat", wrNone},           {"CAT", wrAlreadyFound}, {"zoo", wrNotOnBoard}, {"ca", wrTooShort},
      {"tac", wrNotInList},      {"quiet", wrNone},       {"bent", wrNone},      {"cac", wrNotOnBoard},
      {"", wrNotOnBoard},        {"QUIET", wrAlreadyFound},
  };
  int32_t Time = 0;
  // Time grows by 1000 for each case, so quiet, the sixth word, is found at 6000.
  for (const TSubmitCase& c : Cases) EXPECT_EQ(Play.Submit(c.Word, Time += 1000), c.Expected) << c.Word;
  ASSERT_EQ(Play.Found().size(), 3u);
  EXPECT_EQ(Play.Found()[0].Word, "CAT");
  EXPECT_EQ(Play.Found()[0].TimeFound, 1000);
  EXPECT_EQ(Play.Found()[0].Path, (TBoardPath{0, 1, 2}));
  EXPECT_EQ(Play.Found()[1].Word, "QUIET");
  EXPECT_EQ(Play.Found()[1].Points, 2);
  EXPECT_EQ(Play.Found()[1].TimeFound, 6000);
  EXPECT_EQ(Play.Points(), 1 + 2 + 1);
  Play.Finish();
  EXPECT_EQ(Play.Submit("dog", 9000), wrGameOver);
  EXPECT_EQ(Play.Found().size(), 3u);
}

TEST_F(TypedPlayTest, TracedPathsCountLikeTypedWords) {
  EXPECT_EQ(Play.SubmitPath({8, 9, 10}, 500), wrNone);          // DOG
  EXPECT_EQ(Play.Submit("dog", 600), wrAlreadyFound);
  EXPECT_EQ(Play.SubmitPath({0, 2, 3}, 700), wrNotOnBoard);     // not neighbours
  EXPECT_EQ(Play.SubmitPath({0, 1}, 800), wrTooShort);          // CA
  EXPECT_EQ(Play.SubmitPath({2, 1, 0}, 850), wrNotInList);      // TAC
  EXPECT_EQ(Play.SubmitPath({4, 5, 6, 2}, 900), wrNone);        // QUIET
  // The Qu square counts as two letters, so QUIET has 5 letters over 4 squares.
  EXPECT_EQ(Play.Found().back().Letters, 5);
  EXPECT_EQ(Play.Points(), 1 + 2);
}

TEST_F(TypedPlayTest, WithoutAWordListEveryWordOnTheBoardIsRefusedAsSuch) {
  Play.Start(Board, Cubes, nullptr);
  // Without a list, a word on the board gets wrNoWordList, while words off the board or too short
  // keep their own refusals.
  EXPECT_EQ(Play.Submit("cat", 0), wrNoWordList);
  EXPECT_EQ(Play.Submit("zoo", 0), wrNotOnBoard);
  EXPECT_EQ(Play.Submit("ca", 0), wrTooShort);
  EXPECT_TRUE(Play.Found().empty());
}

TEST_F(TypedPlayTest, ABoardLargerThanFourNeedsFourLetters) {
  std::vector<std::string> Letters(25, "X");
  Letters[0] = "C", Letters[1] = "A", Letters[2] = "T", Letters[3] = "S";
  BuildBoard(5, 5, Letters, Cubes, Board);
  Play.Start(Board, Cubes, &List);
  EXPECT_EQ(Play.Submit("cat", 0), wrTooShort);
  EXPECT_EQ(Play.Submit("cats", 0), wrNone);
}

TEST_F(TypedPlayTest, FindingEveryWordOfShowWordsScoresItsTotal) {
  const TBoardWords Words = FindBoardWords(Board, Cubes, List);
  ASSERT_FALSE(Words.Words.empty());
  int32_t Time = 0;
  // Submitting the listed words in their own order makes Found()[i] line up with Words.Words[i].
  for (const TFoundWord& Word : Words.Words) EXPECT_EQ(Play.Submit(Word.Word, ++Time), wrNone) << Word.Word;
  EXPECT_EQ(Play.Points(), Words.Total);
  for (size_t i = 0; i < Words.Words.size(); ++i) EXPECT_EQ(Play.Found()[i].Points, Words.Words[i].Points);
  const TGameResults Results = Play.Results(Words);
  EXPECT_TRUE(Results.Missed.empty());
  EXPECT_EQ(Results.ListPoints, Results.Points);
}

TEST_F(TypedPlayTest, ResultsListTheMissedWordsLongestFirstAndCopyAsText) {
  ASSERT_EQ(Play.Submit("tiers", 1000), wrNone);
  ASSERT_EQ(Play.Submit("cat", 2000), wrNone);
  const TGameResults Results = Play.Results(FindBoardWords(Board, Cubes, List));
  // The score is TIERS 2 + CAT 1 = 3, and 3 of 17 points is 17.6 %, shown as 17 %. The missed
  // words come longest first, and words of equal length come alphabetically.
  EXPECT_EQ(Results.Points, 3);
  EXPECT_EQ(Results.ListWords, 13);
  EXPECT_EQ(Results.ListPoints, 17);
  EXPECT_EQ(ResultsText(Results),
            "TIERS\t2\nCAT\t1\nTotal\t3\n\nMissed\n"
            "QUIETS\t3\nQUIET\t2\nAIDE\t1\nBENT\t1\nCATS\t1\nDOGE\t1\nGENT\t1\nQUIT\t1\nTIER\t1\nBOG\t1\nDOG\t1\n");
  EXPECT_EQ(ResultsSummary(Results), "Found 2 of 13 words, 3 of 17 points (17 %)");
  EXPECT_EQ(ScoreText(3, 2), "Score: 3 (2 words)");
  EXPECT_EQ(ScoreText(1, 1), "Score: 1 (1 word)");
}

TEST(TypedPlayResults, ANoWordBoardSummarisesWithoutDividingByZero) {
  const TGameResults Empty;
  // With no words and no points, the share is given as 0 %.
  EXPECT_EQ(ResultsSummary(Empty), "Found 0 of 0 words, 0 of 0 points (0 %)");
  EXPECT_EQ(ResultsText(Empty), "Total\t0\n\nMissed\n");
}

struct TEntryCase {
  const char* Name;
  std::string Text;
  bool Refused;
  const char* Letters;
};

TEST_F(TypedPlayTest, TheEntryTakesOnlyLettersAndRefusesWhatCannotBeAWord) {
  // Blanks, digits and punctuation are dropped silently. Line breaks, tabs, emoji, joiners,
  // right-to-left scripts and marks, malformed UTF-8 and text longer than MaxLetters refuse the
  // whole text and leave no letters.
  const std::vector<TEntryCase> Cases = {
      {"plain letters", "quiet", false, "quiet"},
      {"blanks, digits and punctuation are dropped", " c-a't 42 ", false, "cat"},
      {"German letters", "Straße äöü", false, "Straßeäöü"},
      {"Czech letters", "čřžůě", false, "čřžůě"},
      {"a line break", "cat\ndog", true, ""},
      {"a tab", "cat\tdog", true, ""},
      {"an emoji", "cat\xF0\x9F\x98\x80", true, ""},
      {"an emoji joiner", "a\u200Db", true, ""},
      {"Hebrew", "\u05E9\u05DC\u05D5\u05DD", true, ""},
      {"Arabic", "\u0633\u0644\u0627\u0645", true, ""},
      {"a right-to-left mark", "cat\u200F", true, ""},
      {"a malformed byte", "ca\xFFt", true, ""},
      {"as many letters as the board has", std::string(17, 'a'), false, "aaaaaaaaaaaaaaaaa"},
      {"more letters than the board has", std::string(18, 'a'), true, ""},
      {"100,000 pasted characters", std::string(100000, 'e'), true, ""},
  };
  // The limit is 17 because the 16 squares are joined by the extra letter of the Qu side, so 17
  // letters pass and 18 are refused.
  EXPECT_EQ(Play.MaxLetters(), 17);  // sixteen squares, one of them "Qu"
  for (const TEntryCase& c : Cases) {
    const TEntryText Entry = Play.EntryText(c.Text);
    EXPECT_EQ(Entry.Refused, c.Refused) << c.Name;
    EXPECT_EQ(Entry.Letters, c.Letters) << c.Name;
  }
}

TEST(TypedPlayEntry, LettersOfOtherScriptsCountWhenTheBoardShowsThem) {
  TCubes Cubes;
  TBoard Board;
  BuildBoard(2, 2, {"\u3042", "\u3044", "\u3046", "\u3048"}, Cubes, Board);  // Hiragana
  TTypedPlay Play;
  Play.Start(Board, Cubes, nullptr);
  EXPECT_EQ(Play.EntryText("\u3042\u3044").Letters, "\u3042\u3044");
  // Letters of another script are kept when a square shows them. The second letter here shows on
  // no square and is left out of Letters.
  EXPECT_EQ(Play.EntryText("\u3042\u304A").Letters, "\u3042");  // a letter no square shows
}

}  // namespace
