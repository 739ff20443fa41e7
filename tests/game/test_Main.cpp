// The main window: menu, status texts, clipboard commands, closing during a game, the game
// clock and the settings it loads at creation and writes when it is destroyed.
#include <gtest/gtest.h>

#include <QAction>
#include <QThread>
#include <QClipboard>
#include <QImage>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <deque>
#include <functional>
#include <QScreen>
#include <algorithm>
#include <map>
#include <set>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "files/uFiles.h"
#include "files/uWatch.h"
#include "foundation/uDTimer.h"
#include "foundation/uRandom.h"
#include "foundation/uTranslate.h"
#include "game/uMain.h"
#include "game/ufWords.h"
#include "numbers/uCharTable.h"
#include "widgets/uGColor.h"
#include "widgets/uGetStr.h"
#include "widgets/uGetTime.h"
#include "widgets/ufOptions.h"
#include "numbers/uOutputFormat.h"
#include "settings/uDIniFile.h"
#include "settings/uCommon.h"
#include "tests/files/FileTestKit.h"
#include "tests/game/GameWindowTestKit.h"
#include "tests/platform/test_AppLoopKit.h"

namespace {

// The lines of a settings file's section, "key=value" each, in file order.
std::vector<std::string> SectionLines(const std::string& Text, const std::string& Section) {
  std::vector<std::string> Lines;
  std::istringstream In(Text);
  std::string Line;
  bool Inside = false;
  while (std::getline(In, Line)) {
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    if (!Line.empty() && Line.front() == '[') {
      Inside = Line == "[" + Section + "]";
      continue;
    }
    if (Inside && !Line.empty()) Lines.push_back(Line);
  }
  return Lines;
}

bool HasLine(const std::vector<std::string>& Lines, const std::string& Line) {
  for (const std::string& L : Lines)
    if (L == Line) return true;
  return false;
}

class MainTest : public filetest::TFileTest {
 protected:
  static void SetUpTestSuite() {
    EnsureTestApplication();
  }

  void SetUp() override {
    TFileTest::SetUp();
    CubeFile = gamewindowtest::PrepareWindowTest();
    IniName = PathOf("Vorkle.ini");
  }

  void TearDown() override {
    Main.reset();
    SetMainIni(nullptr);
    Ini.reset();
    SetSoundEventPlayer({});
    SetDocumentOpener({});
    ClearDelayedCalls();
    WatchClear();
    TFileTest::TearDown();
  }

  // Opens the settings file (with Text as its content when given) and creates the window.
  void Create(const std::string& Text = "") {
    filetest::WriteAll(IniName, "\xEF\xBB\xBF\r\n[Vorkle Options]\r\nCubesFileName=" + CubeFile + "\r\n" + Text);
    Ini = std::make_unique<TDIniFile>(IniName);
    SetMainIni(Ini.get());
    Main = std::make_unique<TfMain>();
  }

  // Destroys the window and the settings file, and returns the file's bytes.
  std::string Finish() {
    Main.reset();
    SetMainIni(nullptr);
    Ini.reset();
    return filetest::ReadAll(IniName);
  }

  QAction* Item(const char* Name) { return Main->findChild<QAction*>(Name); }

