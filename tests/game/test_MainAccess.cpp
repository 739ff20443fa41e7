// What assistive technology sees of the main window: the board as a table of named cells with
// the marked path as their selection, the status panels as labels, the announcements of time
// warnings and of the end of a game, the menus' names and access keys, and no splash.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/uDTimer.h"
#include "foundation/uRandom.h"
#include "foundation/uTranslate.h"
#include "game/uMain.h"
#include "settings/uCommon.h"
#include "settings/uDIniFile.h"
#include "shell/uSplash.h"
#include "tests/files/FileTestKit.h"
#include "tests/platform/test_AppLoopKit.h"

namespace {

class MainAccessTest : public filetest::TFileTest {
 protected:
  static void SetUpTestSuite() { EnsureTestApplication(); }

  void SetUp() override {
    TFileTest::SetUp();
    SetTranslator({});
    ResetGlobalOptions();
    RandSeed(5);
    const char* Source = std::getenv("VORKLE_SOURCE_DIR");
    ASSERT_NE(Source, nullptr);
    CubeFile = std::string(Source) + "/data/Cubes/English 1986 (easy).csv";
  }

  void TearDown() override {
    Main.reset();
    SetMainIni(nullptr);
    Ini.reset();
    SetTranslator({});
    ClearDelayedCalls();
    TFileTest::TearDown();
  }

  // A new window on a new settings file holding the game options Text.
  void Create(const std::string& Text = "") {
    Main.reset();
    SetMainIni(nullptr);
    Ini.reset();
    const std::string IniName = PathOf("Vorkle.ini");
    filetest::WriteAll(IniName, "\xEF\xBB\xBF\r\n[Vorkle Options]\r\nCubesFileName=" + CubeFile + "\r\n" + Text);
    Ini = std::make_unique<TDIniFile>(IniName);
    SetMainIni(Ini.get());
    Main = std::make_unique<TfMain>();
    Main->show();
    QApplication::processEvents();
  }

  QAccessibleInterface* Board() { return QAccessible::queryAccessibleInterface(&Main->DImage()); }
  // The board's cells read row by row as the board is copied as text.
  std::string CellTexts() {
    QAccessibleTableInterface* Table = Board()->tableInterface();
    std::string Text;
    for (int Row = 0; Row < Table->rowCount(); ++Row) {
      for (int Column = 0; Column < Table->columnCount(); ++Column)
        Text += (Column > 0 ? "\t" : "") + Table->cellAt(Row, Column)->text(QAccessible::Name).toStdString();
      Text += '\n';
    }
    return Text;
  }
  // The window's announcement object: its last child.
  QAccessibleInterface* Announcement() {
    QAccessibleInterface* Form = QAccessible::queryAccessibleInterface(Main.get());
    return Form->child(Form->childCount() - 1);
  }

