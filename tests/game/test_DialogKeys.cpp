// Every dialog of the program by keyboard, in one table: opened the way the user opens it, it is
// the active window with the keyboard focus inside it and one default button; Return presses
// that button and Escape the dialog's cancel (the only button where a dialog merely informs),
// and either key closes the dialog.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "files/uWatch.h"
#include "foundation/uDTimer.h"
#include "foundation/uTranslate.h"
#include "game/uMain.h"
#include "game/ufResults.h"
#include "game/ufWords.h"
#include "messages/uMessages.h"
#include "settings/uCommon.h"
#include "settings/uDIniFile.h"
#include "shell/uCommonMenu.h"
#include "sounds/uSounds.h"
#include "tests/files/FileTestKit.h"
#include "tests/game/GameWindowTestKit.h"
#include "tests/platform/test_AppLoopKit.h"
#include "widgets/uGColor.h"
#include "widgets/uGetInt.h"
#include "widgets/uGetStr.h"
#include "widgets/uGetTime.h"
#include "widgets/uMsgDlg.h"
#include "widgets/ufSounds.h"

namespace {

class DialogKeysTest : public filetest::TFileTest {
 public:
  static void SetUpTestSuite() { EnsureTestApplication(); }

  void SetUp() override {
    TFileTest::SetUp();
    const std::string IniName = PathOf("Vorkle.ini");
    filetest::WriteAll(IniName, "\xEF\xBB\xBF\r\n[Vorkle Options]\r\nCubesFileName=" +
                                    gamewindowtest::PrepareWindowTest() + "\r\n");
    Ini = std::make_unique<TDIniFile>(IniName);
    SetMainIni(Ini.get());
    InstallMessageDialog();
    InstallSoundsDialog();
    CommonServices().ShowSoundsDialog = ShowSoundsDialog;
    SetSoundEventPlayer([](std::string_view) {});
    Main = std::make_unique<TfMain>();
    SetMainForm(Main.get());
    AddCommonMenuItems(Main->MainMenu1());
  }

  void TearDown() override {
    delete ResultsDialog();
    delete WordsDialog();
    SetMainForm(nullptr);
    Main.reset();
    CommonServices().ShowSoundsDialog = {};
    UninstallMessageDialog();
    ClearMessages();
    SetMainIni(nullptr);
    Ini.reset();
    SetSoundEventPlayer({});
    ClearDelayedCalls();
    WatchClear();
    TFileTest::TearDown();
  }

  void Trigger(const char* Item) {
    QAction* Action = Main->findChild<QAction*>(Item);
    ASSERT_NE(Action, nullptr) << Item;
    Action->trigger();
  }

  std::unique_ptr<TDIniFile> Ini;
  std::unique_ptr<TfMain> Main;
};

// A button's caption without its access-key mark.
std::string Plain(const QPushButton& Button) { return Button.text().remove('&').toStdString(); }

struct TDialogCase {
  const char* Name;
  // Opens the dialog the way the user does; it may run modally until the dialog closes.
  std::function<void(DialogKeysTest&)> Open;
  const char* Title;
  const char* Default;  // the caption of its default button, which Return presses
  const char* Cancel;   // the caption of the button Escape presses
  bool TakesFocus = true;  // false: the test gives it the focus before the keys
};

// Whether W is the dialog of case C as it should be found once shown.
bool IsShown(const QWidget* W, const TDialogCase& C) {
  return W != nullptr && W->isVisible() && W->windowTitle().toStdString() == C.Title;
}

// Opens the dialog of C, waits for it, checks its focus and buttons, presses Key at the focused
// control and checks that the expected button was pressed and the dialog closed.
void PressInDialog(DialogKeysTest& Test, const TDialogCase& C, Qt::Key Key) {
  const std::string Expected = Key == Qt::Key_Escape ? C.Cancel : C.Default;
  bool Done = false;
  QObject Context;
  QElapsedTimer Clock;
  Clock.start();
  auto* Poll = new QTimer(&Context);
  QObject::connect(Poll, &QTimer::timeout, &Context, [&] {
    QWidget* W = nullptr;
    for (QWidget* Top : QApplication::topLevelWidgets())
      if (IsShown(Top, C)) W = Top;
    if (W == nullptr || (C.TakesFocus && QApplication::activeWindow() != W)) {
      if (Clock.elapsed() < 5000) return;
      Poll->stop();
      Done = true;
      ADD_FAILURE() << (W == nullptr ? "the dialog did not show" : "the dialog did not take the focus");
      if (QWidget* Modal = QApplication::activeModalWidget()) Modal->close();
      if (W != nullptr) W->close();
      return;
    }
    Poll->stop();
    Done = true;
    if (!C.TakesFocus) {
      W->activateWindow();
      QApplication::setActiveWindow(W);
    }
    QWidget* Focus = QApplication::focusWidget();
    EXPECT_TRUE(Focus != nullptr && (Focus == W || W->isAncestorOf(Focus))) << "no control of it has the focus";
    std::vector<std::string> Defaults;
    std::vector<std::string> Pressed;
    for (QPushButton* Button : W->findChildren<QPushButton*>()) {
      if (Button->isVisible() && Button->isDefault()) Defaults.push_back(Plain(*Button));
      QObject::connect(Button, &QPushButton::clicked, &Context, [&Pressed, Button] { Pressed.push_back(Plain(*Button)); });
    }
    EXPECT_EQ(Defaults, std::vector<std::string>{C.Default}) << "its default button";
    QPointer<QWidget> Alive(W);
    QTest::keyClick(Focus != nullptr && W->isAncestorOf(Focus) ? Focus : W, Key);
    EXPECT_EQ(Pressed, std::vector<std::string>{Expected});
    QApplication::processEvents();
    EXPECT_TRUE(Alive.isNull() || !Alive->isVisible()) << "the dialog stays open";
  });
  Poll->start(10);
  C.Open(Test);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Done; }, 8000)) << "the dialog was not reached";
}