  std::string CubeFile;
  std::string IniName;
  std::unique_ptr<TDIniFile> Ini;
  std::unique_ptr<TfMain> Main;
};

// Runs the steps one after another from the event loop of the modal dialog then shown; each
// is queued before the previous one runs, so a step may open a further dialog.
void WhileShown(std::deque<std::function<void()>> Steps) {
  static std::deque<std::function<void()>> Pending;
  Pending = std::move(Steps);
  static std::function<void()> Next;
  Next = [] {
    QTimer::singleShot(0, qApp, [] {
      if (Pending.empty()) return;
      const auto Step = Pending.front();
      Pending.pop_front();
      Next();
      Step();
    });
  };
  Next();
}

TfOptions& ShownOptions() {
  auto* D = dynamic_cast<TfOptions*>(QApplication::activeModalWidget());
  if (D == nullptr) throw std::runtime_error("no options dialog is shown");
  return *D;
}

TEST_F(MainTest, GameTimeDialogRestartsTheCountdownFromTheTypedTime) {
  Create();
  Main->NewGame1Click();
  for (const char* Typed : {"1:30", "2*45"}) {
    WhileShown({[Typed] {
      QLineEdit& Edit = GetTimeDialog()->EditInput();
      Edit.selectAll();
      Edit.insert(Typed);
      GetTimeDialog()->ButtonOk().click();
    }});
    Item("GameTime1")->trigger();
    EXPECT_EQ(Main->StatusText(RemainTimePanel), "Remain time: 1:30") << Typed;
    EXPECT_EQ(Main->Game().GameParams[voGameTime].Num, 90000);
    EXPECT_TRUE(Main->Game().NewGame1Checked()) << "the game goes on";
  }
  const std::vector<std::string> Lines = SectionLines(Finish(), "Vorkle Options");
  EXPECT_TRUE(HasLine(Lines, "GameTime=90000"));
}

TEST_F(MainTest, SettingsTemplateAppliesTheBoardAndCancelKeepsIt) {
  Create();
  WhileShown({
      [] {
        TfOptions& D = ShownOptions();
        EXPECT_EQ(D.Caption(), "Vorkle Settings");
        D.ComboBoxTemplate().setCurrentIndex(3);
        D.ComboBoxTemplateChange(3);  // "Masters"
        D.ButtonApply().click();
      },
      [this] {
        EXPECT_EQ(Main->Game().Board.BoardWidth, 5);
        EXPECT_EQ(Main->Game().Board.BoardHeight, 5);
        EXPECT_NE(Main->StatusText(BoardPanel).find("placed on 5\u00D75 board."), std::string::npos)
            << Main->StatusText(BoardPanel);
        ShownOptions().ButtonCancel().click();
      },
  });
  Item("Settings1")->trigger();
  EXPECT_EQ(Main->Game().Board.BoardWidth, 5);
  EXPECT_NE(Main->Game().GameParams[voCubesFileName].Str.find("English Masters.csv"), std::string::npos);
  EXPECT_EQ(Main->Game().Cubes.Count(), 25);
}

// "Play Settings..." edits the play options with their templates; the chosen values are kept
// in their own section and read again at the next start.
TEST_F(MainTest, PlaySettingsTemplateIsAppliedAndKeptInItsOwnSection) {
  Create();
  WhileShown({[] {
    TfOptions& D = ShownOptions();
    EXPECT_EQ(D.ComboBoxTemplate().count(), 4) << "previous values, defaults and two templates";
    D.ComboBoxTemplate().setCurrentIndex(3);
    D.ComboBoxTemplateChange(3);  // "Shared Screen"
    D.ButtonOk().click();
  }});
  Item("PlaySettings1")->trigger();
  EXPECT_EQ(Main->Game().PlayParams[poFirstWarning].Num, 30000);
  EXPECT_EQ(Main->Game().PlayParams[poSecondWarning].Num, 10000);
  EXPECT_NE(Main->Game().PlayParams[poUnderlineMWZ].Num, 0);
  const std::string Text = Finish();
  const std::vector<std::string> Lines = SectionLines(Text, "Play Options");
  EXPECT_TRUE(HasLine(Lines, "FirstWarning=30000")) << Text;
  EXPECT_TRUE(HasLine(Lines, "SecondWarning=10000")) << Text;
  EXPECT_EQ(SectionLines(Text, "GUI Options").size(), 6u) << "the display options keep their section";

  // Stored values, one of them out of range, are loaded (and clamped) at the next start.
  Create("[Play Options]\r\nFirstWarning=20000\r\nSecondWarning=-5\r\nUnderlineMWZ=0\r\n");
  EXPECT_EQ(Main->Game().PlayParams[poFirstWarning].Num, 20000);
  EXPECT_EQ(Main->Game().PlayParams[poSecondWarning].Num, 0);
  EXPECT_EQ(Main->Game().PlayParams[poUnderlineMWZ].Num, 0);
}

// A passed warning sounds "Time Warning" and highlights the time panel for a moment.
TEST_F(MainTest, TimeWarningSoundsAndHighlightsTheTimePanel) {
  std::vector<std::string> Played;
  SetSoundEventPlayer([&](std::string_view Name) { Played.emplace_back(Name); });
  Create("GameTime=5000\r\n[Play Options]\r\nFirstWarning=4000\r\n");
  Main->show();
  QApplication::processEvents();
  auto* Panel = Main->findChild<TStatusPanel*>("StatusPanel0");
  ASSERT_NE(Panel, nullptr);
  const QImage Plain = Panel->grab().toImage();
  Item("NewGame1")->trigger();
  for (int Tick = 0; Tick < 4; ++Tick) Main->Game().TimerTimer();
  EXPECT_EQ(Played, (std::vector<std::string>{"Time Warning"}));
  EXPECT_TRUE(Panel->Highlighted());
  QApplication::processEvents();
  const QImage Marked = Panel->grab().toImage();
  EXPECT_NE(Marked.pixel(1, 1), Plain.pixel(1, 1)) << "the highlighted panel looks different";
  for (int Tick = 0; Tick < TVorkleGame::HighlightTicks; ++Tick) Main->Game().TimerTimer();
  EXPECT_FALSE(Panel->Highlighted());
  EXPECT_EQ(Played, (std::vector<std::string>{"Time Warning"}));
}

TEST_F(MainTest, GUISettingsColourIsShownLiveAndCancelRestoresIt) {
  Create();
  const TColor Before = Main->Game().GUIParams[goCubeBackground].Num;
  WhileShown({
      [] { ShownOptions().EllipsisButton(goCubeBackground)->click(); },
      [this] {
        TfGColor& C = *GColorDialog();
        C.SelectColor(0x00FF00);
        EXPECT_EQ(Main->Game().GUIParams[goCubeBackground].Num, 0x00FF00);
        C.ButtonCancel().click();
      },
      [this, Before] {
        EXPECT_EQ(Main->Game().GUIParams[goCubeBackground].Num, Before);
        ShownOptions().ButtonOk().click();
      },
  });
  Item("GUISettings1")->trigger();
  EXPECT_EQ(Main->Game().GUIParams[goCubeBackground].Num, Before);
}

// Every command is reached by its keys: its shortcut, also while full screen hides the menu
// bar, and Alt with the menu's access key followed by the command's. The commands record that
// they were reached instead of running.
TEST_F(MainTest, EveryCommandIsReachedByItsKeys) {
  Create();
  Main->show();
  Main->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Main.get()));
  EXPECT_TRUE(Item("NewGame1")->isCheckable());
  EXPECT_FALSE(Item("NewGame1")->isChecked()) << "no game runs at start-up";
  EXPECT_TRUE(Item("FullScreen1")->isCheckable());
  std::vector<std::string> Reached;
  for (QAction* A : Main->findChildren<QAction*>()) {
    if (A->objectName().isEmpty() || A->menu() != nullptr) continue;
    QObject::disconnect(A, &QAction::triggered, nullptr, nullptr);
    QObject::connect(A, &QAction::triggered, [&Reached, A] { Reached.push_back(A->objectName().toStdString()); });
  }
  // Types the keys, each to the open drop-down menu when there is one, and closes what stays open.
  auto Type = [this](const std::vector<QKeyCombination>& Keys) {
    for (const QKeyCombination Key : Keys) {
      QWidget* Target = QApplication::activePopupWidget() != nullptr ? QApplication::activePopupWidget() : Main.get();
      QTest::keyClick(Target, Key.key(), Key.keyboardModifiers());
    }
    while (QWidget* Popup = QApplication::activePopupWidget()) Popup->close();
  };
  struct Case {
    std::vector<QKeyCombination> Keys;
    const char* Command;
  };
  const Case Shortcuts[] = {
      {{Qt::CTRL | Qt::Key_N}, "NewGame1"},      {{Qt::Key_F11}, "FullScreen1"},
      {{Qt::CTRL | Qt::Key_R}, "RotateBoard1"},  {{Qt::CTRL | Qt::Key_L}, "ShowWords1"},
      {{Qt::CTRL | Qt::Key_F12}, "Settings1"},   {{Qt::Key_F1}, "Manual1"},
  };
  const Case AccessKeys[] = {
      {{Qt::ALT | Qt::Key_F, Qt::Key_N}, "NewGame1"},
      {{Qt::ALT | Qt::Key_F, Qt::Key_A}, "AbortGame1"},
      {{Qt::ALT | Qt::Key_F, Qt::Key_P}, "PlayBoardCode1"},
      {{Qt::ALT | Qt::Key_E, Qt::Key_T}, "Copy1"},
      {{Qt::ALT | Qt::Key_E, Qt::Key_I}, "CopyBoardAsImage1"},
      {{Qt::ALT | Qt::Key_E, Qt::Key_C}, "CopyBoardCode1"},
      {{Qt::ALT | Qt::Key_V, Qt::Key_F}, "FullScreen1"},
      {{Qt::ALT | Qt::Key_V, Qt::Key_R}, "RotateBoard1"},
      {{Qt::ALT | Qt::Key_V, Qt::Key_W}, "ShowWords1"},
      {{Qt::ALT | Qt::Key_O, Qt::Key_S}, "Settings1"},
      {{Qt::ALT | Qt::Key_O, Qt::Key_C}, "SelectCubes1"},
      {{Qt::ALT | Qt::Key_O, Qt::Key_T}, "GameTime1"},
      {{Qt::ALT | Qt::Key_O, Qt::Key_U}, "GUISettings1"},
      {{Qt::ALT | Qt::Key_O, Qt::Key_P}, "PlaySettings1"},
      {{Qt::ALT | Qt::Key_H, Qt::Key_M}, "Manual1"},
  };
  auto Check = [&](const Case& C, const char* Where) {
    SCOPED_TRACE(std::string(C.Command) + " " + Where);
    Reached.clear();
    Type(C.Keys);
    EXPECT_EQ(Reached, std::vector<std::string>{C.Command});
  };
  for (const Case& C : Shortcuts) Check(C, "by its shortcut");
  for (const Case& C : AccessKeys) Check(C, "by its access keys");
  Main->MainMenu1().hide();
  for (const Case& C : Shortcuts) Check(C, "by its shortcut without the menu bar");
}

