// The common menu items added to a main window's menu, the services that make items present,
// the actions of the global options and the about window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QMenu>
#include <QMenuBar>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "files/uFiles.h"
#include "shell/uAbout.h"
#include "settings/uCommon.h"
#include "shell/uCommonMenu.h"
#include "widgets/uDForm.h"
#include "settings/uProjectInfo.h"
#include "shell/uShortCut.h"
#include "shell/uShortcuts.h"
#include "tests/files/FileTestKit.h"
#include "tests/shell/PixelTestKit.h"
#include "tests/platform/test_AppLoopKit.h"

namespace {

// The object names of a menu's items in order, "-" for a separator.
std::vector<std::string> Names(const QMenu& Menu) {
  std::vector<std::string> Result;
  for (const QAction* Item : Menu.actions())
    Result.push_back(Item->isSeparator() ? "-" : Item->objectName().toStdString());
  return Result;
}

// findChild searches all descendants, so a nested submenu such as "Log1" inside "Options1" is
// found from the bar; the result is nullptr when no menu has that name.
QMenu* SubMenu(QWidget& Parent, const char* Name) { return Parent.findChild<QMenu*>(Name); }

QAction* Item(QWidget& Parent, const char* Name) {
  // Returns the first action with that name among all descendants, or nullptr when there is none.
  for (QAction* A : Parent.findChildren<QAction*>(Name)) return A;
  return nullptr;
}

// Each test starts with no common services and default global options. TearDown removes the start
// menu and desktop shortcuts and the autostart entry, because the install options tests create
// real ones.
class CommonMenuTest : public filetest::TFileTest {
 protected:
  void SetUp() override {
    TFileTest::SetUp();
    EnsureTestApplication();
    // Clearing the services also drops any lambdas from an earlier test that captured that test's
    // fixture.
    CommonServices() = {};
    ResetGlobalOptions();
  }
  void TearDown() override {
    // Reset before this fixture is destroyed, so no installed lambda keeps a pointer to it.
    CommonServices() = {};
    for (TShortcutKind Kind : {skStartMenu, skDesktop}) ManageShortcut(Kind, maDelete);
    ManageAutostart(maDelete);
    ResetGlobalOptions();
    TFileTest::TearDown();
  }

  // A main menu as the game has it: "File" with one item, "Edit", an empty "Options", "Help"
  // with one item.
  std::unique_ptr<QMenuBar> GameMenu() {
    auto Bar = std::make_unique<QMenuBar>();
    QMenu* File1 = Bar->addMenu("&File");
    File1->setObjectName("File1");
    File1->addAction("New Game")->setObjectName("NewGame1");
    Bar->addMenu("&Edit")->setObjectName("Edit1");
    // "Options1" stays empty, which shows that no separator is put in front of the first common
    // item.
    Bar->addMenu("&Options")->setObjectName("Options1");
    QMenu* Help1 = Bar->addMenu("&Help");
    Help1->setObjectName("Help1");
    Help1->addAction("Manual")->setObjectName("Manual1");
    return Bar;
  }

  // Every service installed, recording what the items ask of them.
  void InstallServices() {
    TCommonServices& S = CommonServices();
    // The returned flag decides whether the language submenu is kept; with Languages false,
    // "Language1" is absent from "Options1".
    S.CreateLanguageMenu = [this](QMenu& Language1) {
      Language1.addAction("English")->setObjectName("English1");
      return Languages;
    };
    S.ShowSoundsDialog = [this] { Calls.push_back("sounds"); };
    S.ShowParameters = [this] { Calls.push_back("parameters"); };
    // The completion callback is stored, not called, so a test can see the item disabled during
    // the check and then end the check by calling UpdateDone.
    S.CheckForUpdateFromMenu = [this](std::function<void()> Done) {
      Calls.push_back("update");
      UpdateDone = std::move(Done);
    };
    S.LogFile = [] { return std::string("/var/log/x.log"); };
    // LoggingLevel and SetLoggingLevel share the Level field, so a triggered level item can be
    // checked by reading Level.
    S.LoggingLevel = [this] { return Level; };
    S.SetLoggingLevel = [this](TMessageLevel L) { Level = L; };
    S.ShowSplashPreview = [this] { Calls.push_back("splash"); };
    S.CloseSplash = [this] { Calls.push_back("close splash"); };
  }

