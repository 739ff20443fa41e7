// Translation of whole windows (the kinds of controls, menus, sub-windows), the windows of
// the framework when they are created, the main window in the delivered languages (its menus'
// access keys and room for their texts among them), and the "Language" submenu.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <cstdlib>
#include <map>
#include <memory>

#include "files/uWatch.h"
#include "foundation/uDTimer.h"
#include "foundation/uRandom.h"
#include "game/uMain.h"
#include "localization/uAccessKeys.h"
#include "numbers/uOutputFormat.h"
#include "platform/gui/uTextCanvas.h"
#include "settings/uCommon.h"
#include "shell/uCommonMenu.h"
#include "shell/uMenus.h"
#include "shell/uShortCut.h"
#include "tests/localization/DictTestKit.h"
#include "tests/platform/test_AppLoopKit.h"
#include "widgets/uTranslateForm.h"

namespace {

// English,German records used through AddLanguage. "Vorkle,Wörkel" gives the main window's caption
// a translation, so the test can show that this caption is kept anyway.
const char TestLanguage[] =
    "Settings,Einstellungen\n"
    "Value,Wert\n"
    "Sound,Klang\n"
    "Cancel,Abbrechen\n"
    "Close the window,Fenster schließen\n"
    "Previous,Vorherige\n"
    "Default,Standard\n"
    "Name,Bezeichnung\n"
    "Group,Gruppe\n"
    "File,Datei\n"
    "New Game,Neues Spiel\n"
    "Log,Protokoll\n"
    "View Log File,Protokolldatei anzeigen\n"
    "Copy,Kopieren\n"
    "Language,Sprache\n"
    "Vorkle,Wörkel\n";

// Builds on TDictTest, whose AddLanguage, UseSettings, Open, SetDictionary and Dict set up a
// dictionary per test.
class TranslateFormTest : public dicttest::TDictTest {
 protected:
  static void SetUpTestSuite() {
    // Widgets need a running application object, which is created once for the suite.
    EnsureTestApplication();
  }

  // A window with one control of every kind.
  struct TForm {
    // The form owns every control through Qt parent links, so the raw pointers below are
    // non-owning and die with Form.
    QWidget Form;
    QLabel* Label;
    QCheckBox* Check;
    QPushButton* Button;
    QComboBox* Combo;
    QTreeWidget* Tree;
    QTableWidget* Table;
    QGroupBox* Group;
    QLabel* Inner;
    QMenuBar* Bar;
    QMenu* Popup;
    QWidget* Sub;
    QLabel* SubLabel;

