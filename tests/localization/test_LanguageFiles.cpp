// The delivered language files: every user-visible English text of the program has a
// translation in each of them (texts added to the sources later are found by the scanner),
// and every record translates as written, survives a second translation and keeps its
// placeholders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "files/uCSVFile.h"
#include "files/uFiles.h"
#include "localization/uDictionary.h"
#include "platform/uCharset.h"
#include "tests/files/FileTestKit.h"
#include "tests/localization/TextScanner.h"

namespace {

// Words of the parser's messages that the scanner does not see in a call: the names of the
// end of the input and of a token kind.
const std::vector<std::string> TokenTexts = {"end of file", "Identifier"};
// Names and markup that stay as they are in every language.
const std::set<std::string> Untranslated = {"Vorkle", "<a href=\"%1\">%1</a>"};

// Reads the source folder from the environment and gives an empty string when the variable is
// unset; SetUpTestSuite stops the suite on that empty result before anything is scanned or read.
std::string SourceDir() {
  const char* Dir = std::getenv("VORKLE_SOURCE_DIR");
  return Dir != nullptr ? Dir : "";
}

// Every language file path is built from this folder; the trailing slash lets a bare file name
// such as "German.csv" be appended directly.
std::string LanguageDir() { return SourceDir() + "/data/Languages/"; }

// Folds only the ASCII letters A to Z, so UTF-8 sequences (all bytes at or above 0x80) pass
// unchanged. Both the duplicate check and the lookup of needed texts compare through it, so "Name"
// and "name" count as the same key.
std::string Lower(std::string Text) {
  for (char& C : Text)
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
  return Text;
}

// Collects each "%" followed by one digit as a two-character token. A multiset keeps counts, so
// "%1 and %1" gives {%1, %1} and differs from "%1". "%10" yields only "%1". The loop stops one
// byte early, so a trailing "%" and an empty text add nothing.
std::multiset<std::string> Placeholders(const std::string& Text) {
  std::multiset<std::string> Result;
  for (size_t i = 0; i + 1 < Text.size(); ++i)
    if (Text[i] == '%' && Text[i + 1] >= '0' && Text[i + 1] <= '9') Result.insert(Text.substr(i, 2));
  return Result;
}

// One delivered file: its name without the extension, its accepted records in file order, and a
// description of each line that broke the record rules.
struct TLanguageFile {
  std::string Name;
  std::vector<TDictEntry> Entries;
  std::vector<std::string> Problems;  // lines that are not clean records
};

// Every delivered language file, read line by line with the record rules.
std::vector<TLanguageFile> DeliveredLanguages() {
  std::vector<TLanguageFile> Result;
  // The order of Result follows the order FilesInFolder returns;
  // DeliveredLanguagesAreGermanAndCzech compares names in that order.
  for (const std::string& File : FilesInFolder(LanguageDir(), "csv")) {
    TLanguageFile L;
    // Drops the four characters of ".csv", so "German.csv" becomes "German".
    L.Name = File.substr(0, File.size() - 4);
    std::string Bytes = filetest::ReadAll(LanguageDir() + File);
    // A leading UTF-8 byte order mark is removed before checking and splitting; otherwise the
    // first record's English key would start with those three bytes and never match.
    if (Bytes.starts_with("\xEF\xBB\xBF")) Bytes.erase(0, 3);
    // An invalid file is reported, but its lines are still split so the other checks can report
    // their own problems.
    if (!IsValidUtf8(Bytes)) L.Problems.push_back("the file is not UTF-8");
    size_t Start = 0, LineNo = 0;
    TArrayOfString Fields;
    // Lines are cut at '\n' by hand. A last line without a newline is still read, because End then
    // becomes the size of the text.
    while (Start < Bytes.size()) {
      size_t End = Bytes.find('\n', Start);
      if (End == std::string::npos) End = Bytes.size();
      std::string Line = Bytes.substr(Start, End - Start);
      // Moving past the newline can put Start one past the end, which ends the loop.
      Start = End + 1;
      ++LineNo;
      // Removing a trailing '\r' lets files with CRLF line ends parse the same as LF files.
      if (!Line.empty() && Line.back() == '\r') Line.pop_back();
      // Blank lines and lines starting with '#' are skipped but still counted, so reported line
      // numbers match the file.
      if (Line.empty() || Line[0] == '#') continue;
      SplitDelimitedLine(Line, 0, Fields);
      // A record needs exactly two non-empty fields. "Name,Bezeichnung" is accepted; "Name," or
      // "a,b,c" is reported with its 1-based line number and is not added to Entries.
      if (Fields.size() != 2 || Fields[0].empty() || Fields[1].empty())
        L.Problems.push_back("line " + std::to_string(LineNo) + " is not a record of two fields: " + Line);
      else
        L.Entries.push_back({Fields[0], Fields[1]});
    }
    Result.push_back(std::move(L));
  }
  return Result;
}

// The scan of the sources and the parsed language files are made once per suite. They are kept
// behind static pointers that every TEST_F of this fixture reads.
class LanguageFilesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_FALSE(SourceDir().empty()) << "VORKLE_SOURCE_DIR names the source folder";
    // ScanSources walks the whole source folder. Its texts, plural pairs and unresolved calls feed
    // the scanner and coverage tests below.
    Scan = new textscan::TScanResult(textscan::ScanSources(SourceDir()));
    Languages = new std::vector<TLanguageFile>(DeliveredLanguages());
  }
  static void TearDownTestSuite() {
    // Deleting a null pointer does nothing, so teardown also works when the setup stopped at its
    // assertion.
    delete Scan;
    delete Languages;
  }
  static textscan::TScanResult* Scan;
  static std::vector<TLanguageFile>* Languages;
};

