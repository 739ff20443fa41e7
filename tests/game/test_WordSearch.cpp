/*
 * Tests for the word search over a board of cubes and for the word list it checks against. A board
 * is a list of squares, each naming a cube and one of its sides. FindBoardWords walks paths
 * through neighbouring squares and returns the listed words they spell, in capitals and sorted,
 * with letter counts, points and a total. TWordList is filled from text or a file, folding case
 * and dropping duplicates. FindWordsWithList joins the two, reads a list again only when its file,
 * time stamp or language changed, and reports problems through the fixture's presenter; on dealt
 * boards a slow word-by-word search is the reference.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "files/uFiles.h"
#include "game/uCubes.h"
#include "game/uWordList.h"
#include "game/uWordSearch.h"
#include "tests/files/FileTestKit.h"

namespace {

// A board whose square i shows Letters[i] (one cube per square, the text on side 0).
void BuildBoard(int32_t Width, int32_t Height, const std::vector<std::string>& Letters, TCubes& Cubes, TBoard& Board) {
  // ASSERT_EQ in a void helper only returns from the helper, so a wrong letter count leaves the
  // board unbuilt while the calling test carries on.
  ASSERT_EQ(Letters.size(), static_cast<size_t>(Width * Height));
  Cubes.Clear();
  // Each cube carries its text on side 0 and five empty sides, so square i below can name cube i
  // and side 0.
  for (const std::string& Text : Letters) Cubes.Add(TCube{Text, "", "", "", "", ""});
  Cubes.Trim();
  Board.BoardWidth = Width;
  Board.BoardHeight = Height;
  Board.SquareCount = Width * Height;
  Board.Board.clear();
  // TSquare is built as cube index then side, the CubeIndex and CubeSide fields the blank-square
  // test changes afterwards.
  for (int32_t i = 0; i < Board.SquareCount; ++i) Board.Board.push_back(TSquare{i, 0});
}

// Keeps the order FindBoardWords returned, so comparisons check the sort order as well as the
// contents.
std::vector<std::pair<std::string, int32_t>> WordsAndPoints(const TBoardWords& Found) {
  std::vector<std::pair<std::string, int32_t>> All;
  for (const TFoundWord& W : Found.Words) All.emplace_back(W.Word, W.Points);
  return All;
}

// C  A  T  S
// Qu I  E  R
// D  O  G  X
// B  E  N  T
const std::vector<std::string> FixedLetters = {"C", "A", "T", "S", "Qu", "I", "E", "R",
                                               "D", "O", "G", "X", "B",  "E", "N", "T"};

// Words the board holds (across, down, diagonally; "Qu" giving two letters), words it does
// not, words no cube can show, case variants and a word too short to count.
const char* const FixedList =
    "cat\nCat\nCATS\r\n  quiet \nquiets\nquit\ndog\ndoge\naide\ntier\ntiers\nbent\ngent\n"
    "tat\nsit\nstair\nqi\nsquid\nten\nit\nzoo\ndon't\n\n\n";

TEST(WordSearch, FixedBoardListsExactlyTheWordsItHoldsWithTheirPoints) {
  TCubes Cubes;
  TBoard Board;
  BuildBoard(4, 4, FixedLetters, Cubes, Board);
  TWordList List;
  // The list holds case and line-ending variants of one word, "  quiet " with blanks around it,
  // words whose letters are on the board but not along one path, such as "tat" with only one T
  // beside the single A, and "it", under the three letters a 4 x 4 board needs.
  List.LoadFromText(FixedList);
  const TBoardWords Found = FindBoardWords(Board, Cubes, List);
  // Points follow WordPoints of the letter count: nine words score 1, QUIET and TIERS (5 letters)
  // score 2 and QUIETS (6) scores 3, adding up to the Total of 16.
  const std::vector<std::pair<std::string, int32_t>> Expected = {
      {"AIDE", 1}, {"BENT", 1}, {"CAT", 1},   {"CATS", 1}, {"DOG", 1},   {"DOGE", 1},
      {"GENT", 1}, {"QUIET", 2}, {"QUIETS", 3}, {"QUIT", 1}, {"TIER", 1}, {"TIERS", 2}};
  EXPECT_EQ(WordsAndPoints(Found), Expected);
  EXPECT_EQ(Found.Total, 16);
  EXPECT_EQ(Found.MinLetters, 3);
  // Index 7 of the sorted list is QUIET, whose path Qu, I, E, T covers four squares, yet Letters
  // is 5 because the "Qu" square adds two.
  EXPECT_EQ(Found.Words[7].Letters, 5);  // QUIET: "Qu" counts as two letters
}

// Boards larger than 4 x 4 on either side need words of 4 letters; the same letters in the
// top left corner, the rest blank.
TEST(WordSearch, MinimumLengthFollowsTheBoardSize) {
  // Each case gives a board size and whether three-letter CAT and DOG count; CATS and DOGE are
  // found at every size.
  struct Case {
    int32_t Width, Height;
    bool CatCounts;
  };
  for (const Case& c : std::vector<Case>{{4, 4, true}, {5, 4, false}, {4, 5, false}, {6, 6, false}}) {
    // Squares outside the copied 4 x 4 corner keep empty strings, so their cubes are blank and add
    // no letters to any path.
    std::vector<std::string> Letters(static_cast<size_t>(c.Width * c.Height));
    for (int32_t y = 0; y < 4; ++y)
      for (int32_t x = 0; x < 4; ++x) Letters[static_cast<size_t>(x + y * c.Width)] = FixedLetters[static_cast<size_t>(x + y * 4)];
    TCubes Cubes;
    TBoard Board;
    BuildBoard(c.Width, c.Height, Letters, Cubes, Board);
    TWordList List;
    List.LoadFromText("cat\ncats\ndog\ndoge\n");
    const TBoardWords Found = FindBoardWords(Board, Cubes, List);
    std::vector<std::string> Words;
    for (const TFoundWord& W : Found.Words) Words.push_back(W.Word);
    const std::vector<std::string> Expected =
        c.CatCounts ? std::vector<std::string>{"CAT", "CATS", "DOG", "DOGE"} : std::vector<std::string>{"CATS", "DOGE"};
    EXPECT_EQ(Words, Expected) << c.Width << "x" << c.Height;
  }
}

// A blank side, a cube missing from the set and a side that does not exist are no letters: a
// word neither runs through them nor matches the "?" the board draws for them. Blanks around a
// side's letters do not count ("SOT" from " S" and "O ").
TEST(WordSearch, SquaresWithoutALetterBreakEveryPath) {
  TCubes Cubes;
  TBoard Board;
  // Row 0 is C, blank, T, " S" and row 1 is A, A, E, "O "; once blanks around a side's letters are
  // dropped, those two squares read S and O.
  BuildBoard(4, 2, {"C", " ", "T", " S", "A", "A", "E", "O "}, Cubes, Board);  // blank at (1, 0)
  // Square 5, the second A, names a cube past the set, so CAT, which needs that A to reach the T,
  // is lost.
  Board.Board[5].CubeIndex = 99;  // no such cube
  // Square 6, the E, names a side beyond those a cube has, which removes SEA and SET.
  Board.Board[6].CubeSide = 6;    // no such side
  TWordList List;
  List.LoadFromText("cts\ncat\nc?t\nca?\n?a?\nsea\nset\nsot\n");
  const TBoardWords Found = FindBoardWords(Board, Cubes, List);
  // SOT is the one listed path that avoids the blank and both broken squares: S at (3, 0), O at
  // (3, 1), then T at (2, 0) diagonally.
  EXPECT_EQ(WordsAndPoints(Found), (std::vector<std::pair<std::string, int32_t>>{{"SOT", 1}}));
}

TEST(WordSearch, LettersOfOtherScriptsAndCasesMatchTheCubes) {
  TCubes Cubes;
  TBoard Board;
  // Ä and Ř are two-byte UTF-8 letters, each alone on one cube side.
  BuildBoard(3, 2, {"B", "\xC3\x84", "R", "\xC5\x98", "E", "K"}, Cubes, Board);  // B Ä R / Ř E K
  TWordList List;
  // The small and capital spellings of the first word collapse into one entry, and the small last
  // word must fold to match the capital cube.
  List.LoadFromText("b\xC3\xA4r\nB\xC3\x84R\nb\xC3\xA4re\n\xC5\x99" "ek\n");  // bär BÄR bäre řek
  const TBoardWords Found = FindBoardWords(Board, Cubes, List);
  // BÄRE runs B, Ä, R, then diagonally down to E; ŘEK runs along the second row.
  const std::vector<std::pair<std::string, int32_t>> Expected = {{"B\xC3\x84R", 1}, {"B\xC3\x84RE", 1}, {"\xC5\x98" "EK", 1}};
  EXPECT_EQ(WordsAndPoints(Found), Expected);
}

// Every word of the list checked on its own, by trying every path of squares from scratch.
bool HoldsWord(const TBoard& Board, const std::vector<std::string>& Squares, const std::string& Word,
               std::vector<bool>& Used, int32_t Square, size_t At) {
  // Squares holds each square's folded text; an empty text is a square without a letter and ends
  // the path.
  const std::string& Letters = Squares[static_cast<size_t>(Square)];
  // The square must match the next Letters.size() bytes of Word from At, so a "QU" square consumes
  // two bytes in one step.
  if (Letters.empty() || Word.compare(At, Letters.size(), Letters) != 0) return false;
  At += Letters.size();
  // Success is checked before the square is marked, so a word ending here needs no free neighbour.
  if (At == Word.size()) return true;
  // Marking the square keeps a path from visiting it twice, and it also skips the square itself
  // when Dx and Dy are both 0.
  Used[static_cast<size_t>(Square)] = true;
  bool Found = false;
  const int32_t X = Square % Board.BoardWidth, Y = Square / Board.BoardWidth;
  for (int32_t Dy = -1; Dy <= 1 && !Found; ++Dy)
    for (int32_t Dx = -1; Dx <= 1 && !Found; ++Dx) {
      const int32_t Nx = X + Dx, Ny = Y + Dy;
      if (Nx < 0 || Ny < 0 || Nx >= Board.BoardWidth || Ny >= Board.BoardHeight) continue;
      const int32_t Next = Nx + Ny * Board.BoardWidth;
      if (!Used[static_cast<size_t>(Next)]) Found = HoldsWord(Board, Squares, Word, Used, Next, At);
    }
  // Unmarking on the way back lets other branches reuse the square; the caller relies on Used
  // being all false again before it tries the next start square.
  Used[static_cast<size_t>(Square)] = false;
  return Found;
}

TEST(WordSearch, AgreesWithAWordByWordSearchOnDealtBoards) {
  // The cube set is read from the source folder named by this environment variable; without it the
  // test fails at once.
  const char* Source = std::getenv("VORKLE_SOURCE_DIR");
  ASSERT_NE(Source, nullptr);
  TCubes Cubes;
  Cubes.Open(std::string(Source) + "/data/Cubes/English Masters.csv");
  ASSERT_GT(Cubes.Count(), 0);
  // A linear congruential generator with a fixed seed, so every run deals the same boards and
  // words; the low eight bits are dropped before reducing to Range.
  uint32_t State = 7;
  const auto Next = [&State](uint32_t Range) {
    State = State * 1103515245u + 12345u;
    return (State >> 8) % Range;
  };
  // Side 3 stays within 4 x 4 and needs three letters, while sides 5 and 8 need four, so both
  // minimum lengths are covered.
  for (int32_t Side : {3, 5, 8}) {
    TBoard Board;
    Board.BoardWidth = Board.BoardHeight = Side;
    Board.SquareCount = Side * Side;
    // Each square picks a random cube and a random side; a cube may appear on several squares.
    for (int32_t i = 0; i < Board.SquareCount; ++i)
      Board.Board.push_back(TSquare{static_cast<int32_t>(Next(static_cast<uint32_t>(Cubes.Count()))),
                                    static_cast<int32_t>(Next(CubeSideCount))});
    std::vector<std::string> Squares;
    for (const TSquare& Sq : Board.Board)
      Squares.push_back(FoldedText(Cubes.Get(Sq.CubeIndex)[static_cast<size_t>(Sq.CubeSide)]));
    // Words from the letters of the board: those of even index along random walks (which stop
    // where no unused neighbour is left), the others of random squares, most of them not on it.
    std::string Text;
    std::vector<std::string> Words;
    // 3000 words per board; repeated words collapse both in the list and in the Expected set.
    for (int32_t w = 0; w < 3000; ++w) {
      std::string Word;
      // A word takes the texts of one to seven squares, so some come out shorter than the minimum
      // length and must be left out.
      const uint32_t Parts = 1 + Next(7);
      std::vector<bool> Used(Squares.size(), false);
      auto Square = static_cast<int32_t>(Next(static_cast<uint32_t>(Squares.size())));
      for (uint32_t p = 0; p < Parts; ++p) {
        Word += Squares[static_cast<size_t>(Square)];
        Used[static_cast<size_t>(Square)] = true;
        // Odd words jump to random squares and never consult Used, so most of them lie on no path
        // and check words that must not be found.
        if (w % 2 != 0) {
          Square = static_cast<int32_t>(Next(static_cast<uint32_t>(Squares.size())));
          continue;
        }
        std::vector<int32_t> Free;
        for (int32_t Dy = -1; Dy <= 1; ++Dy)
          for (int32_t Dx = -1; Dx <= 1; ++Dx) {
            const int32_t Nx = Square % Side + Dx, Ny = Square / Side + Dy;
            if (Nx >= 0 && Ny >= 0 && Nx < Side && Ny < Side && !Used[static_cast<size_t>(Nx + Ny * Side)])
              Free.push_back(Nx + Ny * Side);
          }
        // A walk that gets boxed in stops early, leaving a shorter word that still lies on the
        // board.
        if (Free.empty()) break;
        Square = Free[Next(static_cast<uint32_t>(Free.size()))];
      }
      Words.push_back(Word);
      Text += Word + '\n';
    }
    TWordList List;
    List.LoadFromText(Text);
    const TBoardWords Found = FindBoardWords(Board, Cubes, List);
    std::set<std::string> Expected;
    for (const std::string& Word : Words) {
      // The cubes show A-Z only: a byte is a letter.
      if (Word.size() < static_cast<size_t>(MinimumWordLength(Side, Side))) continue;
      std::vector<bool> Used(Squares.size(), false);
      bool Holds = false;
      // Each square is tried as a start in turn, stopping at the first path that spells the word.
      for (int32_t s = 0; s < Board.SquareCount && !Holds; ++s) Holds = HoldsWord(Board, Squares, Word, Used, s, 0);
      if (Holds) Expected.insert(Word);
    }
    std::vector<std::string> Listed;
    for (const TFoundWord& W : Found.Words) Listed.push_back(W.Word);
    // Expected is a sorted set, so equality requires FindBoardWords to list each found word once
    // and in byte order.
    EXPECT_EQ(Listed, std::vector<std::string>(Expected.begin(), Expected.end())) << Side;
    EXPECT_GT(Expected.size(), 500u) << Side;  // the comparison covers many found words
  }
}

TEST(WordSearch, PointsAndMinimumLengthTables) {
  // Pairs of letter count and points: nothing below 3 letters, then 1, 1, 2, 3 and 5, and 11 from
  // 8 letters on, checked again at 16.
  const std::vector<std::pair<int32_t, int32_t>> Points = {{0, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 2},
                                                           {6, 3}, {7, 5}, {8, 11}, {16, 11}};
  for (const auto& [Letters, Expected] : Points) EXPECT_EQ(WordPoints(Letters), Expected) << Letters;
  struct Case {
    int32_t Width, Height, Min;
  };
  // The minimum is 3 while both sides are at most 4 and becomes 4 once either side reaches 5,
  // whatever the other side, as 5 x 1 and 1 x 5 show.
  for (const Case& c : std::vector<Case>{{1, 1, 3}, {4, 4, 3}, {2, 4, 3}, {5, 5, 4}, {5, 1, 4}, {1, 5, 4}, {64, 64, 4}})
    EXPECT_EQ(MinimumWordLength(c.Width, c.Height), c.Min) << c.Width << "x" << c.Height;
}

TEST(WordSearch, ClipboardTextHasOneWordPerLineAndTheTotal) {
  TBoardWords Found;
  // TFoundWord is built as word, letter count, points; the text shows only the word and its
  // points, separated by a tab.
  Found.Words = {{"CAT", 3, 1}, {"QUIET", 5, 2}};
  // The last line prints Found.Total under the label Total.
  Found.Total = 3;
  EXPECT_EQ(BoardWordsText(Found), "CAT\t1\nQUIET\t2\nTotal\t3\n");
  // An empty result still ends with the total line.
  EXPECT_EQ(BoardWordsText(TBoardWords{}), "Total\t0\n");
}

TEST(WordList, FoldLetterMapsSmallLettersToCapitals) {
  // Pairs of input and expected code point: small letters rise to capitals, while capitals,
  // digits, the apostrophe and the division sign stay as they are; sharp s has no capital of its
  // own, so the capital form folds down to it, and the dotless i folds to plain I.
  const std::vector<std::pair<char32_t, char32_t>> Cases = {
      {U'a', U'A'},   {U'z', U'Z'},   {U'A', U'A'},   {U'1', U'1'},   {U'\'', U'\''}, {0xE4, 0xC4} /* ä */,
      {0xC4, 0xC4},   {0xF7, 0xF7} /* ÷ */, {0xDF, 0xDF} /* ß */, {0x1E9E, 0xDF} /* ẞ */, {0xFF, 0x178} /* ÿ */,
      {0x10D, 0x10C} /* č */, {0x10C, 0x10C}, {0x11B, 0x11A} /* ě */, {0x148, 0x147} /* ň */,
      {0x147, 0x147}, {0x159, 0x158} /* ř */, {0x161, 0x160} /* š */, {0x16F, 0x16E} /* ů */,
      {0x17E, 0x17D} /* ž */, {0x17D, 0x17D}, {0x131, U'I'} /* dotless i */, {0x3C9, 0x3A9} /* ω */,
      {0x3C2, 0x3A3} /* final sigma */, {0x44F, 0x42F} /* я */, {0x451, 0x401} /* ё */};
  for (const auto& [Small, Capital] : Cases)
    EXPECT_EQ(static_cast<uint32_t>(FoldLetter(Small)), static_cast<uint32_t>(Capital)) << static_cast<uint32_t>(Small);
}