const TDialogCase Dialogs[] = {
    {"Vorkle Settings", [](DialogKeysTest& T) { T.Trigger("Settings1"); }, "Vorkle Settings", "OK", "Cancel"},
    {"GUI Settings", [](DialogKeysTest& T) { T.Trigger("GUISettings1"); }, "GUI Settings", "OK", "Cancel"},
    {"Play Settings", [](DialogKeysTest& T) { T.Trigger("PlaySettings1"); }, "Play Settings", "OK", "Cancel"},
    {"Global Options", [](DialogKeysTest& T) { T.Trigger("GlobalOptions1"); }, "Global Options", "OK", "Cancel"},
    {"Game Time", [](DialogKeysTest& T) { T.Trigger("GameTime1"); }, "Game Time", "OK", "Cancel"},
    {"number", [](DialogKeysTest&) { int32_t V = 3; GetNumber("Number", V, 1, 2, 9); }, "Number", "OK", "Cancel"},
    {"number, live",
     [](DialogKeysTest&) {
       int32_t V = 4;
       GetNumber("Zoom", V, 1, 4, 16, [](int64_t) {});
     },
     "Zoom", "OK", "Cancel"},
    {"time", [](DialogKeysTest&) { int32_t V = 60000; GetTime("Time", V, 0, 0, 3600000); }, "Time", "OK", "Cancel"},
    {"text", [](DialogKeysTest&) { std::string V; GetStr("Name", V, ""); }, "Name", "OK", "Cancel"},
    {"colour", [](DialogKeysTest&) { TColor V = clBlack; GetColor("Color", V, clBlack); }, "Color", "OK", "Cancel"},
    {"Sounds", [](DialogKeysTest& T) { T.Trigger("Sounds1"); }, "Sounds", "OK", "Cancel"},
    {"About", [](DialogKeysTest& T) { T.Trigger("About"); }, "About", "OK", "OK"},
    {"View Messages with no message",
     [](DialogKeysTest& T) {
       ClearMessages();
       T.Trigger("Messages1");
     },
     "Information", "OK", "OK"},
    // The answer of the case before is the message shown now.
    {"View Messages on an answered message", [](DialogKeysTest& T) { T.Trigger("Messages1"); }, "Information", "Close",
     "Close"},
    {"Statistics", [](DialogKeysTest& T) { T.Trigger("Statistics1"); }, "Statistics", "Close", "Cancel"},
    {"Words on the Board", [](DialogKeysTest&) { ShowBoardWords(TBoardWords{}, "words.txt"); }, "Words on the Board",
     "OK", "Cancel"},
    // The results open by themselves at a game's end, while the player may still be typing: the
    // main window keeps the keyboard, and the results answer the keys once they have it.
    {"Game Results", [](DialogKeysTest&) { ShowGameResults(TGameResults{}, {}); }, "Game Results", "OK", "Cancel",
     false},
    {"Abort Game? from File > Exit",
     [](DialogKeysTest& T) {
       T.Main->show();
       if (!T.Main->Game().NewGame1Checked()) T.Trigger("NewGame1");
       T.Trigger("Exit1");
     },
     "Confirmation", "Yes", "No"},
};

TEST_F(DialogKeysTest, EveryDialogTakesTheFocusAndAnswersReturnAndEscape) {
  Main->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Main.get()));
  for (const TDialogCase& C : Dialogs)
    for (const Qt::Key Key : {Qt::Key_Return, Qt::Key_Escape}) {
      SCOPED_TRACE(std::string(C.Name) + (Key == Qt::Key_Return ? ", Return" : ", Escape"));
      Main->show();
      Main->activateWindow();
      QApplication::setActiveWindow(Main.get());
      PressInDialog(*this, C, Key);
    }
}

}  // namespace