  // What CreateLanguageMenu reports; a test sets it to false before building the menu.
  bool Languages = true;
  TMessageLevel Level = mlInformation;
  // Service calls in the order they happened.
  std::vector<std::string> Calls;
  std::function<void()> UpdateDone;
};

// Help gets "Local Homepage" only when the program's manual exists beside it.
std::vector<std::string> HelpWithManual(std::vector<std::string> Before, std::vector<std::string> After) {
  // The expectation uses the same file check as the menu, so the comparison holds whether or not
  // the manual is present.
  if (std::filesystem::exists(LocalHomepageFileName())) Before.push_back("LocalHomepage1");
  Before.insert(Before.end(), After.begin(), After.end());
  return Before;
}

TEST_F(CommonMenuTest, WithoutServicesOnlyTheItemsOfTheFrameworkItselfAppear) {
  auto Bar = GameMenu();
  AddCommonMenuItems(*Bar);
  EXPECT_EQ(Names(*SubMenu(*Bar, "File1")), (std::vector<std::string>{"NewGame1", "-", "Exit1"}));
  // Exit is bound to Alt+F4.
  EXPECT_EQ(Item(*Bar, "Exit1")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_F4));
  // The empty "Options" gets no separator in front.
  EXPECT_EQ(Names(*SubMenu(*Bar, "Options1")), (std::vector<std::string>{"GlobalOptions1", "ViewIniFile1", "Log1"}));
  EXPECT_EQ(Names(*SubMenu(*Bar, "Log1")), (std::vector<std::string>{"ViewLogFile1", "ViewAllLogFiles1"}));
  // Checked before the Help list, which expects "WebHomepage1".
  ASSERT_FALSE(ProjectInfo(piWeb).empty());
  EXPECT_EQ(Names(*SubMenu(*Bar, "Help1")),
            HelpWithManual({"Manual1", "-", "WebHomepage1"}, {"Messages1", "-", "About"}));
  // A menu whose name is not one the items look for gets nothing.
  EXPECT_EQ(Names(*SubMenu(*Bar, "Edit1")), std::vector<std::string>{});
}

TEST_F(CommonMenuTest, InstalledServicesBringTheirItems) {
  InstallServices();
  auto Bar = GameMenu();
  AddCommonMenuItems(*Bar);
  // With services, "Language1" and a separator come first in Options and "Sounds1" follows
  // "GlobalOptions1"; Help gains "Parameters1" and "CheckForUpdate1".
  EXPECT_EQ(Names(*SubMenu(*Bar, "Options1")),
            (std::vector<std::string>{"Language1", "-", "GlobalOptions1", "Sounds1", "ViewIniFile1", "Log1"}));
  EXPECT_EQ(Names(*SubMenu(*Bar, "Language1")), std::vector<std::string>{"English1"});
  EXPECT_EQ(Names(*SubMenu(*Bar, "Log1")),
            (std::vector<std::string>{"ViewLogFile1", "ViewAllLogFiles1", "LoggingLevel1"}));
  EXPECT_EQ(Names(*SubMenu(*Bar, "LoggingLevel1")),
            (std::vector<std::string>{"Confirmation21", "Debug21", "Information21", "Warning21", "Error21",
                                      "FatalError21", "None21"}));
  EXPECT_EQ(Names(*SubMenu(*Bar, "Help1")), HelpWithManual({"Manual1", "-", "WebHomepage1"},
                                                           {"Messages1", "Parameters1", "-", "CheckForUpdate1", "About"}));
  // Triggering the items calls their services, and Calls records the order.
  Item(*Bar, "Sounds1")->trigger();
  Item(*Bar, "Parameters1")->trigger();
  EXPECT_EQ(Calls, (std::vector<std::string>{"sounds", "parameters"}));
}

TEST_F(CommonMenuTest, NoLanguagesLeaveTheLanguageMenuOut) {
  InstallServices();
  Languages = false;
  auto Bar = GameMenu();
  AddCommonMenuItems(*Bar);
  EXPECT_EQ(Names(*SubMenu(*Bar, "Options1")), (std::vector<std::string>{"GlobalOptions1", "Sounds1", "ViewIniFile1", "Log1"}));
  // The language submenu is removed entirely, not just left empty.
  EXPECT_EQ(SubMenu(*Bar, "Language1"), nullptr);
}