// The game options as a settings file gives them: each from its key in its section, missing
// ones at their defaults, numbers brought into their ranges.
TEST_F(MainTest, OptionsAreReadFromTheirKeysWithinTheirRanges) {
  enum TGroup { gGame, gGUI, gPlay };
  struct Case {
    const char* Text;  // lines after the game options' section
    TGroup Group;
    int32_t Index;
    int32_t Num;
  };
  const Case Cases[] = {
      {"", gGame, voGameTime, 180000},
      {"GameTime=65000", gGame, voGameTime, 65000},
      {"GameTime=999999999", gGame, voGameTime, 86399999},  // a day less a millisecond at most
      {"GameTime=-5", gGame, voGameTime, 0},
      {"", gGame, voWidth, 4},
      {"Width=7", gGame, voWidth, 7},
      {"Width=65", gGame, voWidth, 64},
      {"Width=0", gGame, voWidth, 1},
      {"", gGame, voHeight, 4},
      {"Height=64", gGame, voHeight, 64},
      {"Height=-3", gGame, voHeight, 1},
      {"", gGUI, goBackground, clAppWorkSpace},
      {"[GUI Options]\r\nBackground=255", gGUI, goBackground, 255},
      {"", gGUI, goCubeBackground, clWindow},
      {"", gGUI, goCubeText, clWindowText},
      {"[GUI Options]\r\nCubeText=-16777216", gGUI, goCubeText, -16777216},  // the whole 32-bit range
      {"", gGUI, goKeepAspectRatio, 1},
      {"[GUI Options]\r\nKeepAspectRatio=0", gGUI, goKeepAspectRatio, 0},
      {"", gGUI, goShowCubeId, 0},
      {"[GUI Options]\r\nShowCubeId=1", gGUI, goShowCubeId, 1},
      {"", gGUI, goDelayedDisplay, 1},
      {"", gPlay, poFirstWarning, 0},
      {"[Play Options]\r\nFirstWarning=30000", gPlay, poFirstWarning, 30000},
      {"[Play Options]\r\nSecondWarning=999999999", gPlay, poSecondWarning, 86399999},
      {"", gPlay, poUnderlineMWZ, 0},
      {"[Play Options]\r\nUnderlineMWZ=1", gPlay, poUnderlineMWZ, 1},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Text);
    Create(std::string(C.Text) + "\r\n");
    const TVorkleGame& G = Main->Game();
    const TParam& P = C.Group == gGame ? G.GameParams[C.Index] : C.Group == gGUI ? G.GUIParams[C.Index] : G.PlayParams[C.Index];
    EXPECT_EQ(P.Num, C.Num);
    Finish();
  }
  Create("[Play Options]\r\nWordList=/usr/share/dict/words\r\n");
  EXPECT_EQ(Main->Game().GameParams[voCubesFileName].Str, CubeFile);
  EXPECT_EQ(Main->Game().PlayParams[poWordList].Str, "/usr/share/dict/words");
  Finish();
  filetest::WriteAll(IniName, "\xEF\xBB\xBF\r\n");
  Ini = std::make_unique<TDIniFile>(IniName);
  SetMainIni(Ini.get());
  Main = std::make_unique<TfMain>();
  EXPECT_EQ(Main->Game().GameParams[voCubesFileName].Str, "Cubes\\English 1986 (easy).csv");
  EXPECT_EQ(Main->Game().PlayParams[poWordList].Str, "") << "no word list chosen: the system's list of the language";
}

