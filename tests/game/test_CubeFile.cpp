/*
 * Checks loading of cube set files through TCubes. Each test writes bytes to a file in the
 * fixture's scratch directory (PathOf, filetest::WriteAll). It then opens or assigns that file by
 * name and compares the loaded cubes with expected six-side records. Messages are checked through
 * Presenter.Shown, where the fixture collects what would be shown to the user. The tests cover
 * parsing rules, cutting of long side texts with one warning, the shipped data files, a missing
 * file, reloading only on a changed name, and saving that leaves the file as it was.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "game/uCubes.h"
#include "tests/files/FileTestKit.h"

namespace {

using CubeFileTest = filetest::TFileTest;

// Copies the set out through Count and Get so a whole load can be compared with a list of TCube
// values in one EXPECT_EQ.
std::vector<TCube> CubesOf(const TCubes& Cubes) {
  std::vector<TCube> All;
  for (int32_t i = 0; i < Cubes.Count(); ++i) All.push_back(Cubes.Get(i));
  return All;
}

// The cases pin the parser rules. Comma, tab and semicolon all split fields, and CR LF ends a
// line. Fewer than six fields leave the rest empty, and fields past the sixth are dropped. Blank
// and '#' lines between records are skipped, but blank or remark lines after the last record still
// add one empty cube. Quotes group a field and doubled quotes escape one, while blanks are kept. A
// first line is read as a cube, not as a header.
TEST_F(CubeFileTest, RecordsBecomeCubesInFileOrder) {
  struct Case {
    const char* Name;
    std::string Bytes;
    std::vector<TCube> Cubes;
  };
  // Value-initialised cube with six empty sides, expected where trailing blank or remark lines add
  // a cube.
  const TCube Empty{};
  const std::vector<Case> Cases = {
      {"empty file", "", {}},
      {"one record without line end", "A,B,C,D,E,F", {{"A", "B", "C", "D", "E", "F"}}},
      {"mixed separators and CR LF", "A\tB;C,D\tE;Qu\r\nG,H,I,J,K,L\r\n",
       {{"A", "B", "C", "D", "E", "Qu"}, {"G", "H", "I", "J", "K", "L"}}},
      {"short record", "A,B,C\n", {{"A", "B", "C", "", "", ""}}},
      {"long record", "1,2,3,4,5,6,7,8\n", {{"1", "2", "3", "4", "5", "6"}}},
      {"blank and remark lines between records", "A,B,C,D,E,F\n\n# remark\n\nG,H,I,J,K,L\n",
       {{"A", "B", "C", "D", "E", "F"}, {"G", "H", "I", "J", "K", "L"}}},
      {"leading remark and blank line", "# cubes\n\nA,B,C,D,E,F\n", {{"A", "B", "C", "D", "E", "F"}}},
      {"trailing blank lines give one empty cube", "A,B,C,D,E,F\n\n\n", {{"A", "B", "C", "D", "E", "F"}, Empty}},
      {"trailing remark gives one empty cube", "A,B,C,D,E,F\n# end\n", {{"A", "B", "C", "D", "E", "F"}, Empty}},
      {"quoted fields and untrimmed blanks", "\"Q,u\", B ,\"say \"\"hi\"\"\",D,E,F\n",
       {{"Q,u", " B ", "say \"hi\"", "D", "E", "F"}}},
      {"header line is a cube", "S1,S2,S3,S4,S5,S6\nA,B,C,D,E,F\n",
       {{"S1", "S2", "S3", "S4", "S5", "S6"}, {"A", "B", "C", "D", "E", "F"}}},
      {"UTF-8 with byte-order mark", "\xEF\xBB\xBF\xC3\x84,\xC3\x96,\xC3\x9C,\xC3\x9F,\xC3\x89,\xC3\x91\n",
       {{"\xC3\x84", "\xC3\x96", "\xC3\x9C", "\xC3\x9F", "\xC3\x89", "\xC3\x91"}}},
  };
  for (const Case& c : Cases) {
    // Every case overwrites the same file, so each Open reads only that case's bytes.
    const std::string Name = PathOf("case.csv");
    filetest::WriteAll(Name, c.Bytes);
    TCubes Cubes;
    Cubes.Open(Name);
    EXPECT_EQ(CubesOf(Cubes), c.Cubes) << c.Name;
    EXPECT_EQ(Cubes.Capacity(), Cubes.Count()) << c.Name;  // spare room released after the load
  }
  // No case, not even a short or long record, produces a message.
  EXPECT_TRUE(Presenter.Shown.empty());
}

// Side texts longer than any board can show are cut on loading to 64 characters (code
// points, never inside one), with one warning per load naming the file and the first record.
TEST_F(CubeFileTest, LongSideTextsAreCutWithOneWarning) {
  // A side far beyond the limit; only the first 64 'W' may remain.
  const std::string Ascii(10 * 1024 * 1024, 'W');  // one side of 10 MB
  std::string Umlauts;
  // 100 two-byte sequences, 200 bytes. A cut by bytes at 64 would keep 32 of them; a cut by code
  // points keeps 64 of them, 128 bytes.
  for (int i = 0; i < 100; ++i) Umlauts += "\xC3\x84";
  const std::string Exactly64(64, 'x');
  const std::string Name = PathOf("long.csv");
  // Record order is A, G, the two-byte line, then the Exactly64 line; the remark is not a cube.
  // Both the G line and the next line have a side over the limit, yet only one warning may appear,
  // naming the G record.
  filetest::WriteAll(Name, "A,B,C,D,E,F\n# remark\nG," + Ascii + ",I,J,K,L\n" + Umlauts + "," + Exactly64 +
                               ",O,P,Q,R\n" + Exactly64 + ",T,U,V,W,X\n");
  TCubes Cubes;
  Cubes.Open(Name);
  ASSERT_EQ(Cubes.Count(), 4);
  EXPECT_EQ(Cubes.Get(1)[1], std::string(64, 'W'));
  std::string Umlauts64;
  for (int i = 0; i < 64; ++i) Umlauts64 += "\xC3\x84";
  EXPECT_EQ(Cubes.Get(2)[0], Umlauts64) << "64 characters of two bytes each";
  EXPECT_EQ(Cubes.Get(2)[1], Exactly64) << "64 characters stay as they are";
  EXPECT_EQ(Cubes.Get(3)[0], Exactly64);
  ASSERT_EQ(Presenter.Shown.size(), 1u) << "one warning for the whole file";
  EXPECT_EQ(Presenter.Shown[0].Level, mlWarning);
  EXPECT_NE(Presenter.Shown[0].Text.find("'" + Name + "'"), std::string::npos) << Presenter.Shown[0].Text;
  EXPECT_NE(Presenter.Shown[0].Text.find("record '2'"), std::string::npos) << Presenter.Shown[0].Text;
  // A file within the limit loads without a warning; the next load of the long file warns again.
  filetest::WriteAll(PathOf("short.csv"), Exactly64 + ",B,C,D,E,F\n");
  // A different name reloads; this file is within the limit, so the message count stays at one.
  Cubes.SetFileName(PathOf("short.csv"));
  EXPECT_EQ(Presenter.Shown.size(), 1u);
  // Going back to the long file is again a change of name, so it reloads and warns once more: the
  // one-warning rule applies per load, not per object.
  Cubes.SetFileName(Name);
  EXPECT_EQ(Presenter.Shown.size(), 2u);
}

// Loads the data files under data/Cubes in the directory named by VORKLE_SOURCE_DIR and compares
// each cube's six sides run together, so "ABJMOQu" stands for five one-letter sides plus "Qu". No
// side may be empty, and neither file may produce a message.
TEST_F(CubeFileTest, DeliveredCubeFilesHoldTheirSets) {
  struct Case {
    const char* File;
    std::vector<std::string> Cubes;  // the six sides of each cube run together
  };
  const std::vector<Case> Cases = {
      {"English 1986 (easy).csv",
       {"AACIOT", "ABILTY", "ABJMOQu", "ACDEMP", "ACELRS", "ADENVZ", "AHMORS", "BIFORX", "DENOSW", "DKNOTU",
        "EEFHIY", "EGKLUY", "EGINTV", "EHINPS", "ELPSTU", "GILRUW"}},
      {"English Masters.csv",
       {"AAAFRS", "AAEEEE", "AAFIRS", "ADENNN", "AEEEEM", "AEEGMU", "AEGMNN", "AFIRSY", "BJKQuXZ",
        "CCENST", "CEIILT", "CEILPT", "CEIPST", "DDHNOT", "DHHLOR", "DHLNOR", "DHLNOR", "EIIITT",
        "EMOTTT", "ENSSSU", "FIPRSY", "GORRVW", "IPRRRY", "NOOTUW", "OOOTTU"}},
  };
  const char* Source = std::getenv("VORKLE_SOURCE_DIR");
  // Stops the test here rather than building a path from a null pointer when the variable is not
  // set.
  ASSERT_NE(Source, nullptr);
  for (const Case& c : Cases) {
    TCubes Cubes;
    Cubes.Open(std::string(Source) + "/data/Cubes/" + c.File);
    // ASSERT so the loop below never indexes past the expected list.
    ASSERT_EQ(Cubes.Count(), static_cast<int32_t>(c.Cubes.size())) << c.File;
    for (int32_t i = 0; i < Cubes.Count(); ++i) {
      std::string Joined;
      for (const std::string& Side : Cubes.Get(i)) {
        EXPECT_FALSE(Side.empty()) << c.File << " cube " << i;
        Joined += Side;
      }
      EXPECT_EQ(Joined, c.Cubes[static_cast<size_t>(i)]) << c.File;
    }
  }
  EXPECT_TRUE(Presenter.Shown.empty());
}

// Replacing a loaded four-cube set with a missing file shows exactly one prompt, with Retry and
// Ignore buttons and the missing path in its text. After it the set is empty with zero capacity,
// and OnLoaded has fired for both loads, the good one and the failed one.
TEST_F(CubeFileTest, MissingFileAsksOnceAndLeavesAnEmptySet) {
  filetest::WriteAll(PathOf("four.csv"), "A,B,C,D,E,F\nA,B,C,D,E,F\nA,B,C,D,E,F\nA,B,C,D,E,F\n");
  TCubes Cubes;
  int32_t Loads = 0;
  Cubes.OnLoaded = [&] { ++Loads; };
  Cubes.Open(PathOf("four.csv"));
  ASSERT_EQ(Cubes.Count(), 4);
  Cubes.SetFileName(PathOf("missing.csv"));
  ASSERT_EQ(Presenter.Shown.size(), 1u);
  EXPECT_EQ(Presenter.Shown[0].Buttons, (std::vector<std::string>{"&Retry", "&Ignore"}));
  EXPECT_NE(Presenter.Shown[0].Text.find(PathOf("missing.csv")), std::string::npos);
  EXPECT_EQ(Cubes.Count(), 0);
  EXPECT_EQ(Cubes.Capacity(), 0);
  EXPECT_EQ(Loads, 2);
}

// SetFileName compares names, not file contents. Passing the same string again does nothing even
// after the file grew to three records. Writing the same file another way, with Dir +
// "/./set.csv", counts as a new name and reloads.
TEST_F(CubeFileTest, OnlyADifferentNameReloads) {
  const std::string Name = PathOf("set.csv");
  filetest::WriteAll(Name, "A,B,C,D,E,F\n");
  TCubes Cubes;
  int32_t Loads = 0;
  Cubes.OnLoaded = [&] { ++Loads; };
  Cubes.SetFileName(Name);
  EXPECT_EQ(Loads, 1);
  filetest::WriteAll(Name, "A,B,C,D,E,F\nG,H,I,J,K,L\nM,N,O,P,Q,R\n");
  Cubes.SetFileName(Name);
  EXPECT_EQ(Loads, 1);
  EXPECT_EQ(Cubes.Count(), 1);
  Cubes.SetFileName(Dir.string() + "/./set.csv");  // another writing of the same file
  EXPECT_EQ(Loads, 2);
  EXPECT_EQ(Cubes.Count(), 3);
  EXPECT_EQ(Cubes.Get(2)[5], "R");
}

// RWData(true) followed by SaveCycle must keep the cube file's bytes and modification time. That
// includes the remark and the short record, which a rewrite from memory would change. The set in
// memory still holds the record padded to six sides.
TEST_F(CubeFileTest, SavingNeverWritesTheCubeFile) {
  const std::string Name = PathOf("set.csv");
  const std::string Bytes = "# my cubes\nA,B,C\n";
  filetest::WriteAll(Name, Bytes);
  TCubes Cubes;
  Cubes.Open(Name);
  const auto Time = std::filesystem::last_write_time(Name);
  Cubes.RWData(true);
  Cubes.SaveCycle();
  EXPECT_EQ(filetest::ReadAll(Name), Bytes);
  EXPECT_EQ(std::filesystem::last_write_time(Name), Time);
  EXPECT_EQ(CubesOf(Cubes), (std::vector<TCube>{{"A", "B", "C", "", "", ""}}));
}

}  // namespace
