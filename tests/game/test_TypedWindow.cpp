// Typed play in the main window: words typed and traced on a dealt board, their refusals and
// sounds, the entry's filter, the results window at the end, and the window without typed play.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QAction>
#include <QKeySequence>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "foundation/uRandom.h"
#include "foundation/uTranslate.h"
#include "game/uMain.h"
#include "game/ufResults.h"
#include "numbers/uCharTable.h"
#include "numbers/uOutputFormat.h"
#include "settings/uCommon.h"
#include "settings/uDIniFile.h"
#include "tests/files/FileTestKit.h"
#include "tests/platform/test_AppLoopKit.h"

namespace {

class TypedWindowTest : public filetest::TFileTest {
 protected:
  static void SetUpTestSuite() { EnsureTestApplication(); }

  void SetUp() override {
    TFileTest::SetUp();
    SetLocaleFormats(TLocaleFormats());
    SetTranslator({});
    SetPluralTranslator({});
    ResetGlobalOptions();
    RandSeed(5);
    const char* Source = std::getenv("VORKLE_SOURCE_DIR");
    ASSERT_NE(Source, nullptr);
    CubeFile = std::string(Source) + "/data/Cubes/English 1986 (easy).csv";
    IniName = PathOf("Vorkle.ini");
    SetSoundEventPlayer([this](std::string_view Name) { Sounds.emplace_back(Name); });
  }

  void TearDown() override {
    delete ResultsDialog();
    Main.reset();
    SetMainIni(nullptr);
    Ini.reset();
    SetSoundEventPlayer({});
    ClearDelayedCalls();
    TFileTest::TearDown();
  }

  // Opens the settings file with Text as its play options and creates the window.
  void Create(const std::string& PlayOptions) {
    filetest::WriteAll(IniName, "\xEF\xBB\xBF\r\n[Vorkle Options]\r\nCubesFileName=" + CubeFile +
                                    "\r\n[Play Options]\r\n" + PlayOptions);
    Ini = std::make_unique<TDIniFile>(IniName);
    SetMainIni(Ini.get());
    Main = std::make_unique<TfMain>();
    Main->resize(400, 400);
    Main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Main.get()));
    Main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Main.get()));
  }

  std::string Square(int32_t Index) const {
    const TVorkleGame& Game = Main->Game();
    return SquareText(Game.Cubes, Game.Board.Board[static_cast<size_t>(Index)]);
  }
  static std::string Lower(const std::string& Text) { return QString::fromStdString(Text).toLower().toStdString(); }
  static std::string Upper(const std::string& Text) { return QString::fromStdString(Text).toUpper().toStdString(); }

  // Deals a board, then plays that board again with a word list of the word along the top row
  // (squares 0, 1, 2) and the word down the diagonal (0, 5, 10, 15), both in small letters.
  void PlayBoardWithTwoWords() {
    Main->NewGame1Click();
    ASSERT_TRUE(Main->Game().BoardCode(Code));
    Row = Square(0) + Square(1) + Square(2);
    Diagonal = Square(0) + Square(5) + Square(10) + Square(15);
    const std::string List = PathOf("words.txt");
    filetest::WriteAll(List, Lower(Row) + "\n" + Lower(Diagonal) + "\n");
    Main->Game().PlayParams[poWordList].Str = List;
    ASSERT_EQ(Main->Game().PlayBoardCode(Code), pcPlayed);
  }

  void Type(const std::string& Word) {
    QTest::keyClicks(&Main->WordEntry(), QString::fromStdString(Word));
    QTest::keyClick(&Main->WordEntry(), Qt::Key_Return);
  }

  // The centre of square Index in the board control's points (upright board, 4 x 4).
  QPoint Centre(int32_t Index) const {
    TDImage& Image = Main->DImage();
    const TBoardGeometry G = BoardGeometry(Image.width(), Image.height(), 4, 4, true);
    const TRect T = G.Tile(Index % 4, Index / 4);
    return {(T.Left + T.Right) / 2, (T.Top + T.Bottom) / 2};
  }

  std::vector<std::pair<std::string, std::string>> Rows(QTreeWidget& List) const {
    std::vector<std::pair<std::string, std::string>> All;
    for (int i = 0; i < List.topLevelItemCount(); ++i)
      All.emplace_back(List.topLevelItem(i)->text(0).toStdString(), List.topLevelItem(i)->text(1).toStdString());
    return All;
  }

  std::string CubeFile;
  std::string IniName;
  std::unique_ptr<TDIniFile> Ini;
  std::unique_ptr<TfMain> Main;
  std::vector<std::string> Sounds;
  std::string Row, Diagonal;
  std::string Code;  // the board's code
};