// Full screen hides the menu and status bars, draws the time into the board's picture (and
// redraws it when the time text changes) and returns to the old place.
TEST_F(MainTest, FullScreenShowsTheTimeInThePictureAndReturnsToTheOldPlace) {
  // The paper game: typed play's controls would share the screen (their own test shows that).
  Create("GameTime=600000\r\n[GUI Options]\r\nDelayedDisplay=0\r\n[Play Options]\r\nTypeWords=0\r\n");
  Main->show();
  Main->setGeometry(60, 50, 300, 320);
  QApplication::processEvents();
  const QRect Before = Main->geometry();
  auto* Escape = Main->findChild<QShortcut*>();
  ASSERT_NE(Escape, nullptr);
  EXPECT_FALSE(Escape->isEnabled()) << "Escape belongs to full screen";
  Item("NewGame1")->trigger();
  Item("FullScreen1")->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(Main->FullScreen());
  EXPECT_TRUE(Item("FullScreen1")->isChecked());
  EXPECT_TRUE(Main->isFullScreen());
  EXPECT_TRUE(Escape->isEnabled());
  EXPECT_EQ(Escape->key(), QKeySequence(Qt::Key_Escape));
  EXPECT_FALSE(Main->MainMenu1().isVisible());
  EXPECT_FALSE(Main->findChild<QWidget*>("StatusBar")->isVisible());
  EXPECT_EQ(Main->DImage().size(), Main->size()) << "the board takes the whole screen";

  ProcessDelayedCalls();  // the new game's repaint
  Main->DImage().repaint();
  ASSERT_FALSE(Main->DImage().NeedFill());
  Main->Game().TimerTimer();  // 10:00 becomes 9:59.75, still shown as 10:00
  EXPECT_FALSE(Main->DImage().NeedFill()) << "an unchanged time text is not drawn again";
  for (int Tick = 0; Tick < 3; ++Tick) Main->Game().TimerTimer();
  EXPECT_TRUE(Main->DImage().NeedFill()) << "the new time text is drawn";

  Item("FullScreen1")->trigger();
  QApplication::processEvents();
  EXPECT_FALSE(Main->FullScreen());
  EXPECT_FALSE(Escape->isEnabled());
  EXPECT_TRUE(Main->MainMenu1().isVisible());
  EXPECT_EQ(Main->geometry(), Before);
}

// Rotate Board turns the view a quarter turn at a time; the dealt board and its text stay.
TEST_F(MainTest, RotateBoardTurnsTheViewOnly) {
  Create();
  const std::string Text = Main->Game().Board.BoardText(Main->Game().Cubes);
  for (const int32_t Expected : {1, 2, 3, 0}) {
    Item("RotateBoard1")->trigger();
    EXPECT_EQ(Main->Rotation(), Expected);
    EXPECT_EQ(Main->Game().Board.BoardText(Main->Game().Cubes), Text);
  }
}

TEST_F(MainTest, WindowLayoutAndStatusTextsAfterCreation) {
  Create();
  EXPECT_EQ(Main->windowTitle().toStdString(), "Vorkle");
  EXPECT_EQ(Main->Name(), "fMain");
  EXPECT_EQ(Main->StatusText(RemainTimePanel), "Remain time: 3:00");
  EXPECT_EQ(Main->StatusText(BoardPanel), "16 cubes placed on 4\u00D74 board.");
  EXPECT_EQ(Main->DImage().DisplayMode(), dmCustom);
  EXPECT_EQ(Main->DImage().Zoom(), 1.0);
  EXPECT_EQ(Main->Timer().Interval(), 250u);
  EXPECT_TRUE(Main->Timer().ActiveOnly());
  Main->show();
  QApplication::processEvents();
  const QWidget* StatusBar = Main->findChild<QWidget*>("StatusBar");
  ASSERT_NE(StatusBar, nullptr);
  // The design width, or wider when the status texts need it.
  EXPECT_EQ(Main->DImage().width(), std::max(DesignClientWidth, StatusBar->sizeHint().width()));
  EXPECT_EQ(Main->DImage().height() + StatusBar->height(), DesignClientHeight);
  EXPECT_EQ(StatusBar->y(), Main->DImage().y() + Main->DImage().height()) << "the board lies above the status bar";
  EXPECT_EQ(Main->font().pixelSize(), FormFontHeight);
}