TEST(WordList, FoldedTextIsUtf8OfCapitalsWithItsLetterCount) {
  struct Case {
    std::string Text, Folded;
    size_t Letters;
  };
  // Each case gives the input, its folded UTF-8 and the letter count written through the pointer;
  // the byte length may shrink or grow, as the notes show, while the count follows characters.
  const std::vector<Case> Cases = {
      {"", "", 0},
      {"Qu", "QU", 2},
      {"b\xC3\xA4r", "B\xC3\x84R", 3},                // bär
      {"\xE1\xBA\x9E" "e", "\xC3\x9F" "E", 2},        // capital sharp s: three bytes become two
      {"\xC4\xB1" "x", "IX", 2},                      // dotless i: two bytes become one
      {"a\xFF" "z", "A\xEF\xBF\xBD" "Z", 3},           // a malformed byte: one byte becomes three
      {"\xD1\x91\xD0\xB6", "\xD0\x81\xD0\x96", 2}};  // ёж
  for (const Case& c : Cases) {
    // Starting from 99 shows that FoldedText writes the count even for the empty text.
    size_t Letters = 99;
    EXPECT_EQ(FoldedText(c.Text, &Letters), c.Folded) << c.Text;
    EXPECT_EQ(Letters, c.Letters) << c.Text;
  }
}