textscan::TScanResult* LanguageFilesTest::Scan = nullptr;
std::vector<TLanguageFile>* LanguageFilesTest::Languages = nullptr;

TEST_F(LanguageFilesTest, ScannerFindsTheKnownTexts) {
  // A sample of each way texts are found: translated literals, menus, message texts, tables
  // named by a call, tables by name, option captions, counted phrases.
  std::set<std::string> Found;
  // Only the texts are compared here; where each one was found is ignored.
  for (const auto& T : Scan->Texts) Found.insert(T.Text);
  for (const char* Text : {"Remain time", "&New Game", "Abort Game?", "&Yes", "Confirmation", "KiB", "year",
                           "Time to Close:", "Division by zero", "Game Time", "Show Cube Id", "&Language", "Default"})
    EXPECT_TRUE(Found.count(Text)) << Text;
  // Object names of menu items, labels, windows and options must not be mistaken for user-visible
  // texts.
  for (const char* Name : {"NewGame1", "LabelMessage", "fMain", "goStartMenuIcon"}) EXPECT_FALSE(Found.count(Name)) << Name;
  const auto HasPair = [&](const std::string& One, const std::string& Many) {
    return std::any_of(Scan->Plurals.begin(), Scan->Plurals.end(),
                       [&](const textscan::TPluralPair& P) { return P.One == One && P.Many == Many; });
  };
  EXPECT_TRUE(HasPair("cube placed on", "cubes placed on"));
  EXPECT_TRUE(HasPair("week", "weeks"));
  EXPECT_TRUE(HasPair("byte", "bytes"));
  // The failure message is built only when the check fails, so front() is reached only when
  // Unresolved holds an element.
  EXPECT_TRUE(Scan->Unresolved.empty()) << "counted phrases the scanner cannot pair: " << Scan->Unresolved.front()
                                        << "\nwrite them as literals or as a table of singular-plural pairs";
}

