// The message dialog as the presenter of the main window's questions: closing during a game
// and a missing cube file.
#include <QAction>
#include <QTextEdit>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "files/uWatch.h"
#include "foundation/uDTimer.h"
#include "foundation/uRandom.h"
#include "game/uMain.h"
#include "settings/uCommon.h"
#include "settings/uDIniFile.h"
#include "tests/files/FileTestKit.h"
#include "tests/messages/MsgDlgTestKit.h"

namespace {

using msgdlgtest::TStep;

// Each test gets a fresh temporary directory, fixed global options, random seed 5 and a recorder
// for game sounds; Create then builds the main window over an ini file written there, and TearDown
// takes it all down again.
class MsgDlgMainTest : public msgdlgtest::TMsgDlgTest {
 protected:
  void SetUp() override {
    TMsgDlgTest::SetUp();
    // The process id and the test name keep concurrent runs and different tests from sharing one
    // ini file.
    Dir = std::filesystem::temp_directory_path() /
          ("msgdlg_main_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(Dir);
    ResetGlobalOptions();
    RandSeed(5);
    const char* Source = std::getenv("VORKLE_SOURCE_DIR");
    // A missing variable stops the test here, before a path is built from a null pointer.
    ASSERT_NE(Source, nullptr);
    CubeFile = std::string(Source) + "/data/Cubes/English 1986 (easy).csv";
    SetSoundEventPlayer([this](std::string_view Name) { GameSounds.emplace_back(Name); });
  }

  void TearDown() override {
    // The window goes first, and the global ini pointer is cleared before the ini object is freed,
    // so the global never points at a destroyed object.
    Main.reset();
    SetMainIni(nullptr);
    Ini.reset();
    SetSoundEventPlayer({});
    // Pending delayed calls and watches are dropped so none of them runs during the next test.
    ClearDelayedCalls();
    WatchClear();
    std::filesystem::remove_all(Dir);
    TMsgDlgTest::TearDown();
  }

  void Create(const std::string& Cubes) {
    const std::string IniName = (Dir / "Vorkle.ini").string();
    // The ini starts with a UTF-8 byte order mark and uses CRLF line ends; the window is
    // constructed only after SetMainIni, so it reads this file.
    filetest::WriteAll(IniName, "\xEF\xBB\xBF\r\n[Vorkle Options]\r\nCubesFileName=" + Cubes + "\r\n");
    Ini = std::make_unique<TDIniFile>(IniName);
    SetMainIni(Ini.get());
    Main = std::make_unique<TfMain>();
  }

  void StartGame() {
    Main->show();
    // The game is started through the menu action, and the check confirms a game runs before close
    // is tried.
    Main->findChild<QAction*>("NewGame1")->trigger();
    ASSERT_TRUE(Main->Game().NewGame1Checked());
  }

  std::filesystem::path Dir;
  std::string CubeFile;
  std::vector<std::string> GameSounds;
  std::unique_ptr<TDIniFile> Ini;
  std::unique_ptr<TfMain> Main;
};

std::vector<QString> Captions(TfMsgDlg& D) {
  std::vector<QString> Result;
  for (QPushButton* B : D.AnswerButtons()) Result.push_back(B->text());
  return Result;
}

TEST_F(MsgDlgMainTest, ClosingDuringAGameAsksAbortGame) {
  Create(CubeFile);
  struct Case {
    const char* Answer;  // "" leaves the question alone until it closes itself
    bool Closes;
  };
  // Left alone last: a question closed without an answer is shown again after the next answer.
  for (const Case& C : {Case{"&No", false}, Case{"&Yes", true}, Case{"", false}}) {
    StartGame();
    GameSounds.clear();
    const std::string Choice = C.Answer;
    WhileShown({[&](TfMsgDlg& D) {
                  EXPECT_EQ(D.Caption(), "Confirmation");
                  EXPECT_EQ(D.MemoMsg().toPlainText(), "Abort Game?");
                  EXPECT_EQ(Captions(D), (std::vector<QString>{"&Yes", "&No"}));
                  if (Choice.empty()) {
                    // Left alone, 15,000 ms on the clock does not yet close the question; the next
                    // step adds 1 ms, and at 15,001 ms the timer tick must hide it.
                    Now += 15000;
                    D.Timer1Timer();
                    EXPECT_TRUE(D.isVisible());
                  } else {
                    // Index 0 is &Yes and 1 is &No, matching the caption order checked above.
                    Answer(D, Choice == "&Yes" ? 0 : 1).click();
                  }
                },
                [&](TfMsgDlg& D) {
                  if (D.isVisible()) {
                    Now += 1;
                    D.Timer1Timer();
                  }
                  EXPECT_FALSE(D.isVisible());
                }});
    // close() succeeds only after &Yes; &No and the unanswered question both keep the window open.
    EXPECT_EQ(Main->close(), C.Closes) << C.Answer;
    EXPECT_EQ(Main->isVisible(), !C.Closes) << C.Answer;
    EXPECT_TRUE(Main->Game().NewGame1Checked()) << "closing does not end the game";
    EXPECT_TRUE(GameSounds.empty()) << "no \"Game Over\" on closing";
    // The last recorded result is -1 when nobody answered, else the index of the chosen button.
    EXPECT_EQ(MessageAt(MessageCount() - 1).Res, Choice.empty() ? -1 : Choice == "&Yes" ? 0 : 1);
  }
  // Each of the three questions plays the question sound once.
  EXPECT_EQ(Played, (std::vector<std::string>(3, "SystemQuestion")));
}

TEST_F(MsgDlgMainTest, AMissingCubeFileAsksRetryOrIgnore) {
  const std::string Missing = (Dir / "missing.csv").string();
  int Shown = 0;
  std::vector<TStep> Steps;
  // Retry once, then Ignore.
  for (int Round = 0; Round < 2; ++Round)
    Steps.push_back([&, Round](TfMsgDlg& D) {
      ++Shown;
      EXPECT_EQ(D.Caption(), "Error");
      EXPECT_EQ(D.MemoMsg().toPlainText().toStdString(),
                "Error Code 2 - " + std::string(std::strerror(ENOENT)) + "\n'" + Missing + "'");
      EXPECT_EQ(Captions(D), (std::vector<QString>{"&Retry", "&Ignore"}));
      Answer(D, Round == 0 ? 0 : 1).click();
    });
  // The steps are queued before Create because the question appears while the window is being
  // constructed; Retry in round 0 makes it ask a second time.
  WhileShown(Steps);
  Create(Missing);
  EXPECT_EQ(Shown, 2);
  ASSERT_GE(MessageCount(), 2);
  // The recorded text keeps %1 where the shown text has the quoted path.
  EXPECT_EQ(MessageAt(0).Text, "Error Code 2 - " + std::string(std::strerror(ENOENT)) + "\n%1");
  EXPECT_TRUE(MessageAt(0).Retry);
}

}  // namespace