TEST(WordList, LinesBecomeWordsOnceEachWithoutRegardToCase) {
  TWordList List;
  // One byte over MaxWordLength, so this line is dropped while a line of exactly MaxWordLength is
  // kept.
  const std::string TooLong(MaxWordLength + 1, 'a');
  // The text mixes CRLF and LF ends, an empty and a whitespace-only line, blanks around "pear", a
  // space inside "ice cream" and a last line with no newline.
  List.LoadFromText("Apple\r\napple\n\n  \t\nAPPLE\n pear \nice cream\n" + std::string(MaxWordLength, 'b') + "\n" +
                    TooLong + "\nap");
  EXPECT_EQ(List.WordCount(), 5);  // APPLE, PEAR, ICE CREAM, the longest kept word, AP
  // Contains folds case, so any spelling of a stored word matches.
  for (const char* Word : {"apple", "APPLE", "Pear", "ice cream", "ap"}) EXPECT_TRUE(List.Contains(Word)) << Word;
  EXPECT_TRUE(List.Contains(std::string(MaxWordLength, 'B')));
  // Only whole words match: prefixes, a longer word, the empty string and the first half of "ice
  // cream" are all rejected.
  for (const char* Word : {"app", "appl", "apples", "pea", "", "ice"}) EXPECT_FALSE(List.Contains(Word)) << Word;
  EXPECT_FALSE(List.Contains(TooLong));
  // Malformed bytes take more room once read; the whole line is still one word.
  List.LoadFromText("\xFF\xFF\xFF\n\xFF");
  EXPECT_EQ(List.WordCount(), 2);
  EXPECT_TRUE(List.Contains("\xFF\xFF\xFF"));
  // The lone malformed byte is found under the three-byte form it is folded to, the same change
  // FoldedText makes.
  EXPECT_TRUE(List.Contains("\xEF\xBF\xBD"));
  List.Clear();
  EXPECT_EQ(List.WordCount(), 0);
  EXPECT_FALSE(List.Contains("apple"));
}