TEST_F(MainTest, OptionsAndPlaceAreLoadedBeforeTheyAreApplied) {
  Create("Width=5\r\nHeight=3\r\nGameTime=65000\r\n[fMain]\r\nLeft=40\r\nTop=30\r\nWidth=300\r\nHeight=320\r\n");
  EXPECT_EQ(Main->StatusText(BoardPanel), "16 cubes placed on 5\u00D73 board.");
  EXPECT_EQ(Main->StatusText(RemainTimePanel), "Remain time: 1:05");
  EXPECT_EQ(Main->Game().Board.SquareCount, 15);
  EXPECT_EQ(Main->pos(), QPoint(40, 30));
  EXPECT_EQ(Main->size(), QSize(300, 320));
}

TEST_F(MainTest, CopyBoardAsTextPutsFourLinesOfFourSquares) {
  Create();
  QGuiApplication::clipboard()->clear();
  Item("Copy1")->trigger();
  const std::string Text = QGuiApplication::clipboard()->text().toStdString();
  ASSERT_FALSE(Text.empty());
  EXPECT_EQ(Text.back(), '\n');
  EXPECT_EQ(Text, Main->Game().Board.BoardText(Main->Game().Cubes));
  std::istringstream In(Text);
  std::string Line;
  int Lines = 0;
  while (std::getline(In, Line)) {
    ++Lines;
    EXPECT_EQ(std::count(Line.begin(), Line.end(), '\t'), 3) << Line;
    EXPECT_EQ(Line.find('\r'), std::string::npos);
  }
  EXPECT_EQ(Lines, 4);
}

// The code on the clipboard, played through "Play Board Code...": a mistyped code and one of a
// set no cube file holds get their messages and the dialog comes back with the text as typed;
// the corrected code deals the board.
TEST_F(MainTest, CopiedBoardCodePlaysThroughTheDialogAfterAMistypedTry) {
  Create();
  QGuiApplication::clipboard()->clear();
  Item("CopyBoardCode1")->trigger();
  const std::string Code = QGuiApplication::clipboard()->text().toStdString();
  const std::string Board = Main->Game().Board.BoardText(Main->Game().Cubes);
  ASSERT_EQ(ParseBoardCode(Code).Error, bcNone) << Code;
  Main->NewGame1Click();
  ASSERT_NE(Main->Game().Board.BoardText(Main->Game().Cubes), Board);
  Main->AbortGame1Click();

  std::string Mistyped = Code;
  Mistyped[Mistyped.size() - 4] = Mistyped[Mistyped.size() - 4] == 'A' ? 'B' : 'A';
  const std::string Missing = BoardCodeText({4, 4, (Main->Game().Cubes.SetId() + 1) & 0x7FFF, 7});
  std::vector<std::string> ShownAgain;
  const auto Type = [](const std::string& Text) {
    QLineEdit& Edit = GetStrDialog()->EditInput();
    Edit.selectAll();
    Edit.insert(QString::fromStdString(Text));
    GetStrDialog()->ButtonOk().click();
  };
  const auto TypeAfter = [&](const std::string& Text) {
    return [&, Text] {
      ShownAgain.push_back(GetStrDialog()->EditInput().text().toStdString());
      Type(Text);
    };
  };
  WhileShown({[&] { Type(Mistyped); }, TypeAfter(Missing), TypeAfter(Code)});
  Item("PlayBoardCode1")->trigger();
  EXPECT_EQ(ShownAgain, (std::vector<std::string>{Mistyped, Missing}));
  ASSERT_EQ(Presenter.Shown.size(), 2u);
  EXPECT_EQ(Presenter.Shown[0].Level, mlError);
  EXPECT_NE(Presenter.Shown[0].Text.find("'" + Mistyped + "' is mistyped"), std::string::npos);
  EXPECT_NE(Presenter.Shown[1].Text.find("needs the cube set"), std::string::npos) << Presenter.Shown[1].Text;
  EXPECT_EQ(Main->Game().Board.BoardText(Main->Game().Cubes), Board);
  EXPECT_TRUE(Main->Game().NewGame1Checked());
  EXPECT_EQ(GetStrDialog()->windowTitle().toStdString(), "Play Board Code");

  // Cancel plays nothing.
  Main->NewGame1Click();
  const std::string Dealt = Main->Game().Board.BoardText(Main->Game().Cubes);
  WhileShown({[] { GetStrDialog()->ButtonCancel().click(); }});
  Item("PlayBoardCode1")->trigger();
  EXPECT_EQ(Main->Game().Board.BoardText(Main->Game().Cubes), Dealt);
}

TEST_F(MainTest, CopyBoardAsImagePutsTheViewsPicture) {
  Create();
  Main->show();
  QApplication::processEvents();
  Main->DImage().repaint();
  QGuiApplication::clipboard()->setText("x");
  Item("CopyBoardAsImage1")->trigger();
  const QImage Picture = QGuiApplication::clipboard()->image();
  ASSERT_FALSE(Picture.isNull());
  EXPECT_EQ(Picture.size(), Main->DImage().size());
  const TDBitmap& Buffer = Main->DImage().Bitmap();
  const QRgb Expected = Buffer.GetPixelAddr(100, 100)->L & 0xFFFFFF;
  EXPECT_EQ(Picture.pixel(100, 100) & 0xFFFFFF, Expected);
}

