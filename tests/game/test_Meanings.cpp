// Meanings of English words read from WordNet database files: a small database made by the
// test (licence lines, lemmas around the one looked up, several senses, two parts of speech),
// a folder without it, and the installed database where there is one.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/uTranslate.h"
#include "game/uMeanings.h"
#include "tests/files/FileTestKit.h"

namespace {

class MeaningsTest : public filetest::TFileTest {
 protected:
  // Writes data.POS with one synset line per gloss, and index.POS whose lines name Lemmas, the
  // looked-up lemma pointing at all the synsets.
  void WritePart(const std::string& Suffix, const std::string& Lemma, const std::vector<std::string>& Glosses) {
    std::string Data = "  1 This software and database is being provided to you\n";
    std::string Offsets;
    for (size_t i = 0; i < Glosses.size(); ++i) {
      char Offset[9];
      std::snprintf(Offset, sizeof Offset, "%08zu", Data.size());
      Offsets += std::string(" ") + Offset;
      Data += std::string(Offset) + " 05 n 01 " + Lemma + " 0 000 | " + Glosses[i] + "  \n";
    }
    filetest::WriteAll(Folder() + "data." + Suffix, Data);
    const std::string Count = std::to_string(Glosses.size());
    const std::string First = Offsets.substr(1, 8);  // the neighbouring lemmas share the first synset
    filetest::WriteAll(Folder() + "index." + Suffix,
                       "  1 This software and database is being provided to you\n"
                       "  2 Princeton University under the following license.\n"
                       "aardvark n 1 0 1 0 " + First + "\nca n 1 0 1 0 " + First + "\n" + Lemma + " n " + Count +
                           " 1 @ " + Count + " 0" + Offsets + "\n" + Lemma + "_burglar n 1 0 1 0 " + First +
                           "\nzebra n 1 0 1 0 " + First + "\n");
  }
  std::string Folder() const { return PathOf("wordnet") + "/"; }
};

TEST_F(MeaningsTest, LooksUpEachPartOfSpeechInOrderAndWithoutRegardToCase) {
  std::filesystem::create_directories(PathOf("wordnet"));
  WritePart("noun", "cat", {"feline mammal usually having thick soft fur", "a whip with nine knotted cords"});
  WritePart("verb", "cat", {"beat with a cat-o'-nine-tails"});
  TWordNet Net(Folder());
  ASSERT_TRUE(Net.Installed());
  const std::vector<TMeaning> Expected = {{0, "feline mammal usually having thick soft fur"},
                                          {0, "a whip with nine knotted cords"},
                                          {1, "beat with a cat-o'-nine-tails"}};
  EXPECT_EQ(Net.Meanings("cat"), Expected);
  EXPECT_EQ(Net.Meanings("CAT"), Expected);
  EXPECT_TRUE(Net.Meanings("dog").empty());
  EXPECT_TRUE(Net.Meanings("ca t").empty());
  EXPECT_TRUE(Net.Meanings("").empty());
  // A blank joins words as the database does; the neighbours in both indexes share a synset.
  EXPECT_EQ(Net.Meanings("cat burglar"), (std::vector<TMeaning>{Expected[0], Expected[2]}));
  SetTranslator({});
  EXPECT_EQ(MeaningsText("CAT", Expected),
            "CAT\n1. (noun) feline mammal usually having thick soft fur\n2. (noun) a whip with nine knotted "
            "cords\n3. (verb) beat with a cat-o'-nine-tails");
}

TEST_F(MeaningsTest, AFolderWithoutTheDatabaseHasNoMeanings) {
  TWordNet Net(PathOf("nothing") + "/");
  EXPECT_FALSE(Net.Installed());
  EXPECT_TRUE(Net.Meanings("cat").empty());
}

TEST_F(MeaningsTest, TheInstalledDatabaseKnowsCommonWords) {
  TWordNet Net;
  if (!Net.Installed()) GTEST_SKIP() << "no WordNet database in " << WordNetFolder << " (package wordnet-base)";
  const std::vector<TMeaning> Cat = Net.Meanings("CAT");
  ASSERT_FALSE(Cat.empty());
  EXPECT_NE(Cat[0].Gloss.find("feline"), std::string::npos) << Cat[0].Gloss;
  EXPECT_TRUE(Net.Meanings("QQQQ").empty());
}

}  // namespace