int32_t Points(const std::string& Word) { return WordPoints(static_cast<int32_t>(CodePointCount(Word))); }

TEST_F(TypedWindowTest, TypedAndTracedWordsAreScoredRefusedAndReviewedAtTheEnd) {
  Create("");
  PlayBoardWithTwoWords();
  ASSERT_TRUE(Main->TypedGame());
  EXPECT_TRUE(Main->WordEntry().isVisible());
  EXPECT_TRUE(Main->FoundList().isVisible());
  EXPECT_EQ(Main->StatusText(BoardPanel), "Score: 0 (0 words)");

  // Typing marks the path at once; Return counts the word.
  QTest::keyClicks(&Main->WordEntry(), QString::fromStdString(Lower(Row)));
  EXPECT_EQ(Main->MarkedSquares(), (TBoardPath{0, 1, 2}));
  QTest::keyClick(&Main->WordEntry(), Qt::Key_Return);
  EXPECT_TRUE(Main->WordEntry().text().isEmpty());
  EXPECT_TRUE(Main->MarkedSquares().empty());
  using TRows = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(Rows(Main->FoundList()), (TRows{{Upper(Row), std::to_string(Points(Row))}}));
  EXPECT_EQ(Main->StatusText(BoardPanel), "Score: " + std::to_string(Points(Row)) + " (1 word)");
  EXPECT_EQ(Sounds, std::vector<std::string>{"Word Accepted"});

  // Letters with no path show in the error colour and mark nothing; each refusal says why.
  QTest::keyClicks(&Main->WordEntry(), "qqq");
  EXPECT_TRUE(Main->MarkedSquares().empty());
  EXPECT_EQ(Main->WordEntry().palette().color(QPalette::Text), QColor(Qt::red));
  QTest::keyClick(&Main->WordEntry(), Qt::Key_Return);
  EXPECT_EQ(Main->StatusText(BoardPanel), "Not on the board.");
  Type(Row);
  EXPECT_EQ(Main->StatusText(BoardPanel), "Already found.");
  // A word on the board that the list does not hold: the first of three paths whose word is
  // neither listed word.
  for (const std::string& Other : {Square(2) + Square(1) + Square(0), Square(0) + Square(4) + Square(8),
                                   Square(1) + Square(5) + Square(9)}) {
    if (Upper(Other) == Upper(Row) || Upper(Other) == Upper(Diagonal)) continue;
    Type(Other);
    break;
  }
  EXPECT_EQ(Main->StatusText(BoardPanel), "Not in the word list.");
  EXPECT_EQ(Sounds, (std::vector<std::string>{"Word Accepted", "Word Rejected", "Word Rejected", "Word Rejected"}));
  EXPECT_EQ(Main->FoundList().topLevelItemCount(), 1);

  // Escape empties the entry.
  QTest::keyClicks(&Main->WordEntry(), "ab");
  QTest::keyClick(&Main->WordEntry(), Qt::Key_Escape);
  EXPECT_TRUE(Main->WordEntry().text().isEmpty());

  // Tracing: down the diagonal, back one square (the path shrinks) and on again; the release
  // submits the word.
  TDImage& Image = Main->DImage();
  QTest::mousePress(&Image, Qt::LeftButton, {}, Centre(0));
  QTest::mouseMove(&Image, Centre(5));
  QTest::mouseMove(&Image, Centre(10));
  EXPECT_EQ(Main->MarkedSquares(), (TBoardPath{0, 5, 10}));
  QTest::mouseMove(&Image, Centre(5));
  EXPECT_EQ(Main->MarkedSquares(), (TBoardPath{0, 5}));
  QTest::mouseMove(&Image, Centre(7));  // not a neighbour: ignored
  QTest::mouseMove(&Image, Centre(10));
  QTest::mouseMove(&Image, Centre(15));
  EXPECT_EQ(Main->WordEntry().text().toStdString(), Upper(Diagonal));
  QTest::mouseRelease(&Image, Qt::LeftButton, {}, Centre(15));
  EXPECT_EQ(Rows(Main->FoundList()), (TRows{{Upper(Diagonal), std::to_string(Points(Diagonal))},
                                            {Upper(Row), std::to_string(Points(Row))}}));
  EXPECT_EQ(Main->TypedPlay().Found().back().Path, (TBoardPath{0, 5, 10, 15}));

  // The end: the entry closes, the results show and copy, a click marks a word's path.
  Main->AbortGame1Click();
  EXPECT_FALSE(Main->TypedGame());
  EXPECT_FALSE(Main->WordEntry().isVisible());
  TfResults* Results = ResultsDialog();
  ASSERT_NE(Results, nullptr);
  EXPECT_TRUE(Results->isVisible());
  EXPECT_EQ(Rows(Results->ListFound()), (TRows{{Upper(Row), std::to_string(Points(Row))},
                                                {Upper(Diagonal), std::to_string(Points(Diagonal))}}));
  EXPECT_EQ(Results->ListMissed().topLevelItemCount(), 0);
  const int32_t Total = Points(Row) + Points(Diagonal);
  EXPECT_EQ(Results->LabelSummary().text().toStdString(),
            "Found 2 of 2 words, " + std::to_string(Total) + " of " + std::to_string(Total) + " points (100 %)");
  QGuiApplication::clipboard()->clear();
  Results->ButtonCopy().click();
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(),
            Upper(Row) + "\t" + std::to_string(Points(Row)) + "\n" + Upper(Diagonal) + "\t" +
                std::to_string(Points(Diagonal)) + "\nTotal\t" + std::to_string(Total) + "\n\nMissed\n");
  QTreeWidget& Found = Results->ListFound();
  QTest::mouseClick(Found.viewport(), Qt::LeftButton, {}, Found.visualItemRect(Found.topLevelItem(1)).center());
  EXPECT_EQ(Main->TypedPlay().PathWord(Main->MarkedSquares()), Upper(Diagonal));
  EXPECT_EQ(Main->TypedPlay().Submit(Row, 0), wrGameOver);
  QTest::keyClick(Results, Qt::Key_Escape);
  EXPECT_FALSE(Results->isVisible());
}

