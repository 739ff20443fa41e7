// Board codes: the text form and its reading, the detection of typing errors, the cube set
// identifier and the portable deal that a code's seed reproduces.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "foundation/uRandom.h"
#include "game/uBoardCode.h"
#include "game/uCubes.h"
#include "tests/files/FileTestKit.h"

namespace {

// Random codes over the whole range, the extremes first.
std::vector<TBoardCode> SampleCodes(size_t Count) {
  // The extremes come first: the smallest board with set id and seed 0, then the largest board
  // with the largest set id and seed that the random draws below can produce.
  std::vector<TBoardCode> Codes = {{1, 1, 0, 0},
                                   {64, 64, 0x7FFF, DealSeedCount - 1},
                                   {4, 4, 0x62FD, 0x3C8E6D1B2A},
                                   {10, 9, 1, 1},
                                   {64, 1, 0x4000, 0x8000000000}};
  // A fixed seed draws the same sample on every run, so a failing code can be reproduced.
  std::mt19937_64 Random(20261217);
  // Width and height come out as 1 to 64, the set id below 2^15 (at most 0x7FFF) and the seed
  // below DealSeedCount.
  while (Codes.size() < Count)
    Codes.push_back({static_cast<int32_t>(Random() % 64 + 1), static_cast<int32_t>(Random() % 64 + 1),
                     static_cast<uint32_t>(Random() % (1u << 15)), Random() % DealSeedCount});
  return Codes;
}

// Only ASCII capitals are lowered; every other byte, including each byte of a multi-byte
// character, is left as it is.
std::string Lower(std::string Text) {
  for (char& C : Text)
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
  return Text;
}

TEST(BoardCode, ThousandRandomCodesReadBackInAnyLetterCase) {
  for (const TBoardCode& Code : SampleCodes(1000)) {
    const std::string Text = BoardCodeText(Code);
    ASSERT_LE(Text.size(), MaxBoardCodeLength) << Text;
    // The parser must accept the text as written, all in lower case, and wrapped in blanks, tabs
    // and a line end.
    for (const std::string& Typed : {Text, Lower(Text), " \t" + Text + "\r\n"}) {
      const TBoardCodeParse Parse = ParseBoardCode(Typed);
      ASSERT_EQ(Parse.Error, bcNone) << Typed;
      EXPECT_EQ(Parse.Code, Code) << Typed;
    }
  }
  // The largest code must reach MaxBoardCodeLength exactly, so the limit is the real maximum and
  // not just an upper bound.
  EXPECT_EQ(BoardCodeText({64, 64, 0x7FFF, DealSeedCount - 1}).size(), MaxBoardCodeLength);
  EXPECT_LE(MaxBoardCodeLength, 24u);
}

// Every text one typing slip away from a code is refused, or (a letter case, "O" for "0",
// "I" or "L" for "1", a blank at either end) names the very same board.
TEST(BoardCode, EverySingleTypingSlipIsDetected) {
  std::string Typeable;
  for (char C = ' '; C <= '~'; ++C) Typeable += C;
  // The loops below go over single bytes, so each byte of these two characters is also tried on
  // its own as a replacement or insertion.
  for (const char* Other : {"\u00D7", "\u00E9"}) Typeable += Other;  // UTF-8 bytes as typed
  size_t Slips = 0;
  for (const TBoardCode& Code : SampleCodes(150)) {
    const std::string Text = BoardCodeText(Code);
    // A refused text passes whatever its error kind; an accepted text must read back as the very
    // code it came from.
    const auto Check = [&](const std::string& Typed, const char* Kind) {
      ++Slips;
      const TBoardCodeParse Parse = ParseBoardCode(Typed);
      if (Parse.Error == bcNone) {
        EXPECT_EQ(Parse.Code, Code) << Kind << ": " << Text << " typed as " << Typed;
      }
    };
    // For a 19-character text and 99 typeable bytes, one code gives 19 × (2 × 99 + 1) + 18 = 3799
    // slips.
    for (size_t i = 0; i < Text.size(); ++i) {
      for (char C : Typeable) {
        std::string Replaced = Text;
        Replaced[i] = C;
        Check(Replaced, "replaced");
        std::string Inserted = Text;
        Inserted.insert(i, 1, C);
        Check(Inserted, "added");
      }
      std::string Deleted = Text;
      Deleted.erase(i, 1);
      Check(Deleted, "left out");
      // Only neighbours are swapped, so the last position has no swap.
      if (i + 1 < Text.size()) {
        std::string Swapped = Text;
        std::swap(Swapped[i], Swapped[i + 1]);
        Check(Swapped, "swapped");
      }
    }
  }
  // The lower bound shows that the loops really ran over the whole sample.
  EXPECT_GT(Slips, 500000u);
}

// The board of the day depends on the date, the set and the size alone, and reads back.
TEST(BoardCode, BoardOfTheDayFollowsDateSetAndSize) {
  const TBoardCode day = BoardOfTheDay("2026-12-17", 0x1234, 4, 4);
  // The same date, set and size must give the same board again.
  EXPECT_EQ(BoardOfTheDay("2026-12-17", 0x1234, 4, 4), day);
  EXPECT_LT(day.Seed, DealSeedCount);
  const struct {
    const char* Day;
    uint32_t SetId;
    int32_t Size;
  } others[] = {{"2026-12-18", 0x1234, 4}, {"2025-12-17", 0x1234, 4}, {"2026-12-17", 0x1235, 4}, {"2026-12-17", 0x1234, 5}};
  std::set<uint64_t> seeds{day.Seed};
  for (const auto& o : others) {
    SCOPED_TRACE(o.Day);
    const TBoardCode other = BoardOfTheDay(o.Day, o.SetId, o.Size, o.Size);
    seeds.insert(other.Seed);
    EXPECT_EQ(other.SetId, o.SetId);
    EXPECT_EQ(other.Width, o.Size);
    const TBoardCodeParse back = ParseBoardCode(BoardCodeText(other));
    ASSERT_EQ(back.Error, bcNone);
    EXPECT_EQ(back.Code, other);
  }
  // Five seeds means the first call and the four others are all different.
  EXPECT_EQ(seeds.size(), 5u) << "every date, set and size deals another board";
  // A year of days: no two the same.
  std::set<uint64_t> year;
  // Days stop at 28 so that every generated date exists in every month: 12 × 28 = 336 dates.
  for (int32_t m = 1; m <= 12; ++m)
    for (int32_t d = 1; d <= 28; ++d) {
      // 16 bytes hold the ten characters of the date plus the terminator.
      char text[16];
      std::snprintf(text, sizeof text, "2027-%02d-%02d", m, d);
      year.insert(BoardOfTheDay(text, 0x1234, 4, 4).Seed);
    }
  EXPECT_EQ(year.size(), 12u * 28u);
}

TEST(BoardCode, AliasesReadAsTheirDigits) {
  const TBoardCode Code{12, 7, 0x0421, 0x0000100001};
  const std::string Text = BoardCodeText(Code);
  std::string Aliased = Text;
  // The loop starts at the first dash so the decimal width and height stay as written; the
  // lower-case 'o' also checks that case is ignored for aliases.
  for (size_t i = Text.find('-'); i < Aliased.size(); ++i) {  // the size is decimal
    if (Aliased[i] == '0') Aliased[i] = 'o';
    if (Aliased[i] == '1') Aliased[i] = 'L';
  }
  // This makes sure the code text held at least one 0 or 1, or the test would show nothing.
  ASSERT_NE(Aliased, Text);
  const TBoardCodeParse Parse = ParseBoardCode(Aliased);
  ASSERT_EQ(Parse.Error, bcNone) << Aliased;
  EXPECT_EQ(Parse.Code, Code);
}

TEST(BoardCode, ErrorsAreNamedByKindWithAClearMessage) {
  const std::string Good = BoardCodeText({4, 4, 0x62FD, 0x3C8E6D1B2A});
  // The text is pinned, which also fixes the position used by the mistyped case below.
  ASSERT_EQ(Good, "4x4-RQX-7J76T6SAB92");
  std::string Mistyped = Good;
  // Index 10 always gets a different letter (A becomes B, anything else becomes A) while the
  // format stays valid, so only the check can fail.
  Mistyped[10] = Mistyped[10] == 'A' ? 'B' : 'A';
  struct Case {
    std::string Typed;
    TBoardCodeError Error;
    std::vector<std::string> InMessage;
  };
  // The bcFormat cases drop the last character, drop the dashes, add a leading zero to the size,
  // add a trailing dash and drop the height; the message for the shortened code must also quote
  // the full code.
  const Case Cases[] = {
      {"", bcEmpty, {"Please enter a board code."}},
      {"  \t ", bcEmpty, {"Please enter a board code."}},
      {"4x4-RQX-7J76T6SAB9U", bcCharacter, {"'4x4-RQX-7J76T6SAB9U'", "character 'U'"}},
      {"4\u00D74-RQX-7J76T6SAB92", bcCharacter, {"character '\u00D7'"}},
      {"4x4-RQX-7J76T6SAB9", bcFormat, {"'4x4-RQX-7J76T6SAB9' is not a board code", "'4x4-RQX-7J76T6SAB92'"}},
      {"4x4RQX7J76T6SAB92", bcFormat, {"is not a board code"}},
      {"04x4-RQX-7J76T6SAB92", bcFormat, {"is not a board code"}},
      {"4x4-RQX-7J76T6SAB92-", bcFormat, {"is not a board code"}},
      {"4x-RQX-7J76T6SAB92", bcFormat, {"is not a board code"}},
      {"65x4-RQX-7J76T6SAB92", bcSize, {"board of '65\u00D74' squares", "1 to 64"}},
      {Mistyped, bcCheck, {"'" + Mistyped + "' is mistyped"}},
  };
  for (const Case& C : Cases) {
    const TBoardCodeParse Parse = ParseBoardCode(C.Typed);
    EXPECT_EQ(Parse.Error, C.Error) << C.Typed;
    const std::string Message = BoardCodeErrorText(Parse, C.Typed);
    // Each expected part only has to appear somewhere in the message; its order is not checked.
    for (const std::string& Part : C.InMessage) EXPECT_NE(Message.find(Part), std::string::npos) << Message;
  }
}

// The generator is SplitMix64: its published first outputs.
TEST(SeededRandom, GivesTheReferenceSequence) {
  TSeededRandom Zero(0);
  EXPECT_EQ(Zero.Next(), 0xE220A8397B1DCDAFull);
  EXPECT_EQ(Zero.Next(), 0x6E789E6AA1B965F4ull);
  EXPECT_EQ(Zero.Next(), 0x06C45D188009454Full);
  TSeededRandom Other(1234567);
  EXPECT_EQ(Other.Next(), 6457827717110365317ull);
  EXPECT_EQ(Other.Next(), 3203168211198807973ull);
  EXPECT_EQ(Other.Next(), 9817491932198370423ull);
}

TEST(SeededRandom, BelowStaysInRangeAndReachesEveryValue) {
  TSeededRandom Generator(99);
  // N of 1 can only give 0; 4096 checks a range far above the small cases.
  for (int32_t N : {1, 2, 6, 25, 4096}) {
    std::vector<int32_t> Seen(static_cast<size_t>(N));
    // 200 × N draws give about 200 hits per value; the check below allows down to half of that.
    for (int32_t i = 0; i < 200 * N; ++i) {
      const int32_t V = Generator.Below(N);
      ASSERT_GE(V, 0);
      ASSERT_LT(V, N);
      ++Seen[static_cast<size_t>(V)];
    }
    for (int32_t Count : Seen) EXPECT_GT(Count, 100) << N;  // 200 expected each
  }
  // A zero or negative bound gives 0 and is not an error.
  EXPECT_EQ(Generator.Below(0), 0);
  EXPECT_EQ(Generator.Below(-3), 0);
}

class DeliveredCubesTest : public filetest::TFileTest {
 protected:
  static std::string Delivered(const char* Name) {
    const char* Source = std::getenv("VORKLE_SOURCE_DIR");
    // With the variable unset, the path is relative to the current folder.
    return std::string(Source == nullptr ? "." : Source) + "/data/Cubes/" + Name;
  }
  static void Load(TCubes& Cubes, const std::string& FileName) {
    // ReadCubeFile hands over each cube it reads, and the cube is moved into the set.
    ReadCubeFile(FileName, [&Cubes](TCube Cube) { Cubes.Add(std::move(Cube)); });
  }
};

// The deal of a seed is fixed for good: these boards were computed by a separate
// implementation of the generator and the deal, so a change of either shows here.
TEST_F(DeliveredCubesTest, ASeedDealsTheSameBoardOnEveryBuild) {
  struct Case {
    const char* File;
    int32_t Width, Height;
    uint64_t Seed;
    const char* Code;
    const char* Text;
  };
  // The expected text has tabs between squares and a line end after each row; the last case checks
  // a board that is not square, with seed 1.
  const Case Cases[] = {
      {"English 1986 (easy).csv", 4, 4, 0x3C8E6D1B2A, "4x4-RQX-7J76T6SAB92",
       "H\tO\tA\tG\nE\tI\tS\tC\nL\tN\tA\tG\nP\tM\tO\tO\n"},
      {"English Masters.csv", 5, 5, 0x0123456789, "5x5-ANY-04HMASW9HC4",
       "W\tN\tT\tG\tD\nF\tI\tI\tD\tT\nF\tT\tF\tO\tD\nC\tA\tP\tS\tQu\nU\tE\tA\tE\tN\n"},
      {"English 1986 (easy).csv", 3, 2, 1, "3x2-RQX-00000001JG4", "B\tU\tN\nN\tS\tO\n"},
  };
  for (const Case& C : Cases) {
    TCubes Cubes;
    Load(Cubes, Delivered(C.File));
    TBoard Board;
    Board.Resize(C.Width, C.Height, Cubes);
    Board.DealBoard(Cubes, C.Seed);
    EXPECT_EQ(Board.BoardText(Cubes), C.Text) << C.Code;
    // The code is built from the set id of the cubes read and the seed the board kept, so both
    // must match the pinned code.
    EXPECT_EQ(BoardCodeText({C.Width, C.Height, Board.DealtSetId, Board.Seed}), C.Code);
  }
}

TEST_F(DeliveredCubesTest, SetIdFollowsTheCubesNotTheFile) {
  TCubes English, Masters;
  Load(English, Delivered("English 1986 (easy).csv"));
  Load(Masters, Delivered("English Masters.csv"));
  EXPECT_EQ(CubeSetIdText(English.SetId()), "RQX");
  EXPECT_EQ(CubeSetIdText(Masters.SetId()), "ANY");
  // The same cubes renamed, with CR LF, semicolons, quotes and a remark line.
  const std::string Original = filetest::ReadAll(Delivered("English 1986 (easy).csv"));
  std::string Copy = "# my copy\r\n";
  // Every line end becomes CR LF and every comma a semicolon.
  for (char C : Original) Copy += C == '\n' ? std::string("\r\n") : C == ',' ? std::string(";") : std::string(1, C);
  // Only the first "Qu" is put in quotes.
  Copy.replace(Copy.find("Qu"), 2, "\"Qu\"");
  filetest::WriteAll(PathOf("renamed.txt"), Copy);
  TCubes Renamed;
  Load(Renamed, PathOf("renamed.txt"));
  // A count of 16 shows that the remark line was not read as a cube.
  ASSERT_EQ(Renamed.Count(), 16);
  EXPECT_EQ(Renamed.SetId(), English.SetId());
  // One side changed, or two cubes in another order, is another set.
  std::string Changed = Original;
  Changed[0] = 'Z';
  filetest::WriteAll(PathOf("changed.csv"), Changed);
  // Second and Third are the offsets where the second and third lines start, so the file below has
  // its first two lines swapped.
  const size_t Second = Original.find('\n') + 1;
  const size_t Third = Original.find('\n', Second) + 1;
  filetest::WriteAll(PathOf("swapped.csv"), Original.substr(Second, Third - Second) + Original.substr(0, Second) +
                                                Original.substr(Third));
  for (const char* Name : {"changed.csv", "swapped.csv"}) {
    TCubes Other;
    Load(Other, PathOf(Name));
    EXPECT_NE(Other.SetId(), English.SetId()) << Name;
  }
}

}  // namespace
