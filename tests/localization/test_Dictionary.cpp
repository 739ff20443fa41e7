// The dictionary: language folder, stored choice, phrase replacement rules, lazy loading,
// broken language files and counted phrases.
#include <string>
#include <vector>

#include <cstdlib>

#include "foundation/uTranslate.h"
#include "platform/uLocale.h"
#include "tests/localization/DictTestKit.h"

namespace {

using dicttest::TDictTest;

// The fixture supplies the language folder (Dir), AddLanguage, UseSettings, Open, the Presenter
// that records shown messages, Dict and StoredLanguage.
class DictionaryTest : public TDictTest {};

// Only regular files ending in .csv, in any case, count as languages, named without the extension,
// so notes.txt and the folder "folder.csv" are left out. Index -1 is English, and any other index
// outside the list gives "Unknown".
TEST_F(DictionaryTest, LanguagesAreTheCsvFilesOfTheFolderSortedByName) {
  AddLanguage("b", "");
  AddLanguage("A", "");
  filetest::WriteAll(Dir / "Languages" / "d.CSV", "");
  filetest::WriteAll(Dir / "Languages" / "notes.txt", "");
  std::filesystem::create_directories(Dir / "Languages" / "folder.csv");
  TDictionary& D = Open("English");
  EXPECT_EQ(D.AvailableLanguages, (std::vector<std::string>{"A", "b", "d"}));
  EXPECT_EQ(D.LanguageName(-1), "English");
  EXPECT_EQ(D.LanguageName(1), "b");
  EXPECT_EQ(D.LanguageName(3), "Unknown");
  EXPECT_EQ(D.LanguageName(-2), "Unknown");
}

// Without the folder even a German system ends on English (-1). Translate then returns the line
// untouched, access key included, and no message is shown.
TEST_F(DictionaryTest, MissingLanguageFolderMeansEnglishOnly) {
  std::filesystem::remove_all(Dir / "Languages");
  UseSettings("");
  TDictionary& D = Open("German");
  EXPECT_EQ(D.AvailableLanguageCount(), 0);
  EXPECT_EQ(D.LanguageIndex, -1);
  EXPECT_EQ(D.Translate("&New Game"), "&New Game");
  EXPECT_TRUE(Presenter.Shown.empty());
}

// The choice of language from the system's language and the stored setting.
struct TChoiceCase {
  const char* System;
  const char* Settings;  // content of the settings file
  int32_t Language;
  int32_t Default;
  const char* Saved;
};

// Czech is index 0 and German index 1; system and stored names match regardless of letter case.
// Plain "English" gives a default of -1, while "English (United States)" and "French" give -2. A
// stored language whose file is gone falls back to English, but the default still follows the
// system. Dict is reset after each case so the next Open builds a fresh dictionary.
TEST_F(DictionaryTest, LanguageChoiceFromSystemLanguageAndSettings) {
  const TChoiceCase Cases[] = {
      {"German", "", 1, 1, "German"},
      {"german", "", 1, 1, "German"},
      {"English", "", -1, -1, "English"},
      {"English (United States)", "", -1, -2, "English"},
      {"French", "", -1, -2, "English"},
      {"German", "[Options]\nLanguage=Czech\n", 0, 1, "Czech"},
      {"German", "[Options]\nLanguage=CZECH\n", 0, 1, "Czech"},
      {"German", "[Options]\nLanguage=Polish\n", -1, 1, "English"},  // its file is gone
      {"German", "[Options]\nLanguage=English\n", -1, 1, "English"},
  };
  AddLanguage("Czech", "");
  AddLanguage("German", "");
  for (const TChoiceCase& C : Cases) {
    SCOPED_TRACE(std::string(C.System) + " / " + C.Settings);
    UseSettings(C.Settings);
    TDictionary& D = Open(C.System);
    EXPECT_EQ(D.LanguageIndex, C.Language);
    EXPECT_EQ(D.DefaultLanguageIndex, C.Default);
    EXPECT_EQ(StoredLanguage(), C.Saved);
    Dict.reset();
  }
}

// Assigning LanguageIndex directly is enough to write that language's name into the settings, with
// no other call.
TEST_F(DictionaryTest, ChoiceIsSavedByName) {
  AddLanguage("Czech", "");
  AddLanguage("German", "");
  UseSettings("");
  TDictionary& D = Open("German");
  D.LanguageIndex = -1;
  EXPECT_EQ(StoredLanguage(), "English");
  Dict.reset();
  UseSettings("[Options]\nLanguage=English\n");
  Open("German").LanguageIndex = 0;
  EXPECT_EQ(StoredLanguage(), "Czech");
}

// The replacement rules, each line translated with the same small dictionary.
struct TTranslateCase {
  const char* Line;
  const char* Expected;
};

// A phrase matches only where it is not touching a letter, an underscore, "/" or a character
// beyond ASCII; digits and punctuation may touch it. Entries are applied longest translation
// first. "ab" becomes "cd xy" before the shorter "zz" entry runs, so that entry then rewrites the
// inserted "xy".
TEST_F(DictionaryTest, TranslateRules) {
  AddLanguage("Test",
              "# remark\n"
              "Game,Spiel\n"
              "New Game,Neues Spiel\n"
              "game over,konec hry\n"
              "time,čas\n"
              "x,ix\n"
              "ab,cd xy\n"
              "xy,zz\n"
              ",orphan\n");
  const TTranslateCase Cases[] = {
      {"Game", "Spiel"},                      // a line that is the phrase
      {"Games", "Games"},                     // followed by a letter
      {"Game1", "Spiel1"},                    // followed by a digit
      {"Game_1", "Game_1"},                   // followed by an underscore
      {"Cubes/Game", "Cubes/Game"},           // directly after "/"
      {"Cubes / Game", "Cubes / Spiel"},
      {"Games Game", "Games Spiel"},          // the search goes on behind a match that does not count
      {"éGame", "éGame"},                     // a neighbour beyond ASCII
      {"Game!", "Spiel!"},
      {"NEW GAME", "Neues Spiel"},            // letter case is ignored
      {"New Game", "Neues Spiel"},            // the longest translation first, not file order
      {"&Close Program", "Close Program"},    // access keys go even without an entry
      {"Salt && &Game", "Salt & Spiel"},
      {"x", "x"},                             // a line of one character
      {"é", "é"},
      {"x.", "ix."},
      {"Game over", "Konec hry"},             // a capital start stays a capital start
      {"game over", "konec hry"},
      {"Time", "Čas"},                        // capitals beyond ASCII
      {"ab", "cd zz"},                        // later entries search inserted text
      {"", ""},
  };
  UseSettings("");
  TDictionary& D = Open("Test");
  for (const TTranslateCase& C : Cases) EXPECT_EQ(D.Translate(C.Line), C.Expected) << C.Line;
  // TranslateText uses the dictionary Open installed; after SetDictionary(nullptr) it returns its
  // text unchanged, access key and all.
  EXPECT_EQ(TranslateText("New Game"), "Neues Spiel");
  SetDictionary(nullptr);
  EXPECT_EQ(TranslateText("&New Game"), "&New Game");
}

// "AAA" and "BBB" have the same length, so file order decides. "one two" is replaced before "two"
// can match, and AIndex[0]/AValue[0] record entry 0 with its 3-byte translation.
TEST_F(DictionaryTest, EqualTranslationLengthsKeepFileOrder) {
  AddLanguage("Test", "one two,AAA\ntwo,BBB\n");
  UseSettings("");
  TDictionary& D = Open("Test");
  EXPECT_EQ(D.Translate("one two"), "AAA");
  ASSERT_EQ(D.AIndex.size(), 2u);
  EXPECT_EQ(D.AIndex[0], 0);
  EXPECT_EQ(D.AValue[0], 3u);
}

// Loaded stays loNo because choosing English never reads a file.
TEST_F(DictionaryTest, EnglishNeedsNoFileAndChangesNothing) {
  AddLanguage("German", "Game,Spiel\n");
  UseSettings("[Options]\nLanguage=English\n");
  TDictionary& D = Open("German");
  EXPECT_EQ(D.Translate("&New Game"), "&New Game");
  EXPECT_EQ(D.Loaded, loNo);
}

// Open does not read the file; the first Translate does. Later edits to the file are ignored, and
// switching to Czech keeps the German entries already loaded, so "Game" still gives "Partie".
TEST_F(DictionaryTest, FileIsReadOnceAtTheFirstTranslation) {
  AddLanguage("Czech", "Game,Hra\n");
  AddLanguage("German", "Game,Spiel\n");
  UseSettings("");
  TDictionary& D = Open("German");
  EXPECT_EQ(D.Loaded, loNo);
  AddLanguage("German", "Game,Partie\n");  // changed before the first translation
  EXPECT_EQ(D.Translate("Game"), "Partie");
  EXPECT_EQ(D.Loaded, loYes);
  AddLanguage("German", "Game,Runde\n");
  EXPECT_EQ(D.Translate("Game"), "Partie");
  // Another choice in the same run keeps the entries already loaded.
  D.LanguageIndex = 0;
  ASSERT_EQ(D.LanguageName(0), "Czech");
  EXPECT_EQ(D.Translate("Game"), "Partie");
}

// The byte-order mark is skipped, and ";" and a tab separate fields as "," does. Quoted fields may
// hold commas, and the last line needs no line end. Lines with one field or junk bytes are dropped
// without a message.
TEST_F(DictionaryTest, BrokenLinesDoNotSpoilTheGoodOnes) {
  const char Bytes[] =
              "\xEF\xBB\xBF"
              "File,Datei\n"
              "Lonely\n"                         // one field: no translation
              "\"Open,\"Öffnen\n"                // unbalanced quote: one field
              "\x01\xFF\xFE\x00junk\x80,\xC3\n"  // binary junk
              "\n"
              "Edit;Bearbeiten\r\n"
              "\"Yes, please\",\"Ja, bitte\"\n"
              "Help\tHilfe";                     // no line end
  // sizeof minus one drops only the terminating zero; the std::string constructor with a length
  // keeps the embedded \x00 of the junk line.
  AddLanguage("German", std::string(Bytes, sizeof(Bytes) - 1));
  UseSettings("");
  TDictionary& D = Open("German");
  EXPECT_EQ(D.Translate("File"), "Datei");
  EXPECT_EQ(D.Translate("Edit"), "Bearbeiten");
  EXPECT_EQ(D.Translate("Yes, please"), "Ja, bitte");
  EXPECT_EQ(D.Translate("Help"), "Hilfe");
  EXPECT_EQ(D.Translate("Lonely"), "Lonely");  // the word does not vanish
  EXPECT_EQ(D.Translate("Open,Öffnen"), "Open,Öffnen");
  EXPECT_TRUE(Presenter.Shown.empty());
}

// The file vanishes between Open and the first translation. The load counts as done with no
// entries, access keys are still removed, and the failure is reported once, naming the file.
TEST_F(DictionaryTest, UnreadableFileIsReportedAndLeavesEnglish) {
  AddLanguage("German", "File,Datei\n");
  UseSettings("");
  TDictionary& D = Open("German");
  std::filesystem::remove(Dir / "Languages" / "German.csv");
  EXPECT_EQ(D.Translate("&File"), "File");
  ASSERT_EQ(Presenter.Shown.size(), 1u);
  EXPECT_NE(Presenter.Shown[0].Text.find("German.csv"), std::string::npos) << Presenter.Shown[0].Text;
  EXPECT_EQ(D.Loaded, loYes);
  EXPECT_EQ(D.EntryCount(), 0);
  EXPECT_EQ(D.Translate("&Edit"), "Edit");
  EXPECT_EQ(Presenter.Shown.size(), 1u);  // reported once
}

// Counted phrases: the form for each count, in a language with a form for 2 to 4 things, in
// one without, in English and without a dictionary.
TEST_F(DictionaryTest, CountedPhrasesTakeTheLanguagesForms) {
  // In Czech, 1 and -1 take the singular, 2 to 4 and -3 take the "|few" entry, and 0, 5 and 22
  // take the plural. German has no few form, so every count except ±1 takes the plural. English
  // and a missing dictionary return the phrases given.
  AddLanguage("Czech",
              "\"cube placed on\",\"kostka\"\n"
              "\"cubes placed on\",\"kostek\"\n"
              "\"cubes placed on|few\",\"kostky\"\n"
              "\"days\",\"dní\"\n");
  AddLanguage("German", "\"cube placed on\",\"Würfel auf\"\n\"cubes placed on\",\"Würfel, verteilt auf\"\n");
  UseSettings("");
  const struct {
    int64_t Count;
    const char* Czech;
    const char* German;
    const char* English;
  } Cases[] = {
      {1, "kostka", "Würfel auf", "cube placed on"},       {-1, "kostka", "Würfel auf", "cube placed on"},
      {2, "kostky", "Würfel, verteilt auf", "cubes placed on"}, {4, "kostky", "Würfel, verteilt auf", "cubes placed on"},
      {-3, "kostky", "Würfel, verteilt auf", "cubes placed on"}, {5, "kostek", "Würfel, verteilt auf", "cubes placed on"},
      {0, "kostek", "Würfel, verteilt auf", "cubes placed on"},  {22, "kostek", "Würfel, verteilt auf", "cubes placed on"},
  };
  TDictionary& D = Open("Czech");
  for (const auto& C : Cases) {
    EXPECT_EQ(TranslatePlural(C.Count, "cube placed on", "cubes placed on"), C.Czech) << C.Count;
  }
  // A missing form for 2 to 4 falls back to the plural.
  EXPECT_EQ(TranslatePlural(3, "day", "days"), "dní");
  D.LanguageIndex = -1;
  for (const auto& C : Cases) EXPECT_EQ(TranslatePlural(C.Count, "cube placed on", "cubes placed on"), C.English);
  Dict.reset();
  UseSettings("");
  Open("German");
  for (const auto& C : Cases) EXPECT_EQ(TranslatePlural(C.Count, "cube placed on", "cubes placed on"), C.German);
  SetDictionary(nullptr);
  for (const auto& C : Cases) EXPECT_EQ(TranslatePlural(C.Count, "cube placed on", "cubes placed on"), C.English);
}

// The "days|few" entry is counted by EntryCount but kept out of AIndex. Translate therefore only
// replaces "days" inside "days|few", giving "dní|few".
TEST_F(DictionaryTest, FewFormEntriesAreNotSearchedInTexts) {
  AddLanguage("Czech", "\"days\",\"dní\"\n\"days|few\",\"dny\"\n");
  UseSettings("");
  TDictionary& D = Open("Czech");
  EXPECT_EQ(D.Translate("days|few"), "dní|few");
  EXPECT_EQ(D.EntryCount(), 2);
  EXPECT_EQ(D.AIndex.size(), 1u);
}

// LC_ALL wins over LC_MESSAGES, which wins over LANG. Any en_ locale gives "English", and "C"
// comes back as is. The three variables are saved first and restored at the end so later tests see
// the original environment.
TEST(SystemLanguage, NameFollowsTheLocaleVariables) {
  const struct {
    const char* All;
    const char* Messages;
    const char* Lang;
    const char* Name;
  } Cases[] = {
      {"", "", "de_DE.UTF-8", "German"},
      {"", "cs_CZ.UTF-8", "de_DE.UTF-8", "Czech"},
      {"en_US.UTF-8", "cs_CZ.UTF-8", "de_DE.UTF-8", "English"},
      {"", "", "en_GB.UTF-8", "English"},
      {"", "", "C", "C"},
  };
  const char* Names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  std::string Saved[3];
  bool Had[3];
  for (int i = 0; i < 3; ++i) {
    const char* V = std::getenv(Names[i]);
    Had[i] = V != nullptr;
    Saved[i] = V ? V : "";
  }
  for (const auto& C : Cases) {
    const char* Values[] = {C.All, C.Messages, C.Lang};
    for (int i = 0; i < 3; ++i) {
      // An empty value in the table means the variable is removed, not set to an empty string.
      if (*Values[i])
        ::setenv(Names[i], Values[i], 1);
      else
        ::unsetenv(Names[i]);
    }
    EXPECT_EQ(SystemLanguageName(), C.Name) << C.All << "/" << C.Messages << "/" << C.Lang;
  }
  for (int i = 0; i < 3; ++i) {
    if (Had[i])
      ::setenv(Names[i], Saved[i].c_str(), 1);
    else
      ::unsetenv(Names[i]);
  }
}

// CapitalizeFirst changes the text in place and upper-cases only a leading Latin letter, including
// multi-byte ones like č or ÿ. ß, dotless ı, digits and symbols such as → stay as they are.
TEST(Capitalize, FirstLetterOfLatinScripts) {
  const std::pair<const char*, const char*> Cases[] = {
      {"abc", "Abc"}, {"čas", "Čas"}, {"übung", "Übung"}, {"ŕez", "Ŕez"}, {"ľad", "Ľad"},
      {"ž", "Ž"},     {"ÿ", "Ÿ"},     {"Abc", "Abc"},     {"1a", "1a"},   {"", ""},
      {"ß", "ß"},     {"ı", "ı"},     {"→x", "→x"},
  };
  for (const auto& [In, Out] : Cases) {
    std::string Text = In;
    CapitalizeFirst(Text);
    EXPECT_EQ(Text, Out) << In;
  }
}

}  // namespace