TEST_F(MainTest, ClosingDuringAGameAsksFirst) {
  Create();
  Main->show();
  EXPECT_TRUE(Main->close()) << "no game: closes without a question";
  EXPECT_TRUE(Presenter.Shown.empty());

  struct Case {
    const char* Answer;
    bool Closes;
  };
  for (const Case& C : {Case{"&No", false}, Case{"&Yes", true}}) {
    Main->show();
    Item("NewGame1")->trigger();
    ASSERT_TRUE(Main->Game().NewGame1Checked());
    Presenter.Shown.clear();
    Presenter.Script = {C.Answer};
    EXPECT_EQ(Main->close(), C.Closes) << C.Answer;
    ASSERT_EQ(Presenter.Shown.size(), 1u);
    EXPECT_EQ(Presenter.Shown[0].Text, "Abort Game?");
    EXPECT_EQ(Presenter.Shown[0].Buttons, (std::vector<std::string>{"&Yes", "&No"}));
    EXPECT_TRUE(Main->Game().NewGame1Checked()) << "closing does not end the game";
  }
}

TEST_F(MainTest, NewGameRunsTheClockAndGameOverSounds) {
  std::vector<std::string> Played;
  SetSoundEventPlayer([&](std::string_view Name) { Played.emplace_back(Name); });
  Create("GameTime=500\r\n");
  Item("NewGame1")->trigger();
  EXPECT_TRUE(Item("NewGame1")->isChecked());
  EXPECT_EQ(Main->StatusText(RemainTimePanel), "Remain time: 0:01");
  RunIdlePass();  // the reset makes the first tick follow at once
  EXPECT_EQ(Main->Game().RemainTime(), 250);
  Main->Game().TimerTimer();
  EXPECT_EQ(Main->Game().RemainTime(), 0);
  EXPECT_EQ(Played, (std::vector<std::string>{"Game Over"}));
  EXPECT_FALSE(Item("NewGame1")->isChecked());
  EXPECT_EQ(Main->StatusText(RemainTimePanel), "Remain time: 0:00");

  SetSoundEventPlayer({});
  Item("AbortGame1")->trigger();
  EXPECT_TRUE(Log.Has("Sound event \"Game Over\"", mlDebug)) << "without a player the event is logged";
}

// Counts the paint events of the widgets it watches, by object name.
class TPaintCounter : public QObject {
 public:
  std::map<std::string, int> Paints;
  void Watch(QObject* Widget) { Widget->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::Paint) ++Paints[Watched->objectName().toStdString()];
    return false;
  }
};

TEST_F(MainTest, ARunningClockRepaintsOnlyItsPanelAndOnlyWhenItsTextChanges) {
  // The paper game: typed play's end closes its controls, which lays the window out anew.
  Create("GameTime=3000\r\n[Play Options]\r\nTypeWords=0\r\n");
  Main->show();
  QApplication::processEvents();
  Item("NewGame1")->trigger();
  SetDelayed(false);
  ProcessDelayedCalls();  // the new board's repaint
  QApplication::processEvents();  // the new board and both texts are shown
  TPaintCounter Counter;
  for (const char* Name : {"StatusPanel0", "StatusPanel1", "DImage", "StatusBar"})
    Counter.Watch(Main->findChild<QWidget*>(Name));
  Counter.Watch(Main.get());

  // Twelve ticks of 250 ms: the shown whole seconds change three times (3 to 2, 1 and 0).
  std::vector<std::string> Shown;
  for (int Tick = 0; Tick < 12; ++Tick) {
    Main->Game().TimerTimer();
    const std::string Text = Main->StatusText(RemainTimePanel);
    if (Shown.empty() || Shown.back() != Text) Shown.push_back(Text);
  }
  QApplication::processEvents();
  EXPECT_EQ(Shown, (std::vector<std::string>{"Remain time: 0:03", "Remain time: 0:02", "Remain time: 0:01",
                                             "Remain time: 0:00"}));
  EXPECT_EQ(Counter.Paints["StatusPanel0"], 3) << "one paint per new text, none for an unchanged one";
  for (const char* Other : {"StatusPanel1", "DImage", "StatusBar", "fMain"})
    EXPECT_EQ(Counter.Paints[Other], 0) << Other << " was repainted for a new time text";

  // The panel paints its text over the window's background.
  const QImage Picture = Main->findChild<QWidget*>("StatusPanel0")->grab().toImage();
  std::set<QRgb> Colours;
  for (int X = 0; X < Picture.width(); ++X)
    for (int Y = 0; Y < Picture.height(); ++Y) Colours.insert(Picture.pixel(X, Y));
  EXPECT_GT(Colours.size(), 2u) << "background and text";
}

// Without a game the clock stops once the board's repaint has run, so an idle window does not
// wake the program; a new game or a repaint request starts it again.
TEST_F(MainTest, ClockRunsOnlyDuringAGameOrForAPendingRepaint) {
  Create("GameTime=500\r\n");
  SetDelayed(false);
  RunIdlePass();  // the start-up repaint's tick runs once its period has passed
  for (int Pass = 0; Pass < 200 && Main->Timer().Enabled(); ++Pass) {
    QThread::msleep(5);
    RunIdlePass();
  }
  EXPECT_FALSE(Main->Timer().Enabled()) << "no game and nothing to repaint";
  EXPECT_FALSE(DelayedCallsPending());

  Main->RequestRepaint();
  EXPECT_TRUE(Main->Timer().Enabled()) << "a repaint waits for the next tick";
  EXPECT_TRUE(DelayedCallsPending());

  Item("NewGame1")->trigger();
  RunIdlePass();  // the reset makes the first tick follow at once
  EXPECT_FALSE(DelayedCallsPending());
  EXPECT_TRUE(Main->Timer().Enabled()) << "the game's clock runs";
  for (int Pass = 0; Pass < 400 && (Item("NewGame1")->isChecked() || Main->Timer().Enabled()); ++Pass) {
    QThread::msleep(5);
    RunIdlePass();
  }
  EXPECT_FALSE(Item("NewGame1")->isChecked()) << "the game ran out";
  EXPECT_FALSE(Main->Timer().Enabled()) << "and its last repaint stopped the clock";
}