using WordListFile = filetest::TFileTest;

TEST_F(WordListFile, LoadsUtf8And8BitTextAndNotesItsFile) {
  struct Case {
    const char* Name;
    std::string Bytes;
  };
  // The same two words in three encodings: plain UTF-8, UTF-8 behind a byte-order mark, and 8-bit
  // text with CRLF ends, where the single vowel byte reads as the same letter as its UTF-8 pair.
  for (const Case& c : std::vector<Case>{{"UTF-8", "b\xC3\xA4r\nhund\n"},
                                         {"UTF-8 with byte-order mark", "\xEF\xBB\xBF" "b\xC3\xA4r\nhund\n"},
                                         {"8-bit", "b\xE4r\r\nhund\r\n"}}) {
    const std::string Name = PathOf("list.txt");
    filetest::WriteAll(Name, c.Bytes);
    TWordList List;
    ASSERT_TRUE(List.LoadFromFile(Name)) << c.Name;
    EXPECT_EQ(List.WordCount(), 2) << c.Name;
    EXPECT_TRUE(List.Contains("B\xC3\x84R")) << c.Name;
    // FileName and IsCurrent record the file last read; another name is not current.
    EXPECT_EQ(List.FileName(), Name);
    EXPECT_TRUE(List.IsCurrent(Name)) << c.Name;
    EXPECT_FALSE(List.IsCurrent(PathOf("other.txt")));
  }
  // None of the three loads shows a message.
  EXPECT_TRUE(Presenter.Shown.empty());
}

