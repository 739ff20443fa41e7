/*
 * Tests TCubes storage growth and lookup, TBoard sizing and dealing with the program-wide
 * generator seeded by RandSeed, and the text helpers SquareText and BoardText. Resize sizes a
 * board and deals it from the given set when that set is not empty. Each TSquare pairs a cube
 * index with the side facing up. FillNumbered gives every side a distinct "i.k" text, so tests can
 * tell cubes and sides apart. The dealing tests repeat over many seeds and check ranges, repeats
 * and how evenly cubes and sides are spread.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "foundation/uRandom.h"
#include "foundation/uTypes.h"
#include "game/uCubes.h"

namespace {

// Fills the set with Count cubes whose side k of cube i reads "i.k".
void FillNumbered(TCubes& Cubes, int32_t Count) {
  // The final Trim leaves capacity equal to count, as after a file load.
  for (int32_t i = 0; i < Count; ++i) {
    TCube Cube;
    for (int32_t k = 0; k < CubeSideCount; ++k) Cube[static_cast<size_t>(k)] = std::to_string(i) + "." + std::to_string(k);
    Cubes.Add(Cube);
  }
  Cubes.Trim();
}

TEST(Cubes, StorageGrowsByPowersOfTwoAndTrimsToCount) {
  struct Case {
    int32_t Added;
    int32_t CapacityBeforeTrim;
  };
  // Each pair is the number added and the capacity expected before Trim. Storage starts at 8 and
  // doubles when full, so 9 cubes grow it to 16 and 100 reach 128. Trim then cuts capacity to the
  // count, and Clear drops both to zero.
  for (const Case& c : std::vector<Case>{{1, 8}, {8, 8}, {9, 16}, {16, 16}, {17, 32}, {100, 128}}) {
    TCubes Cubes;
    for (int32_t i = 0; i < c.Added; ++i) Cubes.Add(TCube{"A", "B", "C", "D", "E", std::to_string(i)});
    EXPECT_EQ(Cubes.Count(), c.Added);
    EXPECT_EQ(Cubes.Capacity(), c.CapacityBeforeTrim) << c.Added;
    Cubes.Trim();
    EXPECT_EQ(Cubes.Capacity(), c.Added);
    // The last cube keeps its marker side after Trim, so trimming keeps the contents.
    EXPECT_EQ(Cubes.Get(c.Added - 1)[5], std::to_string(c.Added - 1));
    Cubes.Clear();
    EXPECT_EQ(Cubes.Count(), 0);
    EXPECT_EQ(Cubes.Capacity(), 0);
  }
}

TEST(Cubes, GetKeepsSideTextsWhole) {
  TCubes Cubes;
  // Sides that are empty, long or multi-byte come back unchanged from Add and Get; the
  // 64-character cut happens only on loading a file.
  const TCube Cube{"Qu", "", "long side text", "\xC3\x9F", "E", "F"};
  Cubes.Add(Cube);
  EXPECT_EQ(Cubes.Get(0), Cube);
}

TEST(Board, ResizeZeroesEverySquareAndKeepsTheInvariant) {
  const TCubes Empty;
  TBoard Board;
  // With an empty set Resize only sizes the board and deals nothing, so every square is {0, 0}.
  Board.Resize(3, 3, Empty);
  // The centre of the 3x3 board is set non-zero to show that the next Resize clears old squares
  // instead of carrying them over.
  Board.Board[4] = TSquare{7, 3};
  Board.Resize(5, 4, Empty);
  EXPECT_EQ(Board.BoardWidth, 5);
  EXPECT_EQ(Board.BoardHeight, 4);
  // SquareCount must equal Width times Height and Board.size().
  EXPECT_EQ(Board.SquareCount, 20);
  ASSERT_EQ(Board.Board.size(), 20u);
  for (const TSquare& Square : Board.Board) EXPECT_EQ(Square, (TSquare{0, 0}));
}

TEST(Board, ResizeRejectsSizesOutsideOneTo64AndChangesNothing) {
  struct Case {
    int32_t Width, Height;
  };
  TCubes Cubes;
  FillNumbered(Cubes, 16);
  // Each size throws EFramework "Invalid board size." before any field changes. 64 is the largest
  // accepted side length, so 65 fails, as do zero and negative sizes.
  for (const Case& c : std::vector<Case>{{0, 4}, {4, 0}, {65, 4}, {4, 65}, {-1, -1}, {-4, -4}}) {
    TBoard Board;
    // Seeding makes Before a real dealt board, so an unchanged board after a failed Resize also
    // shows nothing was redealt.
    RandSeed(3);
    Board.Resize(4, 4, Cubes);
    const std::vector<TSquare> Before = Board.Board;
    try {
      Board.Resize(c.Width, c.Height, Cubes);
      ADD_FAILURE() << c.Width << "x" << c.Height << " accepted";
    } catch (const EFramework& e) {
      EXPECT_STREQ(e.what(), "Invalid board size.");
    }
    EXPECT_EQ(Board.BoardWidth, 4);
    EXPECT_EQ(Board.BoardHeight, 4);
    EXPECT_EQ(Board.SquareCount, 16);
    EXPECT_EQ(Board.Board, Before);
  }
}

struct DealCase {
  const char* Name;
  int32_t CubeCount;
  int32_t Width;
  int32_t Height;
};

class DealBoardTest : public testing::TestWithParam<DealCase> {};

// For 20 seeds every square must hold a cube index in [0, CubeCount) and a side in [0, 6). With at
// least as many cubes as squares, no cube may appear twice. With fewer cubes, some must repeat,
// since the squares outnumber the cubes.
TEST_P(DealBoardTest, IndexesAndSidesFollowTheDealRules) {
  const DealCase& c = GetParam();
  TCubes Cubes;
  FillNumbered(Cubes, c.CubeCount);
  for (uint64_t Seed = 1; Seed <= 20; ++Seed) {
    RandSeed(Seed);
    TBoard Board;
    Board.Resize(c.Width, c.Height, Cubes);
    ASSERT_EQ(static_cast<int32_t>(Board.Board.size()), c.Width * c.Height);
    std::multiset<int32_t> Indexes;
    for (const TSquare& Square : Board.Board) {
      EXPECT_GE(Square.CubeIndex, 0);
      EXPECT_LT(Square.CubeIndex, c.CubeCount);
      EXPECT_GE(Square.CubeSide, 0);
      EXPECT_LT(Square.CubeSide, CubeSideCount);
      Indexes.insert(Square.CubeIndex);
    }
    const std::set<int32_t> Distinct(Indexes.begin(), Indexes.end());
    if (c.CubeCount >= c.Width * c.Height) {
      // No cube twice; with equally many every cube lies on the board once.
      EXPECT_EQ(static_cast<int32_t>(Distinct.size()), c.Width * c.Height) << "seed " << Seed;
    } else {
      // Cubes repeat: more squares than cubes forces a repeat.
      EXPECT_LT(Distinct.size(), Indexes.size()) << "seed " << Seed;
    }
  }
}

// The cases cover equal, more and fewer cubes than squares, including 1x1 and the largest 64x64
// board; the lambda names each instance by its Name.
INSTANTIATE_TEST_SUITE_P(Deals, DealBoardTest,
                         testing::Values(DealCase{"Equal16On4x4", 16, 4, 4}, DealCase{"More25On4x4", 25, 4, 4},
                                         DealCase{"Fewer16On5x5", 16, 5, 5}, DealCase{"One1On1x1", 1, 1, 1},
                                         DealCase{"Fewer1On2x2", 1, 2, 2}, DealCase{"More5000On64x64", 5000, 64, 64},
                                         DealCase{"Equal4096On64x64", 4096, 64, 64}),
                         [](const testing::TestParamInfo<DealCase>& Info) { return Info.param.Name; });

// DealBoard on an empty set returns without touching the squares, even ones holding indexes no set
// could resolve.
TEST(DealBoard, EmptySetLeavesTheBoardAsItIs) {
  const TCubes Empty;
  TBoard Board;
  Board.Resize(2, 2, Empty);
  for (const TSquare& Square : Board.Board) EXPECT_EQ(Square, (TSquare{0, 0}));
  Board.Board = {{3, 1}, {9, 5}, {0, 2}, {44, 0}};
  const std::vector<TSquare> Before = Board.Board;
  Board.DealBoard(Empty);
  EXPECT_EQ(Board.Board, Before);
}

// The same seed gives the same deal, so dealing draws only from the generator seeded by RandSeed.
// Dealing again without reseeding, or using another seed, each give a different board.
TEST(DealBoard, UsesTheProgramGeneratorAndDealsAfresh) {
  TCubes Cubes;
  FillNumbered(Cubes, 16);
  TBoard First, Again, Other;
  RandSeed(42);
  First.Resize(4, 4, Cubes);
  RandSeed(42);
  Again.Resize(4, 4, Cubes);
  EXPECT_EQ(First.Board, Again.Board);
  const std::vector<TSquare> Dealt = First.Board;
  First.DealBoard(Cubes);  // the generator has moved on: a different deal
  EXPECT_NE(First.Board, Dealt);
  RandSeed(43);
  Other.Resize(4, 4, Cubes);
  EXPECT_NE(Other.Board, Dealt);
}

TEST(DealBoard, FewerCubesDrawEachSquareUniformly) {
  // 16 cubes on 25 squares, many deals: every cube and every side turns up about equally often,
  // also on the squares after the 16th.
  TCubes Cubes;
  FillNumbered(Cubes, 16);
  TBoard Board;
  RandSeed(7);
  Board.Resize(5, 5, Cubes);
  std::vector<int32_t> IndexCount(16), SideCount(6), LateIndexCount(16);
  const int32_t Deals = 2000;
  for (int32_t d = 0; d < Deals; ++d) {
    Board.DealBoard(Cubes);
    for (size_t i = 0; i < Board.Board.size(); ++i) {
      ++IndexCount[static_cast<size_t>(Board.Board[i].CubeIndex)];
      ++SideCount[static_cast<size_t>(Board.Board[i].CubeSide)];
      if (i >= 16) ++LateIndexCount[static_cast<size_t>(Board.Board[i].CubeIndex)];
    }
  }
  // 2000 deals of 25 squares give 3125 hits per cube over 16 cubes and about 8333 per side over 6
  // sides. The 9 squares after the 16th give 1125 per cube. The tolerance is 10%, widened to 15%
  // for the smaller late sample.
  const double PerCube = Deals * 25.0 / 16, PerSide = Deals * 25.0 / 6, LatePerCube = Deals * 9.0 / 16;
  for (int32_t n : IndexCount) EXPECT_NEAR(n, PerCube, PerCube * 0.1);
  for (int32_t n : SideCount) EXPECT_NEAR(n, PerSide, PerSide * 0.1);
  for (int32_t n : LateIndexCount) EXPECT_NEAR(n, LatePerCube, LatePerCube * 0.15);
}

// SquareText returns the side's text, even when empty, if both index and side are in range. An
// index outside the set or a side outside 0..5 gives "?", including negative values and the int32
// extremes. With an empty set every square reads "?".
TEST(SquareText, ShowsTheUpSideOrAQuestionMark) {
  TCubes Cubes;
  Cubes.Add(TCube{"A", "Qu", "", "long side", "E", "F"});
  Cubes.Add(TCube{"G", "H", "I", "J", "K", "Z"});
  Cubes.Trim();
  struct Case {
    TSquare Square;
    std::string Text;
  };
  const std::vector<Case> Cases = {
      {{0, 0}, "A"},  {{0, 1}, "Qu"}, {{0, 2}, ""},  {{0, 3}, "long side"}, {{1, 5}, "Z"},
      {{2, 0}, "?"},  {{100, 3}, "?"}, {{-1, 0}, "?"}, {{0, 6}, "?"},       {{1, 7}, "?"},
      {{0, -1}, "?"}, {{INT32_MAX, INT32_MAX}, "?"}, {{INT32_MIN, 0}, "?"},
  };
  for (const Case& c : Cases)
    EXPECT_EQ(SquareText(Cubes, c.Square), c.Text) << c.Square.CubeIndex << "/" << c.Square.CubeSide;
  EXPECT_EQ(SquareText(TCubes(), TSquare{0, 0}), "?");
}

// BoardText writes the board in row-major order, Width squares per row, with a tab between squares
// and a line feed after each row, including the last. An empty side leaves an empty cell, and any
// square the set cannot resolve reads "?".
TEST(BoardText, RowsOfTabSeparatedSquaresEachEndedByALineFeed) {
  TCubes Cubes;
  Cubes.Add(TCube{"A", "B", "C", "D", "E", "F"});
  Cubes.Add(TCube{"Qu", "x y", "", "H", "I", "J"});
  Cubes.Trim();
  struct Case {
    const char* Name;
    const TCubes* Set;
    int32_t Width, Height;
    std::vector<TSquare> Squares;
    std::string Text;
  };
  const TCubes Empty;
  const std::vector<Case> Cases = {
      {"1x1", &Cubes, 1, 1, {{0, 2}}, "C\n"},
      {"1x1 empty side", &Cubes, 1, 1, {{1, 2}}, "\n"},
      {"2x2", &Cubes, 2, 2, {{0, 0}, {1, 0}, {1, 1}, {0, 5}}, "A\tQu\nx y\tF\n"},
      {"2x2 unknown cubes", &Cubes, 2, 2, {{0, 0}, {2, 0}, {1, 6}, {1, 2}}, "A\t?\n?\t\n"},
      {"2x2 empty set", &Empty, 2, 2, {{0, 0}, {0, 0}, {0, 0}, {0, 0}}, "?\t?\n?\t?\n"},
      {"3x1", &Cubes, 3, 1, {{0, 1}, {0, 2}, {0, 3}}, "B\tC\tD\n"},
      {"1x3", &Cubes, 1, 3, {{0, 1}, {0, 2}, {0, 3}}, "B\nC\nD\n"},
      {"3x2 row-major", &Cubes, 3, 2, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}}, "A\tB\tC\nD\tE\tF\n"},
  };
  for (const Case& c : Cases) {
    TBoard Board;
    // Sizing with the empty set deals nothing; the squares are then set directly, so the text
    // depends only on the case's squares and set.
    Board.Resize(c.Width, c.Height, Empty);
    Board.Board = c.Squares;
    EXPECT_EQ(Board.BoardText(*c.Set), c.Text) << c.Name;
  }
}

TEST(BoardText, FollowsAReloadedSmallerSet) {
  // A board dealt from 16 cubes shown against a set of 10: indexes 10 and above read "?".
  TCubes Sixteen;
  FillNumbered(Sixteen, 16);
  TCubes Ten;
  FillNumbered(Ten, 10);
  TBoard Board;
  RandSeed(5);
  // The deal comes from sixteen cubes but the squares are read against ten, because SquareText
  // resolves each square against the set passed at call time.
  Board.Resize(4, 4, Sixteen);
  for (const TSquare& Square : Board.Board) {
    const std::string Expected = Square.CubeIndex >= 10
                                     ? "?"
                                     : std::to_string(Square.CubeIndex) + "." + std::to_string(Square.CubeSide);
    EXPECT_EQ(SquareText(Ten, Square), Expected);
  }
}

}  // namespace
