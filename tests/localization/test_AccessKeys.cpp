// Access keys of translated captions: the placement rules on small groups (the menus of the
// main window in the delivered languages are checked in test_TranslateForm.cpp).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "localization/uAccessKeys.h"

namespace {

// Each case pairs a caption with the key AccessKey must report. "&&" is a literal ampersand, so "A
// && &b" skips the pair and gives B. "&&&x" reads as a literal followed by a marked x. A trailing
// "&" gives 0, and keys fold to upper case even beyond ASCII, so ú gives 0xDA.
TEST(AccessKeys, KeyIsTheCharacterAfterASingleAmpersand) {
  struct Case {
    const char* Caption;
    char32_t Key;
  };
  const Case Cases[] = {{"&File", U'F'},     {"E&xit", U'X'},   {"Copy && Paste", 0}, {"A && &b", U'B'},
                        {"no key", 0},       {"trailing&", 0},  {"&\xC3\xBA", 0xDA},  // ú folds to Ú
                        {"&&&x", U'X'}};
  for (const Case& C : Cases) EXPECT_EQ(AccessKey(C.Caption), C.Key) << C.Caption;
}

TEST(AccessKeys, PlacementKeepsMarksThenEnglishLettersThenFreeLetters) {
  struct Case {
    const char* Name;
    std::vector<TAccessCaption> Captions;
    std::vector<std::string> Placed;
  };
  // The captions pair an English caption with its translation. Placement keeps a key the language
  // file marks, then tries the English key letter in the translation, then the first free letter.
  // "Dauer" cannot have D, which "&Datei" took, so it gets a. In "no letter left", "A" has no B,
  // and its only letter is already taken by "&a" once case is folded.
  const Case Cases[] = {
      {"the language file's key is kept", {{"&File", "D&atei"}}, {"D&atei"}},
      {"the English letter where the translation has it", {{"&Options", "Optionen"}, {"&Edit", "Bearbeiten"}},
       {"&Optionen", "B&earbeiten"}},
      {"else the first free letter", {{"&File", "Datei"}, {"&Delete", "Löschen"}, {"&Default", "Dauer"}},
       {"&Datei", "&Löschen", "D&auer"}},
      {"a taken English letter moves on", {{"&Save", "Speichern"}, {"&Sounds", "Sound"}}, {"&Speichern", "S&ound"}},
      {"marked keys go first, even later in the group",
       {{"&New", "Neu"}, {"&Next", "&Nächstes"}},
       {"N&eu", "&Nächstes"}},
      {"a doubled mark of the file moves", {{"&Yes", "&Ja"}, {"&No", "&Jein"}}, {"&Ja", "Jei&n"}},
      {"captions without an English key stay as translated", {{"Close", "Schließen"}, {"&Show", "Schau"}},
       {"Schließen", "&Schau"}},
      {"letters beyond ASCII and case", {{"&Edit", "\xC3\x9Aprava"}, {"&Undo", "\xC3\xBAprava"}},
       {"&\xC3\x9Aprava", "\xC3\xBA&prava"}},
      {"no letter left: no key", {{"&A", "a"}, {"&B", "A"}}, {"&a", "A"}},
      {"a literal ampersand is no key", {{"&Copy && Paste", "Kopieren && Einf\xC3\xBCgen"}},
       {"&Kopieren && Einf\xC3\xBCgen"}},
  };
  // Besides the expected strings, every placed key must be unique within the group; captions left
  // without a key report 0 and are not counted.
  for (const Case& C : Cases) {
    const std::vector<std::string> Placed = PlaceAccessKeys(C.Captions);
    EXPECT_EQ(Placed, C.Placed) << C.Name;
    std::map<char32_t, int> Seen;
    for (const std::string& P : Placed)
      if (AccessKey(P) != 0) {
        EXPECT_EQ(++Seen[AccessKey(P)], 1) << C.Name << ": " << P;
      }
  }
}

}  // namespace