TEST_F(WordListFile, ARewrittenFileIsNoLongerCurrent) {
  const std::string Name = PathOf("list.txt");
  filetest::WriteAll(Name, "one\n");
  TWordList List;
  ASSERT_TRUE(List.LoadFromFile(Name));
  filetest::WriteAll(Name, "one\ntwo\n");
  // Pushing the time stamp two seconds ahead makes the rewrite visible even where the file system
  // keeps coarse times, so IsCurrent sees a changed stamp.
  std::filesystem::last_write_time(Name, std::filesystem::last_write_time(Name) + std::chrono::seconds(2));
  EXPECT_FALSE(List.IsCurrent(Name));
  ASSERT_TRUE(List.LoadFromFile(Name));
  EXPECT_TRUE(List.IsCurrent(Name));
  EXPECT_TRUE(List.Contains("two"));
}

TEST_F(WordListFile, AMissingFileIsReportedAndKeepsTheListItHad) {
  const std::string Name = PathOf("list.txt");
  filetest::WriteAll(Name, "one\n");
  TWordList List;
  ASSERT_TRUE(List.LoadFromFile(Name));
  // The failed load shows one message naming the path and leaves the earlier words and file name
  // in place.
  EXPECT_FALSE(List.LoadFromFile(PathOf("missing.txt")));
  ASSERT_EQ(Presenter.Shown.size(), 1u);
  EXPECT_NE(Presenter.Shown[0].Text.find(PathOf("missing.txt")), std::string::npos) << Presenter.Shown[0].Text;
  EXPECT_TRUE(List.Contains("one"));
  EXPECT_EQ(List.FileName(), Name);
  EXPECT_FALSE(List.IsCurrent(PathOf("missing.txt")));
}