TEST_F(MainTest, DelayedCallZeroRepaintsTheBoardWhileTheWindowExists) {
  Create();
  Main->show();
  QApplication::processEvents();
  Main->DImage().repaint();
  ASSERT_FALSE(Main->DImage().NeedFill());
  SetDelayed(false);
  RequestDelayedCall(0);
  ProcessDelayedCalls();
  EXPECT_TRUE(Main->DImage().NeedFill());
  Main.reset();
  RequestDelayedCall(0);
  ProcessDelayedCalls();  // the slot no longer reaches the destroyed window
}

// "Manual" opens the program's own manual beside the program, which the build delivers there.
TEST_F(MainTest, ManualOpensTheManualBesideTheProgram) {
  Create();
  std::vector<std::string> Opened;
  SetDocumentOpener([&](const std::string& Address) { Opened.push_back(Address); });
  Item("Manual1")->trigger();
  const std::string Manual = ProgramFolder() + "ReadMe/index.html";
  EXPECT_EQ(Opened, (std::vector<std::string>{Manual}));
  const std::string Text = filetest::ReadAll(Manual);
  ASSERT_FALSE(Text.empty()) << Manual;
  EXPECT_EQ(Text.find("http://"), std::string::npos) << "readable offline";
  EXPECT_EQ(Text.find("https://"), std::string::npos) << "readable offline";
  // It describes every command of the menu and every command-line parameter.
  std::vector<std::string> Topics = {"Log", "Help", "Minimized", "Exit", "Board", "Vorkle.ini", "Remain time", "Abort Game?"};
  for (QAction* Top : Main->MainMenu1().actions()) {
    Topics.push_back(Top->text().remove('&').toStdString());
    for (QAction* Command : Top->menu()->actions()) Topics.push_back(Command->text().remove('&').toStdString());
  }
  for (const std::string& Topic : Topics) EXPECT_NE(Text.find(Topic), std::string::npos) << Topic;
}

// Every menu and every command has an access key, none used twice on its level, so that
// Alt+F opens "File" and a letter then chooses the command.
TEST_F(MainTest, MenusAndCommandsHaveDistinctAccessKeys) {
  Create();
  auto CheckLevel = [](const QList<QAction*>& Actions, const char* Level) {
    std::set<int> Keys;
    for (QAction* A : Actions) {
      const QKeySequence Key = QKeySequence::mnemonic(A->text());
      ASSERT_FALSE(Key.isEmpty()) << Level << ": " << A->text().toStdString();
      EXPECT_TRUE(Keys.insert(Key[0].toCombined()).second) << Level << ": " << A->text().toStdString();
    }
  };
  CheckLevel(Main->MainMenu1().actions(), "menu bar");
  EXPECT_EQ(QKeySequence::mnemonic(Main->MainMenu1().actions()[0]->text()), QKeySequence(Qt::ALT | Qt::Key_F));
  for (QAction* Top : Main->MainMenu1().actions()) CheckLevel(Top->menu()->actions(), Top->objectName().toUtf8().data());
}

// A stored window place that does not fit the screen (far too large, zero, negative, far off
// it) is brought onto the work area at a sane size before the window shows, and the corrected
// place is what the settings keep.
TEST_F(MainTest, StoredPlaceBeyondTheScreenIsCorrectedAndKeptCorrected) {
  const QRect Area = QGuiApplication::primaryScreen()->availableGeometry();
  struct TCase {
    int32_t Width, Height, Left, Top;
  };
  const TCase Cases[] = {{100000, 100000, 40, 30}, {0, 0, 40, 30}, {-50, -70, 40, 30}, {300, 280, 90000, -90000},
                         {2147483647, 2147483647, 2147483647, -2147483647 - 1}};
  for (const TCase& C : Cases) {
    const std::string Name = std::to_string(C.Width) + "x" + std::to_string(C.Height);
    Create("[fMain]\r\nWidth=" + std::to_string(C.Width) + "\r\nHeight=" + std::to_string(C.Height) +
           "\r\nLeft=" + std::to_string(C.Left) + "\r\nTop=" + std::to_string(C.Top) + "\r\n");
    const QRect Place = Main->geometry();
    EXPECT_TRUE(Area.contains(Place)) << Name;
    EXPECT_GE(Place.width(), Main->minimumWidth()) << Name;
    EXPECT_GE(Place.height(), Main->minimumHeight()) << Name;
    EXPECT_GE(Place.width(), MinimumClientWidth) << Name;
    const std::vector<std::string> Lines = SectionLines(Finish(), "fMain");
    EXPECT_TRUE(HasLine(Lines, "Width=" + std::to_string(Place.width()))) << Name;
    EXPECT_TRUE(HasLine(Lines, "Height=" + std::to_string(Place.height()))) << Name;
    EXPECT_TRUE(HasLine(Lines, "Left=" + std::to_string(Place.left()))) << Name;
    EXPECT_TRUE(HasLine(Lines, "Top=" + std::to_string(Place.top()))) << Name;
  }
}