  std::string CubeFile;
  std::unique_ptr<TDIniFile> Ini;
  std::unique_ptr<TfMain> Main;
};

// Every size of board, turned any way: a table of rows x columns whose cells read as the board
// copied as text, each cell placed over its tile and found again at its centre.
TEST_F(MainAccessTest, TheBoardIsATableOfItsSquaresAsCopied) {
  struct TCase {
    int32_t Width, Height, Rotation;
  };
  for (const TCase& c : {TCase{4, 4, 0}, TCase{5, 3, 1}, TCase{2, 6, 2}}) {
    Create("Width=" + std::to_string(c.Width) + "\r\nHeight=" + std::to_string(c.Height) + "\r\n");
    for (int32_t Turn = 0; Turn < c.Rotation; ++Turn) Main->RotateBoard1Click();
    Main->NewGame1Click();
    QApplication::processEvents();
    QAccessibleInterface* Iface = Board();
    ASSERT_NE(Iface, nullptr);
    EXPECT_EQ(Iface->role(), QAccessible::Table);
    EXPECT_EQ(Iface->text(QAccessible::Name), "Game board");
    QAccessibleTableInterface* Table = Iface->tableInterface();
    ASSERT_NE(Table, nullptr);
    EXPECT_EQ(Table->rowCount(), c.Height);
    EXPECT_EQ(Table->columnCount(), c.Width);
    EXPECT_EQ(Iface->childCount(), c.Width * c.Height);
    EXPECT_EQ(CellTexts(), Main->Game().Board.BoardText(Main->Game().Cubes));
    const QRect Control(Main->DImage().mapToGlobal(QPoint(0, 0)), Main->DImage().size());
    for (int Index = 0; Index < Iface->childCount(); ++Index) {
      QAccessibleInterface* Cell = Iface->child(Index);
      ASSERT_NE(Cell, nullptr);
      EXPECT_EQ(Cell->role(), QAccessible::Cell);
      EXPECT_EQ(Cell->parent(), Iface);
      EXPECT_EQ(Iface->indexOfChild(Cell), Index);
      QAccessibleTableCellInterface* Place = Cell->tableCellInterface();
      ASSERT_NE(Place, nullptr);
      EXPECT_EQ(Place->rowIndex(), Index / c.Width);
      EXPECT_EQ(Place->columnIndex(), Index % c.Width);
      EXPECT_EQ(Cell->text(QAccessible::Description).toStdString(),
                "Row " + std::to_string(Index / c.Width + 1) + ", column " + std::to_string(Index % c.Width + 1));
      const QRect Tile = Cell->rect();
      EXPECT_FALSE(Tile.isEmpty()) << Index;
      EXPECT_TRUE(Control.contains(Tile)) << "rotation " << c.Rotation << " cell " << Index;
      EXPECT_EQ(Iface->childAt(Tile.center().x(), Tile.center().y()), Cell) << "rotation " << c.Rotation << " cell " << Index;
    }
    EXPECT_EQ(Table->cellAt(c.Height, 0), nullptr);
    EXPECT_EQ(Iface->child(c.Width * c.Height), nullptr);
  }
}

// The cells' texts follow the dictionary: a German description and board name.
TEST_F(MainAccessTest, CellPositionsAreTranslated) {
  SetTranslator([](const std::string& Text) -> std::string {
    if (Text == "Row %1, column %2") return "Zeile %1, Spalte %2";
    if (Text == "Game board") return "Spielfeld";
    return Text;
  });
  Create("Width=3\r\nHeight=3\r\n");
  EXPECT_EQ(Board()->text(QAccessible::Name), "Spielfeld");
  EXPECT_EQ(Board()->tableInterface()->cellAt(2, 1)->text(QAccessible::Description), "Zeile 3, Spalte 2");
}

// The marked path is the cells' selection; a new deal renames the cells, and a new size makes
// a table of the new counts. (The offscreen platform has no accessibility bridge, so the events
// that tell a client of these changes are checked on the real bus by access_e2e.)
TEST_F(MainAccessTest, MarkedSquaresAreTheSelectedCellsAndTheCellsFollowTheBoard) {
  Create("Width=4\r\nHeight=4\r\n");
  Main->NewGame1Click();
  QAccessibleTableInterface* Table = Board()->tableInterface();
  Main->MarkSquares({5, 6, 2});
  EXPECT_EQ(Table->selectedCellCount(), 3);
  EXPECT_TRUE(Table->cellAt(1, 1)->state().selected);
  EXPECT_TRUE(Table->cellAt(0, 2)->tableCellInterface()->isSelected());
  EXPECT_FALSE(Table->cellAt(0, 0)->state().selected);
  EXPECT_TRUE(Table->cellAt(0, 0)->state().selectable);
  Main->MarkSquares({6});
  EXPECT_EQ(Table->selectedCellCount(), 1);
  EXPECT_EQ(Table->selectedCells().value(0), Table->cellAt(1, 2));
  EXPECT_FALSE(Table->cellAt(1, 1)->state().selected);
  Main->MarkSquares({});
  EXPECT_EQ(Table->selectedCellCount(), 0);

  const std::string Before = CellTexts();
  Main->NewGame1Click();
  EXPECT_NE(CellTexts(), Before);
  EXPECT_EQ(CellTexts(), Main->Game().Board.BoardText(Main->Game().Cubes));

  Main->Game().GameParams[voWidth].Num = 5;
  Main->Game().OptionChanged(voWidth);
  EXPECT_EQ(Table->columnCount(), 5);
  EXPECT_EQ(Board()->childCount(), 20);
  EXPECT_EQ(Table->cellAt(3, 4)->tableCellInterface()->columnIndex(), 4);
  EXPECT_EQ(CellTexts(), Main->Game().Board.BoardText(Main->Game().Cubes));
}

// The status panels are labels named by their text; a time warning and the end of the game are
// announced once each, not every second.
TEST_F(MainAccessTest, StatusPanelsAreLabelsAndWarningsAreAnnounced) {
  Create("GameTime=5000\r\n[Play Options]\r\nFirstWarning=3000\r\n");
  for (const int32_t Panel : {RemainTimePanel, BoardPanel}) {
    QAccessibleInterface* Label =
        QAccessible::queryAccessibleInterface(Main->findChild<TStatusPanel*>(QString("StatusPanel%1").arg(Panel)));
    ASSERT_NE(Label, nullptr);
    EXPECT_EQ(Label->role(), QAccessible::StaticText);
    EXPECT_EQ(Label->text(QAccessible::Name).toStdString(), Main->StatusText(Panel));
  }
  QAccessibleInterface* Note = Announcement();
  ASSERT_NE(Note, nullptr);
  EXPECT_EQ(Note->role(), QAccessible::Notification);
  EXPECT_EQ(Note->text(QAccessible::Name), "");
  Main->NewGame1Click();
  std::vector<QString> Announced;
  for (int32_t Tick = 0; Tick < 5000 / TVorkleGame::TimerInterval; ++Tick) {
    Main->Game().TimerTimer();
    if (Note->text(QAccessible::Name) != (Announced.empty() ? QString() : Announced.back()))
      Announced.push_back(Note->text(QAccessible::Name));
  }
  EXPECT_EQ(Announced, (std::vector<QString>{"Remain time: 0:03", "Game over"}));
  EXPECT_EQ(Note->text(QAccessible::Name), "Game over");
  QAccessibleInterface* Time = QAccessible::queryAccessibleInterface(Main->findChild<TStatusPanel*>("StatusPanel0"));
  EXPECT_EQ(Time->text(QAccessible::Name), "Remain time: 0:00");
}

// The owner-drawn menus keep the names of their items and their access keys.
TEST_F(MainAccessTest, MenuItemsKeepTheirNamesAndAccessKeys) {
  Create();
  QAccessibleInterface* Bar = QAccessible::queryAccessibleInterface(&Main->MainMenu1());
  ASSERT_NE(Bar, nullptr);
  EXPECT_EQ(Bar->role(), QAccessible::MenuBar);
  ASSERT_GT(Bar->childCount(), 0);
  QAccessibleInterface* File = Bar->child(0);
  EXPECT_EQ(File->text(QAccessible::Name), "File");
  EXPECT_EQ(File->text(QAccessible::Accelerator), "Alt+F");
  auto* Menu = Main->MainMenu1().actions().value(0)->menu();
  ASSERT_NE(Menu, nullptr);
  QAccessibleInterface* Drop = QAccessible::queryAccessibleInterface(Menu);
  ASSERT_GT(Drop->childCount(), 0);
  QAccessibleInterface* First = Drop->child(0);
  EXPECT_EQ(First->role(), QAccessible::MenuItem);
  EXPECT_EQ(First->text(QAccessible::Name), "New Game");
  EXPECT_EQ(First->text(QAccessible::Accelerator), Menu->actions().value(0)->shortcut().toString());
}

// The splash is no part of what assistive technology is shown: no role, no name, invisible.
TEST_F(MainAccessTest, TheSplashIsLeftOut) {
  Create();
  auto* Splash = new TfSplash(Main.get());
  QAccessibleInterface* Iface = QAccessible::queryAccessibleInterface(Splash);
  ASSERT_NE(Iface, nullptr);
  EXPECT_EQ(Iface->role(), QAccessible::NoRole);
  EXPECT_EQ(Iface->text(QAccessible::Name), "");
  EXPECT_TRUE(Iface->state().invisible);
  EXPECT_EQ(Iface->childCount(), 0);
  Splash->CloseAtOnce();
}

}  // namespace