TEST_F(WordListFile, SystemListIsTheLanguagesInstalledFile) {
  const std::string Folder = Dir.string() + "/";
  // With no list files in the folder, every language gets an empty string.
  EXPECT_EQ(SystemWordListFile("German", Folder), "");
  filetest::WriteAll(PathOf("ngerman"), "haus\n");
  filetest::WriteAll(PathOf("british-english"), "colour\n");
  struct Case {
    const char* Language;
    std::string File;
  };
  for (const Case& c : std::vector<Case>{{"German", PathOf("ngerman")},
                                         {"English", PathOf("british-english")},
                                         {"Czech", ""},
                                         {"", ""}})
    EXPECT_EQ(SystemWordListFile(c.Language, Folder), c.File) << c.Language;
  // Once both English files exist, the American one is chosen over the British.
  filetest::WriteAll(PathOf("american-english"), "color\n");
  EXPECT_EQ(SystemWordListFile("English", Folder), PathOf("american-english"));
}

TEST_F(WordListFile, ShowWordsReadsTheChosenListOnceAndSaysWhatIsWrong) {
  TCubes Cubes;
  TBoard Board;
  BuildBoard(4, 4, FixedLetters, Cubes, Board);
  TWordList List;
  TBoardWords Found;
  struct Case {
    const char* Name;
    std::string FileName;
    const char* Bytes;  // written to FileName first unless null
    bool Ok;
    std::vector<std::string> Message;  // texts of the one message shown, none for no message
  };
  const std::string Good = PathOf("good.txt");
  // The cases run in order against one List and one Found: an empty file name falls back to the
  // system list, of which Czech has none, then a missing file, a file of blanks only and finally a
  // good one.
  const std::vector<Case> Cases = {
      {"no list for the language", "", nullptr, false, {"No word list is installed for", "Czech"}},
      {"missing file", PathOf("missing.txt"), nullptr, false, {"No such file", PathOf("missing.txt")}},
      {"file without words", PathOf("empty.txt"), "\n  \n", false, {"holds no words", PathOf("empty.txt")}},
      {"good file", Good, "cat\ndog\nzebra\n", true, {}},
  };
  for (const Case& c : Cases) {
    // Messages are cleared per case, so each case sees only its own.
    Presenter.Shown.clear();
    if (c.Bytes != nullptr) filetest::WriteAll(c.FileName, c.Bytes);
    EXPECT_EQ(FindWordsWithList(List, c.FileName, "Czech", Board, Cubes, Found), c.Ok) << c.Name;
    if (c.Message.empty()) {
      EXPECT_TRUE(Presenter.Shown.empty()) << c.Name << ": " << Presenter.Shown.front().Text;
    } else {
      ASSERT_EQ(Presenter.Shown.size(), 1u) << c.Name;
      for (const std::string& Part : c.Message)
        EXPECT_NE(Presenter.Shown[0].Text.find(Part), std::string::npos) << c.Name << ": " << Presenter.Shown[0].Text;
    }
  }
  std::vector<std::string> Words;
  for (const TFoundWord& W : Found.Words) Words.push_back(W.Word);
  // Only the good file fills Found: ZEBRA is in it but not on the board, while CAT and DOG are.
  EXPECT_EQ(Words, (std::vector<std::string>{"CAT", "DOG"}));

  // An unchanged file is not read again; a rewritten one is.
  const auto Written = std::filesystem::last_write_time(Good);
  filetest::WriteAll(Good, "cats\n");
  // Restoring the old stamp makes the rewritten file look unchanged, so the next call keeps the
  // old words and still finds two.
  std::filesystem::last_write_time(Good, Written);
  ASSERT_TRUE(FindWordsWithList(List, Good, "Czech", Board, Cubes, Found));
  ASSERT_EQ(Found.Words.size(), 2u);
  // A newer stamp forces a read, and of the new contents only CATS lies on the board.
  std::filesystem::last_write_time(Good, Written + std::chrono::seconds(2));
  ASSERT_TRUE(FindWordsWithList(List, Good, "Czech", Board, Cubes, Found));
  ASSERT_EQ(Found.Words.size(), 1u);
  EXPECT_EQ(Found.Words[0].Word, "CATS");
}