// The last status panel takes the rest of the window's width; the default window shows the
// board text whole.
TEST_F(MainTest, LastStatusPanelTakesTheRestOfTheWidth) {
  Create();
  Main->show();
  QApplication::processEvents();
  QWidget* Panel0 = Main->findChild<QWidget*>("StatusPanel0");
  QWidget* Panel1 = Main->findChild<QWidget*>("StatusPanel1");
  ASSERT_NE(Panel1, nullptr);
  const int TextWidth = Panel1->fontMetrics().horizontalAdvance(QString::fromStdString(Main->StatusText(BoardPanel)));
  EXPECT_GE(Panel1->width(), TextWidth) << "the default window cuts the board text";
  Main->resize(700, Main->height());
  QApplication::processEvents();
  EXPECT_EQ(Panel0->width(), StatusPanelWidth);
  EXPECT_GT(Panel1->width(), 700 - 2 * StatusPanelWidth) << "the last panel keeps its width in a wider window";
}

TEST_F(MainTest, SettingsAreWrittenWhenTheWindowIsDestroyed) {
  Create();
  Main->move(25, 35);
  Main->Game().GameParams[voWidth].Num = 6;
  Main->Game().GUIParams[goShowCubeId].Num = 1;
  const std::string Text = Finish();
  ASSERT_GE(Text.size(), 5u);
  EXPECT_EQ(Text.substr(0, 5), "\xEF\xBB\xBF\r\n");
  const auto Window = SectionLines(Text, "fMain");
  EXPECT_TRUE(HasLine(Window, "Left=25"));
  EXPECT_TRUE(HasLine(Window, "Top=35"));
  EXPECT_TRUE(HasLine(Window, "WindowState=wsNormal"));
  const auto Game = SectionLines(Text, "Vorkle Options");
  EXPECT_TRUE(HasLine(Game, "GameTime=180000"));
  EXPECT_TRUE(HasLine(Game, "Width=6"));
  EXPECT_TRUE(HasLine(Game, "Height=4"));
  EXPECT_TRUE(HasLine(Game, "CubesFileName=" + CubeFile));
  const auto GUI = SectionLines(Text, "GUI Options");
  EXPECT_EQ(GUI.size(), 6u);
  EXPECT_TRUE(HasLine(GUI, "ShowCubeId=true") || HasLine(GUI, "ShowCubeId=1")) << Text;
}

// "Show Words" reads the word list of the play options, lists the board's words of it in the
// words dialog, is off while a game runs, and says so when the list cannot be read.
TEST_F(MainTest, ShowWordsListsTheBoardsWordsOfTheChosenListAfterTheGame) {
  const std::string List = PathOf("words.txt");
  Create("[Play Options]\r\nWordList=" + List + "\r\n");
  const TVorkleGame& Game = Main->Game();
  const auto Square = [&Game](int32_t X, int32_t Y) {
    return SquareText(Game.Cubes, Game.Board.Board[static_cast<size_t>(X + Y * Game.Board.BoardWidth)]);
  };
  Main->NewGame1Click();
  EXPECT_FALSE(Item("ShowWords1")->isEnabled()) << "off while a game runs";
  Main->ShowWords1Click();
  EXPECT_TRUE(WordsDialog() == nullptr || !WordsDialog()->isVisible());
  Main->AbortGame1Click();
  ASSERT_TRUE(Item("ShowWords1")->isEnabled());
  // Two words along the top row and the diagonal of the board the game left, written in small
  // letters, and one that no cube of the set can show.
  std::string Row = Square(0, 0) + Square(1, 0) + Square(2, 0);
  std::string Diagonal = Square(0, 0) + Square(1, 1) + Square(2, 2) + Square(3, 3);
  filetest::WriteAll(List, QString::fromStdString(Row).toLower().toStdString() + "\n" +
                               QString::fromStdString(Diagonal).toLower().toStdString() + "\nqqqqq\n");
  std::set<std::pair<std::string, int32_t>> Expected;
  for (const std::string& Word : {Row, Diagonal})
    Expected.emplace(QString::fromStdString(Word).toUpper().toStdString(), WordPoints(static_cast<int32_t>(CodePointCount(Word))));

  std::set<std::pair<std::string, int32_t>> Listed;
  std::string Summary;
  WhileShown({[&] {
    TfWords* Dialog = WordsDialog();
    ASSERT_NE(Dialog, nullptr);
    for (int i = 0; i < Dialog->ListWords().topLevelItemCount(); ++i)
      Listed.emplace(Dialog->ListWords().topLevelItem(i)->text(0).toStdString(),
                     Dialog->ListWords().topLevelItem(i)->text(1).toInt());
    Summary = Dialog->LabelTotal().text().toStdString();
    Dialog->ButtonOk().click();
  }});
  Item("ShowWords1")->trigger();
  EXPECT_EQ(Listed, Expected);
  int32_t Total = 0;
  for (const auto& Word : Expected) Total += Word.second;
  EXPECT_EQ(Summary, std::to_string(Expected.size()) + (Expected.size() == 1 ? " word, " : " words, ") +
                         std::to_string(Total) + (Total == 1 ? " point" : " points"));
  EXPECT_TRUE(Presenter.Shown.empty());

  // A list that cannot be read: one message naming it, no words dialog.
  std::filesystem::remove(List);
  Item("ShowWords1")->trigger();
  ASSERT_EQ(Presenter.Shown.size(), 1u);
  EXPECT_NE(Presenter.Shown[0].Text.find(List), std::string::npos) << Presenter.Shown[0].Text;
  EXPECT_FALSE(WordsDialog()->isVisible());
  delete WordsDialog();
}

}  // namespace