TEST_F(TypedWindowTest, LettersTypedOnTheBoardGoToTheEntryAndBadPastesAreRefused) {
  Create("");
  PlayBoardWithTwoWords();
  Main->DImage().setFocus();
  QTest::keyClicks(&Main->DImage(), QString::fromStdString(Lower(Square(0))));
  EXPECT_EQ(Main->WordEntry().text().toStdString(), Lower(Square(0)));
  EXPECT_EQ(Main->MarkedSquares(), TBoardPath{0});

  // Blanks and digits are dropped; controls, emoji, right-to-left text and floods are refused
  // and leave the entry as it was.
  const std::string Before = Main->WordEntry().text().toStdString();
  for (const std::string& Pasted : {std::string("\u05E9\u05DC"), std::string("x\xF0\x9F\x98\x80"),
                                    std::string(100000, 'e'), std::string("a\u202Eb")}) {
    QGuiApplication::clipboard()->setText(QString::fromStdString(Pasted));
    Main->WordEntry().end(false);
    Main->WordEntry().paste();
    EXPECT_EQ(Main->WordEntry().text().toStdString(), Before) << Pasted.substr(0, 8);
    EXPECT_EQ(Main->StatusText(BoardPanel), "Only letters can be typed.");
  }
  QGuiApplication::clipboard()->setText(" 1 a-b ");
  Main->WordEntry().paste();
  EXPECT_EQ(Main->WordEntry().text().toStdString(), Before + "ab");
}