TEST(WordList, ProperNamesAreACapitalFollowedBySmallLetters) {
  struct Case {
    const char* Word;
    bool Name;
  };
  // A name is a capital followed by at least one small letter and nothing else, accented capitals
  // included; a lone letter, an inner capital, an apostrophe, a digit, a small first letter or the
  // empty string all fail.
  const Case Cases[] = {{"Anita", true},       {"Dante", true},  {"\xC3\x89mile", true},  // Émile
                        {"\xC5\xA0koda", true}, {"apple", false}, {"NASA", false},
                        {"A", false},           {"McDonald", false}, {"Anita's", false},
                        {"3d", false},          {"", false},      {"\xC3\xA9mile", false}};
  for (const Case& C : Cases) EXPECT_EQ(IsProperName(C.Word), C.Name) << C.Word;
}

TEST_F(WordListFile, EnglishListsLeaveOutProperNamesOthersKeepCapitalisedWords) {
  TCubes Cubes;
  TBoard Board;
  BuildBoard(4, 4, FixedLetters, Cubes, Board);
  const std::string Name = PathOf("names.txt");
  // Cat is written both ways, Dog and Zebra only with a capital, NASA in capitals only.
  filetest::WriteAll(Name, "Cat\ncat\nDog\nZebra\nNASA\n");
  TWordList List;
  TBoardWords Found;
  struct Case {
    const char* Language;
    std::vector<std::string> Words;
  };
  // "Cat" is also written small: the word stays. "Dog" is only a name in English.
  const Case Cases[] = {{"English", {"CAT"}}, {"German", {"CAT", "DOG"}}, {"English", {"CAT"}}};
  for (const Case& C : Cases) {
    ASSERT_TRUE(FindWordsWithList(List, Name, C.Language, Board, Cubes, Found)) << C.Language;
    std::vector<std::string> Words;
    for (const TFoundWord& W : Found.Words) Words.push_back(W.Word);
    EXPECT_EQ(Words, C.Words) << C.Language;
    // ZEBRA is not on the board, so Contains shows whether the list itself kept it.
    EXPECT_EQ(List.Contains("zebra"), std::string(C.Language) != "English") << C.Language;
    // All capitals is no proper name, so NASA stays in every language.
    EXPECT_TRUE(List.Contains("nasa")) << C.Language;
  }
}