TEST_F(CommonMenuTest, LoggingLevelItemsAreOneRadioGroupThatSetsTheLevel) {
  InstallServices();
  Level = mlWarning;
  auto Bar = GameMenu();
  AddCommonMenuItems(*Bar);
  QMenu* Levels = SubMenu(*Bar, "LoggingLevel1");
  ASSERT_NE(Levels, nullptr);
  // Each level item is checkable, only the current level is checked, and the text equals
  // MessageLevelNames at the index stored in the item's data.
  for (QAction* A : Levels->actions()) {
    EXPECT_TRUE(A->isCheckable());
    EXPECT_EQ(A->isChecked(), A->objectName() == "Warning21") << A->objectName().toStdString();
    EXPECT_EQ(A->text().toStdString(), MessageLevelNames[A->data().toInt()]);
  }
  // Triggering an item passes its level to SetLoggingLevel, and the check moves to it alone, as in
  // a radio group.
  Item(*Bar, "FatalError21")->trigger();
  EXPECT_EQ(Level, mlFatalError);
  for (QAction* A : Levels->actions()) EXPECT_EQ(A->isChecked(), A->objectName() == "FatalError21");
}

TEST_F(CommonMenuTest, CheckForUpdateSetsLastUpdateAndIsDisabledUntilTheCheckEnds) {
  InstallServices();
  auto Bar = GameMenu();
  AddCommonMenuItems(*Bar);
  QAction* Update = Item(*Bar, "CheckForUpdate1");
  ASSERT_NE(Update, nullptr);
  // ResetGlobalOptions in SetUp leaves LastUpdate at zero.
  EXPECT_EQ(LastUpdate(), 0.0);
  Update->trigger();
  EXPECT_GT(LastUpdate(), 40000.0);  // a day count of this century
  // The item stays disabled while the check runs, so a second check cannot start before the first
  // ends.
  EXPECT_FALSE(Update->isEnabled());
  ASSERT_TRUE(UpdateDone);
  // Calling the stored completion callback is what enables the item again.
  UpdateDone();
  EXPECT_TRUE(Update->isEnabled());
}

TEST_F(CommonMenuTest, MissingParentsGetNoItemsAndAPopupMenuServesAsMainMenu) {
  QMenuBar OnlyHelp;
  QMenu* Help1 = OnlyHelp.addMenu("Help");
  Help1->setObjectName("Help1");
  // A bar that has only "Help" gets the Help items; "Exit1" and the Options items are skipped
  // because their parent menus are missing.
  AddCommonMenuItems(OnlyHelp);
  EXPECT_EQ(Item(OnlyHelp, "Exit1"), nullptr);
  EXPECT_EQ(Item(OnlyHelp, "ViewIniFile1"), nullptr);
  EXPECT_NE(Item(OnlyHelp, "About"), nullptr);
  // "Help" was empty: no separator before its first item.
  EXPECT_NE(Names(*Help1).front(), "-");

  QMenu Popup;
  QMenu* File1 = Popup.addMenu("File");
  File1->setObjectName("File1");
  // A popup menu with a "File" submenu is treated like a bar: its "File1" gets "Exit1".
  AddCommonMenuItems(Popup);
  // "File1" was empty, so "Exit1" stands alone without a separator before it.
  EXPECT_EQ(Names(*File1), std::vector<std::string>{"Exit1"});
}

TEST_F(CommonMenuTest, LoggingLevelNamesKeepLettersDigitsAndUnderscores) {
  // These are the names the other tests look up, for example "FatalError21" for mlFatalError.
  EXPECT_EQ(LoggingLevelItemName(mlFatalError), "FatalError21");
  EXPECT_EQ(LoggingLevelItemName(mlConfirmation), "Confirmation21");
}

// --- Global options -------------------------------------------------------------------------

TEST_F(CommonMenuTest, InstallOptionsCreateAndDeleteTheRealEntries) {
  struct TCase {
    TGlobalOption Option;
    std::string File;
  };
  // Each install option is paired with the file it creates or deletes on this system.
  const TCase Cases[] = {{goStartMenuIcon, ShortcutFileName(skStartMenu)},
                         {goDesktopIcon, ShortcutFileName(skDesktop)},
                         {goRunAfterStartUp, AutostartFileName()}};
  for (const TCase& C : Cases) {
    // Num 1 followed by GlobalOptionChanged creates the file; Num 0 followed by the same call
    // deletes it.
    GlobalParams()[C.Option].Num = 1;
    GlobalOptionChanged(C.Option);
    EXPECT_TRUE(std::filesystem::exists(C.File)) << C.File;
    GlobalParams()[C.Option].Num = 0;
    GlobalOptionChanged(C.Option);
    EXPECT_FALSE(std::filesystem::exists(C.File)) << C.File;
  }
  // Quick launch has no form here: nothing happens either way.
  GlobalParams()[goQuickLaunchIcon].Num = 1;
  GlobalOptionChanged(goQuickLaunchIcon);
  // maTest reports whether the quick launch shortcut exists, and it still does not after switching
  // the option on.
  EXPECT_FALSE(ManageShortcut(skQuickLaunch, maTest));
}