TEST_F(TypedWindowTest, FullScreenKeepsTheEntryAndTheFoundWordsInLargeType) {
  Create("");
  PlayBoardWithTwoWords();
  const auto TypeHeight = [](const QWidget& Control) { return QFontMetrics(Control.font()).height(); };
  const int Normal = TypeHeight(Main->WordEntry());
  Main->FullScreen1Click();
  EXPECT_TRUE(Main->WordEntry().isVisible());
  EXPECT_TRUE(Main->FoundList().isVisible());
  EXPECT_GT(TypeHeight(Main->WordEntry()), Normal * 3 / 2);
  EXPECT_GT(TypeHeight(Main->FoundList()), Normal * 3 / 2);
  // Escape empties a non-empty entry first and leaves full screen only from an empty one.
  QTest::keyClicks(&Main->WordEntry(), "ab");
  QTest::keyClick(&Main->WordEntry(), Qt::Key_Escape);
  EXPECT_TRUE(Main->WordEntry().text().isEmpty());
  EXPECT_TRUE(Main->FullScreen());
  QTest::keyClick(&Main->WordEntry(), Qt::Key_Escape);
  EXPECT_FALSE(Main->FullScreen());
  EXPECT_EQ(TypeHeight(Main->WordEntry()), Normal);
}

TEST_F(TypedWindowTest, WithoutAWordListTheGameRunsAndRefusesEveryWordWithoutADialog) {
  Create("WordList=" + PathOf("missing.txt") + "\r\n");
  Main->NewGame1Click();
  EXPECT_EQ(Main->StatusText(BoardPanel), "The word list " + PathOf("missing.txt") + " does not exist.");
  EXPECT_TRUE(Presenter.Shown.empty());
  Type(Square(0) + Square(1) + Square(2));
  EXPECT_EQ(Main->StatusText(BoardPanel), "No word list.");
  EXPECT_EQ(Main->FoundList().topLevelItemCount(), 0);
  Main->AbortGame1Click();
  ASSERT_NE(ResultsDialog(), nullptr);
  EXPECT_EQ(ResultsDialog()->LabelSummary().text().toStdString(), "Found 0 of 0 words, 0 of 0 points (0 %)");
}

