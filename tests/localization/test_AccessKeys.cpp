// Access keys of translated captions: the placement rules on small groups, and every menu of
// the main window (with the common items) in the delivered languages and in English, where
// the room of each item for its texts is checked too.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "files/uWatch.h"
#include "foundation/uDTimer.h"
#include "game/uMain.h"
#include "localization/uAccessKeys.h"
#include "localization/uTranslateForm.h"
#include "numbers/uOutputFormat.h"
#include "shell/uCommon.h"
#include "platform/gui/uTextCanvas.h"
#include "shell/uCommonMenu.h"
#include "shell/uMenus.h"
#include "shell/uShortCut.h"
#include "tests/localization/DictTestKit.h"

namespace {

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
  for (const Case& C : Cases) {
    const std::vector<std::string> Placed = PlaceAccessKeys(C.Captions);
    EXPECT_EQ(Placed, C.Placed) << C.Name;
    std::map<char32_t, int> Seen;
    for (const std::string& P : Placed)
      if (AccessKey(P) != 0) EXPECT_EQ(++Seen[AccessKey(P)], 1) << C.Name << ": " << P;
  }
}

class AccessKeysTest : public dicttest::TDictTest {
 protected:
  static void SetUpTestSuite() {
    static int Argc = 1;
    static char Name[] = "localization_tests";
    static char* Argv[] = {Name, nullptr};
    if (QCoreApplication::instance() == nullptr) App = std::make_unique<QApplication>(Argc, Argv);
  }
  static inline std::unique_ptr<QApplication> App;
};

// Checks one menu and its submenus: every item whose English caption has a key has one, no two
// items of a menu share a key, and each drop-down item holds its caption and its shortcut, as
// drawn, with a gap between them and room after them.
void CheckMenu(QWidget& Menu, const std::string& Path, bool CheckKeys, int& Checked) {
  std::map<char32_t, std::string> Keys;
  auto* Drop = qobject_cast<QMenu*>(&Menu);
  TTextCanvas Canvas;
  for (QAction* Item : Menu.actions()) {
    if (Item->isSeparator()) continue;
    const std::string Text = Item->text().toStdString();
    if (Drop != nullptr && Item->isVisible()) {
      TMenuItemView View;
      View.Caption = Text;
      View.ShortCut = ToolkitShortCut(Item->shortcut());
      View.SubMenu = Item->menu() != nullptr;
      const int32_t Needed = MeasureMenuItem(Canvas, View).Width;
      EXPECT_GE(Drop->actionGeometry(Item).width(), Needed) << Path << " > " << Text << " is cut";
    }
    const std::string English = Item->property("EnglishCaption").toString().toStdString();
    const std::string Where = Path + " > " + Text;
    if (CheckKeys && AccessKey(English) != 0) {
      EXPECT_NE(AccessKey(Text), 0u) << Where << " (English " << English << ") has no key";
      ++Checked;
    }
    if (const char32_t Key = AccessKey(Text); CheckKeys && Key != 0) {
      const auto [At, New] = Keys.emplace(Key, Text);
      EXPECT_TRUE(New) << Where << " has the key of " << At->second;
    }
    if (QMenu* Sub = Item->menu()) CheckMenu(*Sub, Where, CheckKeys, Checked);
  }
}

TEST_F(AccessKeysTest, EveryMenuHasItsKeysOnceAndRoomForItsTextsInEachLanguage) {
  const char* Source = std::getenv("VORKLE_SOURCE_DIR");
  ASSERT_NE(Source, nullptr);
  SetLocaleFormats(TLocaleFormats());
  CommonServices().CreateLanguageMenu = CreateLanguageMenu;
  for (const char* Language : {"German", "Czech", "English"}) {
    SCOPED_TRACE(Language);
    UseSettings(std::string("[Vorkle Options]\nCubesFileName=") + Source + "/data/Cubes/English 1986 (easy).csv\n");
    Dict = std::make_unique<TDictionary>(std::string(Source) + "/data/Languages/", Language);
    SetDictionary(Dict.get());
    {
      TfMain Main;
      // As the start-up attaches the common items: added, then the keys of the whole menu.
      AddCommonMenuItems(Main.MainMenu1());
      TranslateMenu(Main.MainMenu1());
      DecorateMenu(Main.MainMenu1());
      // English keeps the program's own keys; the translations get theirs here.
      const bool Translated = std::string(Language) != "English";
      int Checked = 0;
      CheckMenu(Main.MainMenu1(), "Menu", Translated, Checked);
      if (Translated) EXPECT_GT(Checked, 20) << "the menus hold their items";
    }
    Dict.reset();
    SetDictionary(nullptr);
    ClearDelayedCalls();
    WatchClear();
  }
  CommonServices().CreateLanguageMenu = nullptr;
}

}  // namespace