TEST_F(CommonMenuTest, SplashOptionPreviewsOrClosesTheSplashWindow) {
  InstallServices();
  GlobalParams()[goShowSplashScreenWhenApplicationStarts].Num = 1;
  // Switching the option on calls ShowSplashPreview, and switching it off calls CloseSplash.
  GlobalOptionChanged(goShowSplashScreenWhenApplicationStarts);
  GlobalParams()[goShowSplashScreenWhenApplicationStarts].Num = 0;
  GlobalOptionChanged(goShowSplashScreenWhenApplicationStarts);
  // The options read at the next start change nothing now.
  GlobalOptionChanged(goAutomaticallyCheckForUpdate);
  GlobalOptionChanged(goCheckForUpdateDaysPeriod);
  EXPECT_EQ(Calls, (std::vector<std::string>{"splash", "close splash"}));
  // GlobalOptionCount is one past the last option and -1 is below the first; both are rejected
  // with EFramework.
  EXPECT_THROW(GlobalOptionChanged(GlobalOptionCount), EFramework);
  EXPECT_THROW(GlobalOptionChanged(-1), EFramework);
}


TEST_F(CommonMenuTest, WindowOptionsRepaintAndRecolourEveryWindowAndTheWindowsTheyOwn) {
  TDForm Main("fMain");
  Main.resize(200, 150);
  Main.show();
  // Owned has Main as parent and the Dialog flag, so it is a separate window owned by Main, and
  // Main deletes it.
  auto* Owned = new TDForm("fOwned", &Main);
  Owned->setWindowFlags(Qt::Dialog);
  Owned->resize(120, 90);
  Owned->show();
  // Gives the event loop time to show both windows before their backgrounds are built.
  RunLoopFor(50);
  // Built before the option change, so the following checks show the bitmaps replaced.
  for (TDForm* Form : {&Main, Owned}) Form->BuildBackground(false);
  // With the texture the background is a gradient: its corners differ.
  EXPECT_NE(PixelRGB(Main.BackBitmap(), 0, 0), PixelRGB(Main.BackBitmap(), 199, 149));

  GlobalParams()[goWindowBackgroundTexture].Num = 0;
  // With the texture off, every window's bitmap is rebuilt as a plain fill of its colour, so both
  // corners match it.
  GlobalOptionChanged(goWindowBackgroundTexture);
  for (TDForm* Form : {&Main, Owned}) {
    const TDBitmap& B = Form->BackBitmap();
    ASSERT_FALSE(B.Empty());
    EXPECT_EQ(PixelRGB(B, 0, 0), ColorRGB(Form->Color())) << Form->Name();
    EXPECT_EQ(PixelRGB(B, B.Width() - 1, B.Height() - 1), ColorRGB(Form->Color())) << Form->Name();
  }

  GlobalParams()[goWindowBackgroundColor].Num = 0x3366CC;
  // Every window, owned ones included, takes the new colour, and its background is rebuilt.
  GlobalOptionChanged(goWindowBackgroundColor);
  for (TDForm* Form : {&Main, Owned}) {
    EXPECT_EQ(Form->Color(), 0x3366CC) << Form->Name();
    // The colour's low byte is red: ColorRGB swaps the low and high bytes, so 0x3366CC reads back
    // from the bitmap as 0xCC6633.
    EXPECT_EQ(PixelRGB(Form->BackBitmap(), 5, 5), 0xCC6633u) << Form->Name();
  }
}