// Keyboard-only play on the board: arrow keys move the cursor, Space adds its square, Backspace
// takes the last one off, Return submits; typed letters and the cursor's squares are one path.
TEST_F(TypedWindowTest, TheBoardsCursorBuildsWordsWithoutTheMouse) {
  Create("");
  PlayBoardWithTwoWords();
  enum : int { Typed0And1 = -1, Rotate = -2, Unfocus = -3 };  // steps other than keys
  const std::string Refused = "Only a square next to the word's last square can follow.";
  const std::string Twice = "This square is already in the word.";
  struct Case {
    const char* Name;
    std::vector<int> Steps;
    TBoardPath Path;      // the entry's path at the end
    int32_t Cursor;       // the cursor's square at the end
    std::string Status;   // the board panel's text when not empty
    bool FoundRow = false, FoundDiagonal = false;
  };
  const Case Cases[] = {
      {"arrows and Space along the top row", {Qt::Key_Space, Qt::Key_Right, Qt::Key_Space, Qt::Key_Right, Qt::Key_Space},
       {0, 1, 2}, 2, ""},
      {"Return submits the built word",
       {Qt::Key_Space, Qt::Key_Right, Qt::Key_Space, Qt::Key_Right, Qt::Key_Space, Qt::Key_Return}, {}, 2, "",
       true},
      {"diagonal steps take two arrows",
       {Qt::Key_Space, Qt::Key_Down, Qt::Key_Right, Qt::Key_Space, Qt::Key_Right, Qt::Key_Down, Qt::Key_Space,
        Qt::Key_Down, Qt::Key_Right, Qt::Key_Space, Qt::Key_Enter},
       {}, 15, "", false, true},
      {"a square not next to the last is refused", {Qt::Key_Space, Qt::Key_Right, Qt::Key_Right, Qt::Key_Space}, {0},
       2, Refused},
      {"a square twice is refused", {Qt::Key_Space, Qt::Key_Right, Qt::Key_Space, Qt::Key_Left, Qt::Key_Space},
       {0, 1}, 0, Twice},
      {"Backspace takes the last square off", {Qt::Key_Space, Qt::Key_Right, Qt::Key_Space, Qt::Key_Backspace}, {0},
       1, ""},
      {"Escape empties the path", {Qt::Key_Space, Qt::Key_Right, Qt::Key_Space, Qt::Key_Escape}, {}, 1, ""},
      {"the cursor stops at the edges",
       {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right},
       {}, 3, ""},
      {"typed letters go on with the cursor from the path's end",
       {Typed0And1, Qt::Key_Right, Qt::Key_Space, Qt::Key_Return}, {}, 2, "", true},
      {"arrows follow the turned board", {Rotate, Qt::Key_Down, Qt::Key_Space}, {1}, 1, ""},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    ASSERT_EQ(Main->Game().PlayBoardCode(Code), pcPlayed);
    while (Main->Rotation() != 0) Main->RotateBoard1Click();
    Main->DImage().setFocus();
    for (const int Step : C.Steps) {
      if (Step == Typed0And1) {
        Main->WordEntry().setFocus();
        QTest::keyClicks(&Main->WordEntry(), QString::fromStdString(Lower(Square(0) + Square(1))));
        QTest::keyClick(&Main->WordEntry(), Qt::Key_Tab);
        ASSERT_TRUE(Main->DImage().hasFocus());
      } else if (Step == Rotate) {
        Main->RotateBoard1Click();
      } else {
        QTest::keyClick(&Main->DImage(), static_cast<Qt::Key>(Step));
      }
    }
    EXPECT_EQ(Main->EntryPath(), C.Path);
    EXPECT_EQ(Main->MarkedSquares(), C.Path);
    EXPECT_EQ(Main->WordEntry().text().toStdString(), C.Path.empty() ? "" : Main->TypedPlay().PathWord(C.Path));
    EXPECT_EQ(Main->BoardCursor(), C.Cursor);
    if (!C.Status.empty()) {
      EXPECT_EQ(Main->StatusText(BoardPanel), C.Status);
    }
    std::vector<std::string> Found;
    for (const TTypedWord& Word : Main->TypedPlay().Found()) Found.push_back(Word.Word);
    std::vector<std::string> Expected;
    if (C.FoundRow) Expected.push_back(Upper(Row));
    if (C.FoundDiagonal) Expected.push_back(Upper(Diagonal));
    EXPECT_EQ(Found, Expected);
  }
}