TEST(TextScanner, FindsTextsInCallsTablesAndOptionNames) {
  // The process id in the folder name keeps concurrent runs from writing into the same folder.
  const auto Dir = std::filesystem::temp_directory_path() / ("textscan_" + std::to_string(::getpid()));
  std::filesystem::create_directories(Dir / "game");
  std::filesystem::create_directories(Dir / "tests");
  // The sample covers several cases at once. The call inside a comment and the quote inside a
  // character literal must not produce texts. The option name "poShowCubeId" must yield "Show Cube
  // Id". The object name "NewGame1" must be skipped. The "Units" table used in a loop must give
  // its words as a plural pair, while "TranslatePlural(n, One, Many)" cannot be traced.
  filetest::WriteAll(Dir / "game" / "a.cpp",
                     "// TranslateText(\"In a comment\")\n"
                     "constexpr std::array<std::string_view, 2> Units = {\"mile\", \"miles\"};\n"
                     "constexpr std::string_view LeaveCaption = \"&Leave\";\n"
                     "constexpr std::array<std::string_view, 1> PlayOptionNames = {\"poShowCubeId\"};\n"
                     "void F(int n) {\n"
                     "  char q = '\"';\n"
                     "  Menu.addAction(\"Zoom &In\");\n"
                     "  AddItem(*File1, \"NewGame1\", \"New Game\", {});\n"
                     "  ShowWarning(\"Line one\\nLine two %1\", {Name});\n"
                     "  for (const auto& U : Units) TranslatePlural(n, U, U);\n"
                     "  TranslatePlural(n, \"cube\", \"cubes\");\n"
                     "  TranslatePlural(n, One, Many);\n"
                     "}\n");
  // Default argument strings such as "TDefault" and "Declared" are not texts. Captions passed
  // through a helper that forwards them ("Lo&g" via AddSub, "Box text" via MakeBox) are. A name
  // built at run time with std::string("Label") is not.
  filetest::WriteAll(Dir / "game" / "b.h",
                     "void Run(int n, const std::string& Name = \"TDefault\");\n"
                     "std::string Say(int64_t n, const std::string& One, const std::string& Many) {\n"
                     "  ShowWarning(\"Bad %1\", {Name});\n"
                     "  return TranslatePlural(n, One, Many);\n"
                     "}\n"
                     "void SetCaption(const std::string& Value = \"Declared\");\n"
                     "QMenu* AddSub(QMenu& Parent, const char* Name, const char* Caption) {\n"
                     "  return Parent.addMenu(QString::fromStdString(TranslateText(Caption)));\n"
                     "}\n"
                     "QMenu* Log1 = AddSub(Options1, \"Log1\", \"Lo&g\");\n"
                     "QLabel* MakeBox(QWidget* P, const char* Name, const std::string& Caption) {\n"
                     "  auto* L = new QLabel(P);\n"
                     "  L->setObjectName(Name);\n"
                     "  L->setText(QString::fromStdString(Caption));\n"
                     "  return L;\n"
                     "}\n"
                     "void G(int I) { MakeBox(this, (std::string(\"Label\") + I).c_str(), \"Box text\"); }\n");
  // Sources under the tests folder are not scanned, so "Only in a test" must be missing from the
  // result.
  filetest::WriteAll(Dir / "tests" / "t.cpp", "TranslateText(\"Only in a test\");\n");
  const textscan::TScanResult R = textscan::ScanSources(Dir.string());
  std::set<std::string> Found;
  for (const auto& T : R.Texts) Found.insert(T.Text);
  EXPECT_EQ(Found, (std::set<std::string>{"mile", "miles", "&Leave", "Show Cube Id", "Zoom &In", "New Game",
                                          "Line one\nLine two %1", "cube", "cubes", "Bad %1", "Lo&g", "Box text"}));
  // Two plural pairs are found and one counted call stays unresolved.
  ASSERT_EQ(R.Plurals.size(), 2u);
  EXPECT_EQ(R.Unresolved.size(), 1u);
  // The folder is removed before the last check, because TextKeys works on a string alone and
  // needs no files.
  std::filesystem::remove_all(Dir);
  // TextKeys splits a text into lines, trims them, drops single access-key ampersands, turns "&&"
  // into "&", and skips a line holding only a placeholder. So the three lines give "Yes to All"
  // and "Salt & Pepper".
  EXPECT_EQ(textscan::TextKeys("&Yes to &All\n  %1\nSalt && Pepper "), (std::vector<std::string>{"Yes to All", "Salt & Pepper"}));
}