    explicit TForm(const char* Name) {
      Form.setObjectName(Name);
      Form.setWindowTitle("Settings");
      Label = new QLabel("&Value", &Form);
      Check = new QCheckBox("Sound", &Form);
      Button = new QPushButton("&Cancel", &Form);
      Button->setToolTip("Close the window");
      Combo = new QComboBox(&Form);
      Combo->addItems({"Previous", "Default", "Name"});
      // A selection other than the first item shows whether translating the items keeps the
      // current index.
      Combo->setCurrentIndex(1);
      Tree = new QTreeWidget(&Form);
      Tree->setHeaderLabels({"Name", "Value"});
      Table = new QTableWidget(1, 2, &Form);
      Table->setHorizontalHeaderLabels({"Value", "Name"});
      // Its child label is still translated, so the walk goes into children of widgets whose own
      // text it leaves.
      Group = new QGroupBox("Group", &Form);  // group boxes are not among the kinds
      Inner = new QLabel("Name", Group);
      Bar = new QMenuBar(&Form);
      QMenu* File = Bar->addMenu("&File");
      File->addAction("New Game");
      // The separator is an action too, which is why the File menu below has three actions and
      // "Log" sits at index 2.
      File->addSeparator();
      File->addMenu("Log")->addAction("View Log File");
      Popup = new QMenu(&Form);
      Popup->addAction("Copy");
      // A separate top-level window that is still a child of Form; its title and label must be
      // translated with the form.
      Sub = new QWidget(&Form, Qt::Window);
      Sub->setWindowTitle("Log");
      SubLabel = new QLabel("Value", Sub);
    }
  };

};
// Converts Qt strings so expectations can be written as std::string literals.
std::string S(const QString& Text) { return Text.toStdString(); }

TEST_F(TranslateFormTest, EveryKindOfControlIsTranslated) {
  AddLanguage("German", TestLanguage);
  UseSettings("");
  Open("German");
  // Any name other than "fMain" gets its window title translated; the next test shows the
  // difference.
  TForm F("fOptions");
  TranslateForm(F.Form);
  EXPECT_EQ(S(F.Form.windowTitle()), "Einstellungen");
  // Captions with an access key keep one: the English letter where the translation has it
  // ("&Cancel"), else the first free one ("&Value").
  EXPECT_EQ(S(F.Label->text()), "&Wert");
  EXPECT_EQ(S(F.Check->text()), "Klang");
  EXPECT_EQ(S(F.Button->text()), "Abbre&chen");
  EXPECT_EQ(S(F.Button->toolTip()), "Fenster schließen");
  ASSERT_EQ(F.Combo->count(), 3);
  EXPECT_EQ(S(F.Combo->itemText(0)), "Vorherige");
  EXPECT_EQ(S(F.Combo->itemText(1)), "Standard");
  // Replacing the item texts must not move the selection from index 1.
  EXPECT_EQ(F.Combo->currentIndex(), 1);
  EXPECT_EQ(S(F.Tree->headerItem()->text(0)), "Bezeichnung");
  EXPECT_EQ(S(F.Tree->headerItem()->text(1)), "Wert");
  EXPECT_EQ(S(F.Table->horizontalHeaderItem(0)->text()), "Wert");
  // The group title stays English because group boxes are not translated, while its inner label
  // below is.
  EXPECT_EQ(S(F.Group->title()), "Group");
  EXPECT_EQ(S(F.Inner->text()), "Bezeichnung");
  const QList<QAction*> Top = F.Bar->actions();
  ASSERT_EQ(Top.size(), 1);
  EXPECT_EQ(S(Top[0]->text()), "&Datei");
  const QList<QAction*> Items = Top[0]->menu()->actions();
  ASSERT_EQ(Items.size(), 3);
  EXPECT_EQ(S(Items[0]->text()), "Neues Spiel");
  EXPECT_EQ(S(Items[2]->text()), "Protokoll");
  EXPECT_EQ(S(Items[2]->menu()->actions()[0]->text()), "Protokolldatei anzeigen");
  EXPECT_EQ(S(F.Popup->actions()[0]->text()), "Kopieren");
  EXPECT_EQ(S(F.Sub->windowTitle()), "Protokoll");
  EXPECT_EQ(S(F.SubLabel->text()), "Wert");
}

TEST_F(TranslateFormTest, MainWindowKeepsItsCaptionAndEnglishChangesNothing) {
  AddLanguage("German", TestLanguage);
  UseSettings("");
  TDictionary& D = Open("German");
  // Named "fMain", the form keeps its title "Vorkle" even though the test language translates it,
  // yet its controls are still translated.
  TForm Main("fMain");
  Main.Form.setWindowTitle("Vorkle");
  TranslateForm(Main.Form);
  EXPECT_EQ(S(Main.Form.windowTitle()), "Vorkle");
  EXPECT_EQ(S(Main.Label->text()), "&Wert");

  // Index -1 selects English, so a form translated afterwards keeps every text, its access keys
  // included.
  D.LanguageIndex = -1;
  TForm F("fOptions");
  TranslateForm(F.Form);
  EXPECT_EQ(S(F.Form.windowTitle()), "Settings");
  EXPECT_EQ(S(F.Label->text()), "&Value");
  EXPECT_EQ(S(F.Bar->actions()[0]->text()), "&File");
  // With no dictionary installed, TranslateForm leaves texts as they are.
  SetDictionary(nullptr);
  TForm G("fOptions");
  TranslateForm(G.Form);
  EXPECT_EQ(S(G.Button->text()), "&Cancel");
}

TEST_F(TranslateFormTest, FrameworkWindowIsTranslatedWhenCreated) {
  AddLanguage("German", TestLanguage);
  UseSettings("");
  Open("German");
  // A framework window translates itself in FinishCreate, so the caption and the label, both set
  // before that call, come out in German without an explicit TranslateForm.
  class TfTest : public TDForm {
   public:
    TfTest() : TDForm("fTest") {
      SetCaption("Settings");
      Label = new QLabel("Value", this);
      FinishCreate();
    }
    QLabel* Label;
  } Form;
  EXPECT_EQ(Form.Caption(), "Einstellungen");
  EXPECT_EQ(S(Form.Label->text()), "Wert");
}

// The main window in the delivered languages: menus, status texts, and its own caption.
TEST_F(TranslateFormTest, MainWindowSpeaksTheDeliveredLanguages) {
  const char* Source = std::getenv("VORKLE_SOURCE_DIR");
  ASSERT_NE(Source, nullptr);
  const std::string Cubes = std::string(Source) + "/data/Cubes/English 1986 (easy).csv";
  // Each case starts from default number formats, reset options and a fixed random seed, so every
  // language builds the same window.
  SetLocaleFormats(TLocaleFormats());
  ResetGlobalOptions();
  RandSeed(5);
  const struct {
    const char* Language;
    std::vector<std::string> Menus;
    const char* Time;
    const char* Board;
  } Cases[] = {
      // Translations keep the English key's letter where they have it, else take a free one.
      {"German", {"&Datei", "B&earbeiten", "&Ansicht", "&Optionen", "&Hilfe"}, "Verbleibende Zeit: 3:00",
       "16 Würfel, verteilt auf 4×4 Felder."},
      {"Czech", {"&Soubor", "&Úpravy", "&Zobrazit", "M&ožnosti", "&Nápověda"}, "Zbývající čas: 3:00",
       "16 kostek rozmístěných na 4×4 polích."},
      // Without translations the captions keep their access keys.
      {"English", {"&File", "&Edit", "&View", "&Options", "&Help"}, "Remain time: 3:00", "16 cubes placed on 4×4 board."},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Language);
    // The settings name the delivered cubes file the main window reads, which is what produces the
    // "16 cubes" board text.
    UseSettings("[Vorkle Options]\nCubesFileName=" + Cubes + "\n");
    Dict = std::make_unique<TDictionary>(std::string(Source) + "/data/Languages/", C.Language);
    SetDictionary(Dict.get());
    {
      // The block destroys the window before the dictionary is reset, so the window never outlives
      // the dictionary it was translated with.
      TfMain Main;
      EXPECT_EQ(Main.Caption(), "Vorkle");
      std::vector<std::string> Menus;
      for (QAction* Menu : Main.MainMenu1().actions()) Menus.push_back(S(Menu->text()));
      EXPECT_EQ(Menus, C.Menus);
      EXPECT_EQ(Main.StatusText(0), C.Time);
      EXPECT_EQ(Main.StatusText(1), C.Board);
    }
    // Cleanup in this order removes the dictionary, then the delayed calls and file watches the
    // window left, so the next case starts clean.
    Dict.reset();
    SetDictionary(nullptr);
    ClearDelayedCalls();
    WatchClear();
  }
}