// The cursor's square is framed while the board has the keyboard, and only then.
TEST_F(TypedWindowTest, TheCursorIsFramedWhileTheBoardHasTheKeyboard) {
  Create("");
  PlayBoardWithTwoWords();
  TDImage& Image = Main->DImage();
  QApplication::processEvents();
  const TBoardGeometry G = BoardGeometry(Image.Bitmap().Width(), Image.Bitmap().Height(), 4, 4, true);
  const TRect T = G.Tile(1, 0);
  // A point of the frame just inside the bevel, beside the letter.
  const auto FramePixel = [&] {
    QApplication::processEvents();
    return Image.Bitmap().GetPixelAddr(T.Left + G.Bevel, (T.Top + T.Bottom) / 2)->L & 0xFFFFFF;
  };
  const uint32_t Plain = FramePixel();
  Image.setFocus();
  QTest::keyClick(&Image, Qt::Key_Right);
  EXPECT_EQ(Main->BoardCursor(), 1);
  // The board is drawn on the window's next paint.
  EXPECT_TRUE(QTest::qWaitFor([&] { return FramePixel() != Plain; }, 2000));
  Main->WordEntry().setFocus();
  EXPECT_TRUE(QTest::qWaitFor([&] { return FramePixel() == Plain; }, 2000));
  // A marked square keeps its frame, in the colour that stands out from the marking.
  Image.setFocus();
  QTest::keyClick(&Image, Qt::Key_Space);
  EXPECT_EQ(Main->EntryPath(), TBoardPath{1});
  const auto MarkedFace = [&] {
    return Image.Bitmap().GetPixelAddr(T.Left + 2 * G.Bevel, T.Top + 2 * G.Bevel)->L & 0xFFFFFF;
  };
  EXPECT_TRUE(QTest::qWaitFor([&] { return MarkedFace() != Plain && FramePixel() != MarkedFace(); }, 2000));
}

// Every command of the window's menus has an access key or a shortcut, the results window's
// lists show a word's path when chosen with the arrow keys, and "View > Game Results" gives the
// window the keyboard after a game.
TEST_F(TypedWindowTest, TheResultsAreReachedAndReadByKeyboard) {
  Create("");
  PlayBoardWithTwoWords();
  QAction* GameResults = Main->findChild<QAction*>("GameResults1");
  ASSERT_NE(GameResults, nullptr);
  EXPECT_FALSE(GameResults->isEnabled());
  Type(Lower(Row));
  Main->AbortGame1Click();
  EXPECT_TRUE(GameResults->isEnabled());
  EXPECT_EQ(GameResults->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));
  TfResults* Results = ResultsDialog();
  ASSERT_NE(Results, nullptr);
  Results->hide();
  GameResults->trigger();
  EXPECT_TRUE(Results->isVisible());
  ASSERT_TRUE(QTest::qWaitForWindowActive(Results));
  EXPECT_TRUE(Results->ListFound().hasFocus());
  // The missed list holds the diagonal: Tab there, and the arrow key marks its path.
  QTest::keyClick(&Results->ListFound(), Qt::Key_Tab);
  ASSERT_TRUE(Results->ListMissed().hasFocus());
  QTest::keyClick(&Results->ListMissed(), Qt::Key_Down);
  EXPECT_EQ(Main->TypedPlay().PathWord(Main->MarkedSquares()), Upper(Diagonal));
  QTest::keyClick(&Results->ListMissed(), Qt::Key_Tab);
  EXPECT_TRUE(Results->ButtonCopy().hasFocus());
  QTest::keyClick(Results, Qt::Key_Escape);
  EXPECT_FALSE(Results->isVisible());
  for (QAction* Item : Main->MainMenu1().findChildren<QAction*>()) {
    if (Item->isSeparator() || Item->menu() != nullptr || Item->text().isEmpty()) continue;
    EXPECT_TRUE(Item->text().contains('&') || !Item->shortcut().isEmpty()) << Item->text().toStdString();
  }
}

TEST_F(TypedWindowTest, WithTypeWordsOffTheWindowIsThePaperGame) {
  Create("TypeWords=0\r\n");
  const QRect Board = Main->DImage().geometry();
  Main->NewGame1Click();
  EXPECT_FALSE(Main->TypedGame());
  EXPECT_FALSE(Main->WordEntry().isVisible());
  EXPECT_FALSE(Main->FoundList().isVisible());
  QApplication::processEvents();
  EXPECT_EQ(Main->DImage().geometry(), Board);
  EXPECT_EQ(Main->StatusText(BoardPanel), "16 cubes placed on 4\u00D74 board.");
  Main->AbortGame1Click();
  EXPECT_EQ(ResultsDialog(), nullptr);
  EXPECT_EQ(Sounds, std::vector<std::string>{"Game Over"});
}

}  // namespace