// The global options dialog, driven from a timer while it runs modally: the install options
// show the real state, ticking "DesktopIcon" and pressing OK creates the desktop entry and
// unticking it with Apply deletes it again; Cancel afterwards changes nothing more.
TEST_F(CommonMenuTest, GlobalOptionsDialogEditsTheNineOptionsAndActsOnEachChange) {
  // The install options are set from what exists, so "DesktopIcon" starts unticked because no
  // desktop entry exists.
  RefreshInstallOptions();
  const std::string Desktop = ShortcutFileName(skDesktop);
  ASSERT_FALSE(std::filesystem::exists(Desktop));
  std::string Caption;
  int32_t Rows = 0;
  bool WasTicked = true;
  // Ticks or unticks "DesktopIcon" in the open dialog, then presses Button.
  const auto Answer = [&](const char* Button, const char* Then = nullptr) {
    // The 50 ms delay gives the dialog time to become the active modal widget.
    QTimer::singleShot(50, [&, Button, Then] {
      QWidget* Dialog = QApplication::activeModalWidget();
      // A failed ASSERT here leaves only the lambda, not the test.
      ASSERT_NE(Dialog, nullptr);
      Caption = Dialog->windowTitle().toStdString();
      Rows = static_cast<int32_t>(Dialog->findChildren<QCheckBox*>().size());
      auto* Desktop = Dialog->findChild<QCheckBox*>("DesktopIcon");
      ASSERT_NE(Desktop, nullptr);
      WasTicked = Desktop->isChecked();
      // click toggles the box, so the first run ticks it and the second unticks it.
      Desktop->click();
      Dialog->findChild<QPushButton*>(Button)->click();
      // A second button is pressed after the first, for example Cancel after Apply.
      if (Then != nullptr) Dialog->findChild<QPushButton*>(Then)->click();
    });
  };
  Answer("ButtonOk");
  // OK returns true, and the ticked option has already created the desktop entry.
  EXPECT_TRUE(ShowGlobalOptions());
  EXPECT_EQ(Caption, "Global Options");
  EXPECT_EQ(Rows, 7);  // the check options
  EXPECT_FALSE(WasTicked);
  EXPECT_TRUE(std::filesystem::exists(Desktop));
  EXPECT_NE(GlobalParams()[goDesktopIcon].Num, 0);

  Answer("ButtonApply", "ButtonCancel");
  // Apply followed by Cancel returns false, but Apply has already deleted the entry and cleared
  // the option; Cancel does not undo it.
  EXPECT_FALSE(ShowGlobalOptions());
  EXPECT_TRUE(WasTicked);
  EXPECT_FALSE(std::filesystem::exists(Desktop));
  EXPECT_EQ(GlobalParams()[goDesktopIcon].Num, 0);
}

// --- About window ---------------------------------------------------------------------------

TEST_F(CommonMenuTest, AboutWindowShowsNameVersionAndStatisticsAndClosesWithEscape) {
  const std::vector<std::string> Lines = AboutLines();
  ASSERT_GE(Lines.size(), 5u);
  EXPECT_EQ(Lines[0], "Vorkle " + ProjectInfo(piProductVersion));
  EXPECT_NE(std::find(Lines.begin(), Lines.end(), ProjectInfo(piLegalCopyright)), Lines.end());
  EXPECT_NE(std::find(Lines.begin(), Lines.end(), ProjectInfo(piWeb)), Lines.end());
  const auto HasPrefix = [&](const std::string& Prefix) {
    // rfind with start position 0 can match only at the start, so this is a prefix test.
    return std::any_of(Lines.begin(), Lines.end(), [&](const std::string& L) { return L.rfind(Prefix, 0) == 0; });
  };
  EXPECT_TRUE(HasPrefix("Run count: "));
  EXPECT_TRUE(HasPrefix("Run time: "));

  TfAbout& About = ShowAbout();
  EXPECT_TRUE(About.isVisible());
  EXPECT_TRUE(About.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_FALSE(About.isModal());
  // A second ShowAbout returns the same window instead of making a new one.
  EXPECT_EQ(&ShowAbout(), &About);  // one window, brought to the front again
  const QList<QLabel*> Labels = About.findChildren<QLabel*>();
  // One label is created for each line of AboutLines, in the same order.
  ASSERT_EQ(static_cast<size_t>(Labels.size()), Lines.size());
  EXPECT_EQ(Labels.front()->text().toStdString(), Lines[0]);
  // The QPointer becomes null once the window is destroyed, so it shows whether Escape led to
  // deletion.
  QPointer<TfAbout> Alive(&About);
  QKeyEvent Escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&About, &Escape);
  RunLoopFor(20);
  // Runs pending deleteLater deletions, so a window closed by Escape and scheduled for deletion is
  // gone before Alive is checked.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(Alive.isNull());
}

}  // namespace