// The common items join the translated main window in its language, the "Language" submenu
// among them.
TEST_F(TranslateFormTest, CommonMenuItemsSpeakTheLanguage) {
  const char* Source = std::getenv("VORKLE_SOURCE_DIR");
  ASSERT_NE(Source, nullptr);
  UseSettings("[Vorkle Options]\nCubesFileName=" + std::string(Source) + "/data/Cubes/English 1986 (easy).csv\n");
  Dict = std::make_unique<TDictionary>(std::string(Source) + "/data/Languages/", "German");
  SetDictionary(Dict.get());
  // The hook is global, so it is set for this test only and cleared at its end.
  CommonServices().CreateLanguageMenu = CreateLanguageMenu;
  {
    TfMain Main;
    AddCommonMenuItems(Main.MainMenu1());
    const auto Text = [&](const char* Name) {
      QAction* Item = Main.findChild<QAction*>(Name);
      return Item != nullptr ? S(Item->text()) : std::string("<none>");
    };
    EXPECT_EQ(Text("Exit1"), "Beenden");
    EXPECT_EQ(Text("ViewIniFile1"), "Optionsdatei anzeigen");
    EXPECT_EQ(Text("Log1"), "Protokoll");
    EXPECT_EQ(Text("ViewLogFile1"), "Protokolldatei anzeigen");
    EXPECT_EQ(Text("Messages1"), "Meldungen anzeigen...");
    EXPECT_EQ(Text("Language1"), "Sprache");
    auto* Language1 = Main.findChild<QMenu*>("Language1");
    ASSERT_NE(Language1, nullptr);
    std::vector<std::string> Items;
    for (QAction* Item : Language1->actions()) Items.push_back(S(Item->text()));
    // English comes first, then the language files. The dictionary's own language is marked
    // "(Standard)" and checked.
    EXPECT_EQ(Items, (std::vector<std::string>{"English", "Czech", "German (Standard)"}));
    EXPECT_TRUE(Language1->actions()[2]->isChecked());
  }
  CommonServices().CreateLanguageMenu = nullptr;
  ClearDelayedCalls();
  WatchClear();
}