TEST_F(LanguageFilesTest, DeliveredLanguagesAreGermanAndCzech) {
  std::vector<std::string> Names;
  for (const auto& L : *Languages) Names.push_back(L.Name);
  // Names are compared in the order the files were listed, not sorted here.
  EXPECT_EQ(Names, (std::vector<std::string>{"Czech", "German"}));
}

TEST_F(LanguageFilesTest, EveryLineIsACleanRecordOnce) {
  for (const auto& L : *Languages) {
    SCOPED_TRACE(L.Name);
    for (const std::string& P : L.Problems) ADD_FAILURE() << P;
    std::map<std::string, int> Seen;
    // Keys are counted in lower case. A key reported at its second occurrence is reported once,
    // even if it appears three times.
    for (const auto& E : L.Entries)
      if (++Seen[Lower(E.En)] == 2) ADD_FAILURE() << "\"" << E.En << "\" has two records";
  }
}

TEST_F(LanguageFilesTest, EveryTextOfTheProgramHasATranslation) {
  // emplace keeps the first origin of a key, so a text found in many places is listed once with
  // the first place found.
  std::map<std::string, std::string> Needed;  // key -> where the text was found
  for (const auto& T : Scan->Texts)
    for (const std::string& Key : textscan::TextKeys(T.Text))
      if (!Untranslated.count(Key)) Needed.emplace(Key, T.Origin);
  // These words reach the translator without a call the scanner can see, so they are required
  // explicitly.
  for (const std::string& Text : TokenTexts) Needed.emplace(Text, "a token of the parser's messages");
  // Each language is checked against the same Needed set. For a language whose PluralForm for 3 is
  // 2, every plural pair's Many text with FewFormSuffix appended must also have a record.
  for (const auto& L : *Languages) {
    std::set<std::string> Have;
    for (const auto& E : L.Entries) Have.insert(Lower(E.En));
    std::string Missing;
    for (const auto& [Key, Origin] : Needed)
      if (!Have.count(Lower(Key))) Missing += "  \"" + Key + "\"  (" + Origin + ")\n";
    // Languages with a form for 2 to 4 things need it for every counted phrase.
    if (PluralForm(L.Name, 3) == 2)
      for (const auto& P : Scan->Plurals)
        if (!Have.count(Lower(P.Many + std::string(FewFormSuffix))))
          Missing += "  \"" + P.Many + std::string(FewFormSuffix) + "\"  (" + P.Origin + ", the form for 2 to 4)\n";
    // Each language fails at most once, listing every missing key together with where it was
    // found.
    EXPECT_TRUE(Missing.empty()) << "data/Languages/" << L.Name << ".csv has no translation of:\n" << Missing;
  }
}