// A binary file is no word list, and a huge one is refused before it is read: each says so.
TEST_F(WordListFile, BinaryAndHugeFilesAreRefusedWithAMessage) {
  TCubes Cubes;
  TBoard Board;
  BuildBoard(4, 4, FixedLetters, Cubes, Board);
  TWordList List;
  TBoardWords Found;
  const std::string Binary = PathOf("words.bin");
  // The explicit length of 19 keeps the NUL bytes, which would end a plain C string; the word
  // lines after them still do not make it a list.
  filetest::WriteAll(Binary, std::string("\x7F" "ELF\x02\x01\x01\0\0\0\ncat\ndog\n", 19));
  EXPECT_FALSE(FindWordsWithList(List, Binary, "English", Board, Cubes, Found));
  ASSERT_EQ(Presenter.Shown.size(), 1u);
  EXPECT_NE(Presenter.Shown[0].Text.find("holds no words"), std::string::npos) << Presenter.Shown[0].Text;

  const std::string Huge = PathOf("huge.txt");
  filetest::WriteAll(Huge, "cat\n");
  // One byte over MaxWordListBytes; the file is refused for its size alone, before its contents
  // are read.
  std::filesystem::resize_file(Huge, MaxWordListBytes + 1);  // sparse: nothing is written
  Presenter.Shown.clear();
  EXPECT_FALSE(List.LoadFromFile(Huge));
  ASSERT_EQ(Presenter.Shown.size(), 1u);
  // The message states the limit and names the path.
  EXPECT_NE(Presenter.Shown[0].Text.find("larger than 64 MiB"), std::string::npos) << Presenter.Shown[0].Text;
  EXPECT_NE(Presenter.Shown[0].Text.find(Huge), std::string::npos);
}

TEST(WordList, ChosenFileGoesBeforeTheSystemList) {
  // An absolute path is taken as it is.
  EXPECT_EQ(WordListFileName("/home/me/words.txt", "English"), "/home/me/words.txt");
  // A relative path is taken from the program folder, with its backslash turned into a slash.
  EXPECT_EQ(WordListFileName("Lists\\mine.txt", "English"), ProgramFolder() + "Lists/mine.txt");
  // With no chosen file, a language without a system list gives an empty name.
  EXPECT_EQ(WordListFileName("", "Klingon"), "");
  EXPECT_EQ(WordListFileName("", "English"), SystemWordListFile("English"));
}

}  // namespace