// Checks one menu and its submenus: every item whose English caption has a key has one, no two
// items of a menu share a key, and each drop-down item holds its caption and its shortcut, as
// drawn, with a gap between them and room after them.
void CheckMenu(QWidget& Menu, const std::string& Path, bool CheckKeys, int& Checked) {
  // Keys are gathered per menu; each recursive call has its own map, so items in different menus
  // may share a letter.
  std::map<char32_t, std::string> Keys;
  // Only drop-down menus are measured; for the menu bar the cast gives null and only the keys are
  // checked.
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
      // The width a drawn item needs for its caption, its shortcut and a submenu arrow. The
      // action's geometry must be at least this wide.
      const int32_t Needed = MeasureMenuItem(Canvas, View).Width;
      EXPECT_GE(Drop->actionGeometry(Item).width(), Needed) << Path << " > " << Text << " is cut";
    }
    const std::string English = Item->property("EnglishCaption").toString().toStdString();
    const std::string Where = Path + " > " + Text;
    // Only items whose English caption had a key must keep one; Checked counts how many were
    // required.
    if (CheckKeys && AccessKey(English) != 0) {
      EXPECT_NE(AccessKey(Text), 0u) << Where << " (English " << English << ") has no key";
      ++Checked;
    }
    if (const char32_t Key = AccessKey(Text); CheckKeys && Key != 0) {
      // When the key is already taken, emplace leaves the first item in place, and At names the
      // item that holds the key.
      const auto [At, New] = Keys.emplace(Key, Text);
      EXPECT_TRUE(New) << Where << " has the key of " << At->second;
    }
    // The path grows with each submenu, so a failure names the full route to the item.
    if (QMenu* Sub = Item->menu()) CheckMenu(*Sub, Where, CheckKeys, Checked);
  }
}

TEST_F(TranslateFormTest, EveryMenuHasItsKeysOnceAndRoomForItsTextsInEachLanguage) {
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
      if (Translated) {
        // Requiring more than 20 keyed items keeps the test from passing on menus that were never
        // filled.
        EXPECT_GT(Checked, 20) << "the menus hold their items";
      }
    }
    Dict.reset();
    SetDictionary(nullptr);
    ClearDelayedCalls();
    WatchClear();
  }
  CommonServices().CreateLanguageMenu = nullptr;
}

TEST_F(TranslateFormTest, LanguageMenuChoosesTheLanguageOfTheNextStart) {
  // A second language file gives the menu a middle item and a stored choice to switch to later.
  AddLanguage("Czech", "Default,Výchozí\nLanguage,Jazyk\n");
  AddLanguage("German", TestLanguage);
  UseSettings("");
  TDictionary& D = Open("German");
  QMenu Language1;
  QMenu* Menu = &Language1;
  // CreateLanguageMenu reports whether it added items; English comes first, then Czech and German.
  ASSERT_TRUE(CreateLanguageMenu(Language1));
  const QList<QAction*> Items = Menu->actions();
  ASSERT_EQ(Items.size(), 3);
  EXPECT_EQ(S(Items[0]->text()), "English");
  EXPECT_EQ(S(Items[2]->objectName()), "German1");
  EXPECT_EQ(S(Items[1]->text()), "Czech");
  EXPECT_EQ(S(Items[2]->text()), "German (Standard)");
  EXPECT_TRUE(Items[2]->isChecked());
  EXPECT_EQ(D.Translate("Settings"), "Einstellungen");

  // Choosing English checks its item, unchecks the previous one, and switches the dictionary to
  // index -1.
  Items[0]->trigger();
  EXPECT_TRUE(Items[0]->isChecked());
  EXPECT_FALSE(Items[2]->isChecked());
  EXPECT_EQ(D.LanguageIndex, -1);
  EXPECT_EQ(D.Translate("Settings"), "Settings");  // texts translated from now on are English
  // A reload of the settings checks the stored choice.
  Ini->WriteString("Options", "Language", "Czech");
  D.RWLanguage(false);
  EXPECT_TRUE(Items[1]->isChecked());
  Items[0]->trigger();
  // Choosing an item stores that language as the choice for the next start.
  EXPECT_EQ(StoredLanguage(), "English");
}

TEST_F(TranslateFormTest, LanguageMenuMarksOnlyALanguageFileAsDefault) {
  AddLanguage("German", TestLanguage);
  // When the system language has no language file, whether it is English or French, no item says
  // "Default" and English is checked.
  for (const char* System : {"English", "English (United States)", "French"}) {
    SCOPED_TRACE(System);
    UseSettings("");
    Open(System);
    QMenu Language1;
    QMenu* Menu = &Language1;
    ASSERT_TRUE(CreateLanguageMenu(Language1));
    for (QAction* Item : Menu->actions()) EXPECT_EQ(Item->text().indexOf("Default"), -1) << S(Item->text());
    EXPECT_TRUE(Menu->actions()[0]->isChecked());
    // Dropping the dictionary lets the next system language open a fresh one.
    Dict.reset();
  }
}

TEST_F(TranslateFormTest, NoLanguageFilesNoLanguageItems) {
  UseSettings("");
  Open("German");
  QMenu Language1;
  // Without language files there is nothing to choose, so the menu stays empty and the call
  // returns false.
  EXPECT_FALSE(CreateLanguageMenu(Language1));
  EXPECT_TRUE(Language1.actions().isEmpty());
}

}  // namespace