// Messages with values are one text each, so a translation puts the values where its language
// needs them: the whole message translates, values and lines in place.
TEST_F(LanguageFilesTest, MessagesWithValuesTranslateAsOneText) {
  struct TCase {
    std::string English, German, Czech;
  };
  // Each case keeps every placeholder but moves it where the language puts it; for example, the
  // Czech reading message starts with "%3".
  const TCase Cases[] = {
      {"%1\nhas been modified %2 outside of the application\nReload it?",
       "%1\nwurde am %2 außerhalb der Anwendung geändert\nNeu laden?", "%1\nbyl %2 změněn mimo aplikaci\nNačíst znovu?"},
      {"Reading only %1/%2 from %3", "Nur %1/%2 aus %3 gelesen", "Z %3 načteno jen %1/%2"},
      {"Writing only %1/%2 to %3", "Nur %1/%2 in %3 geschrieben", "Do %3 zapsáno jen %1/%2"},
      {"New version %1 is available. Your version is %2. Do you want to download it?",
       "Die neue Version %1 ist verfügbar. Ihre Version ist %2. Möchten Sie sie herunterladen?",
       "Je k dispozici nová verze %1. Vaše verze je %2. Chcete ji stáhnout?"},
      {"You are using newer version %1 that version %2 on the web!", "Ihre Version %1 ist neuer als die Version %2 im Web!",
       "Vaše verze %1 je novější než verze %2 na webu!"},
      {"Value %1 out of range %2..%3", "Wert %1 außerhalb des Bereichs %2..%3", "Hodnota %1 je mimo rozsah %2..%3"},
  };
  // The dictionary reads the same delivered folder as DeliveredLanguages. Only languages it lists
  // are visited.
  TDictionary D(LanguageDir(), "English");
  for (int32_t Index = 0; Index < D.AvailableLanguageCount(); ++Index) {
    const std::string Language = D.LanguageName(Index);
    if (Language != "German" && Language != "Czech") continue;
    D.LanguageIndex = Index;
    // Resetting Loaded makes the next Translate read the file of the newly chosen index instead of
    // keeping the previous language's records.
    D.Loaded = loNo;
    for (const TCase& C : Cases)
      EXPECT_EQ(D.Translate(C.English), Language == "German" ? C.German : C.Czech) << Language << ": " << C.English;
  }
}

// Each record translates to its own translation through the whole dictionary (no shorter
// phrase breaks it up first), translating that again changes nothing (windows whose texts are
// already translated may be translated once more), and placeholders are kept.
TEST_F(LanguageFilesTest, RecordsTranslateAsWrittenAndStable) {
  TDictionary D(LanguageDir(), "English");
  for (int32_t Index = 0; Index < D.AvailableLanguageCount(); ++Index) {
    SCOPED_TRACE(D.LanguageName(Index));
    D.LanguageIndex = Index;
    D.Loaded = loNo;  // read this language's file at the next translation
    // Translating an empty text triggers the load, so Entries holds this language's records before
    // they are copied.
    D.Translate("");
    const std::vector<TDictEntry> Entries = D.Entries;
    std::string Problems;
    for (const TDictEntry& E : Entries) {
      // Entries for the form used for 2 to 4 things are skipped, since they are not looked up as
      // written texts.
      if (E.En.find(FewFormSuffix) != std::string::npos) continue;
      std::string Expected = E.Other;
      // Translate capitalizes the result when the English key does not start with a lowercase
      // ASCII letter. So the expectation is capitalized unless the translation's first byte
      // already equals the key's, as when both start with "%1".
      if (!(E.En[0] >= 'a' && E.En[0] <= 'z') && Expected.compare(0, 1, E.En, 0, 1) != 0) CapitalizeFirst(Expected);
      const std::string Got = D.Translate(E.En);
      if (Got != Expected) Problems += "  \"" + E.En + "\" gives \"" + Got + "\", not \"" + Expected + "\"\n";
      // A text that is already translated must come back unchanged, or a window translated twice
      // would change again.
      if (D.Translate(Expected) != Expected)
        Problems += "  \"" + Expected + "\" changes again to \"" + D.Translate(Expected) + "\"\n";
      // Placeholders are compared as multisets, so reordering is allowed but a dropped or
      // duplicated "%2" is reported.
      if (Placeholders(E.En) != Placeholders(E.Other)) Problems += "  \"" + E.Other + "\" changes the placeholders\n";
    }
    EXPECT_TRUE(Problems.empty()) << Problems;
  }
}

}  // namespace
