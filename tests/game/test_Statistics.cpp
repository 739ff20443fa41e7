// The statistics window offscreen over a history of known games: its figures, filters, game
// list, charts, the board played again and the results of a listed game.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <QTreeWidget>
#include <memory>

#include "game/charts/uStatCharts.h"
#include "game/uHistory.h"
#include "game/ufStatistics.h"
#include "tests/files/FileTestKit.h"
#include "tests/platform/test_AppLoopKit.h"

namespace {

class StatisticsTest : public filetest::TFileTest {
 protected:
  static void SetUpTestSuite() { EnsureTestApplication(); }
  void SetUp() override {
    TFileTest::SetUp();
    // Each test opens its own history file in the test folder and fills it with the same three
    // games, all played at the same moment.
    ASSERT_EQ(History.Open(PathOf("History.sqlite")), hsWritable);
    // Three games: two on 4 x 4 boards (scores 5 and 9), one on 5 x 5 (score 20).
    const struct {
      int32_t Size;
      int32_t Score;
      const char* Code;
      const char* Word;
    } games[] = {{4, 5, "4x4-AAA-1", "CAT"}, {5, 20, "5x5-BBB-2", "STRANGERS"}, {4, 9, "4x4-CCC-3", "DOGS"}};
    for (const auto& g : games) {
      THistoryGame game;
      game.Played = "2026-12-17 10:00:00";
      game.BoardCode = g.Code;
      game.CubeSet = "Cubes/English Masters.csv";
      game.Width = game.Height = g.Size;
      game.Language = "English";
      game.Words = {{g.Word, g.Score, 4.0}};
      game.Score = g.Score;
      game.PossibleWords = 10;
      game.PossiblePoints = 40;
      ASSERT_TRUE(History.Add(game));
    }
  }
  void TearDown() override {
    // The window that ShowStatistics opens is reached through StatisticsDialog and deleted here,
    // before the base class's tear-down.
    delete StatisticsDialog();
    TFileTest::TearDown();
  }
  static QStringList Column(QTreeWidget& List, int Index) {
    QStringList texts;
    for (int i = 0; i < List.topLevelItemCount(); ++i) texts << List.topLevelItem(i)->text(Index);
    return texts;
  }
  THistory History;
};

TEST_F(StatisticsTest, FiguresFiltersAndTheGameList) {
  TfStatistics& window = ShowStatistics(History);
  EXPECT_TRUE(window.isVisible());
  EXPECT_FALSE(window.isModal());
  const QString summary = window.Summary().text();
  for (const char* figure : {"Games played:\t3", "Total score:\t34", "Average score:\t11.3", "Best game:\t20",
                             "Best word:\tSTRANGERS (20)", "Longest word:\tSTRANGERS", "Average share found:\t28 %"})
    EXPECT_TRUE(summary.contains(figure)) << figure << "\n" << summary.toStdString();
  // The three games share one time, so the expected newest-first order is the reverse of the order
  // in which they were added.
  EXPECT_EQ(Column(window.GameList(), 1), (QStringList{"4x4-CCC-3", "5x5-BBB-2", "4x4-AAA-1"})) << "newest first";

  // The size filter offers the sizes played; choosing 4 x 4 leaves its two games.
  ASSERT_EQ(window.SizeFilter().count(), 3);
  // The count of three is the two sizes played plus the entry at index 0, so index 1 is the first
  // size offered, here 4 x 4.
  window.SizeFilter().setCurrentIndex(1);
  EXPECT_EQ(window.Filter().Width, 4);
  EXPECT_TRUE(window.Summary().text().contains("Games played:\t2"));
  EXPECT_EQ(Column(window.GameList(), 1), (QStringList{"4x4-CCC-3", "4x4-AAA-1"}));
  // The cube set is offered by its name alone.
  ASSERT_EQ(window.CubeSetFilter().count(), 2);
  EXPECT_EQ(window.CubeSetFilter().itemText(1), "English Masters");
  // The language filter adds to the size filter, which still holds 4 x 4, so two games remain.
  window.LanguageFilter().setCurrentIndex(1);
  EXPECT_EQ(window.Filter().Language, "English");
  EXPECT_TRUE(window.Summary().text().contains("Games played:\t2"));
}

TEST_F(StatisticsTest, ChartsComeFromTheirLibrary) {
  TfStatistics& window = ShowStatistics(History);
  // Charts() is null when the charts library is not loaded; the message prints ChartsLibraryFile()
  // so a failure shows which file was expected.
  ASSERT_NE(window.Charts(), nullptr) << "libvorkle_charts.so beside the tests: " << ChartsLibraryFile();
  auto* tabs = qobject_cast<QTabWidget*>(window.Charts());
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(tabs->count(), 3);
  EXPECT_EQ(tabs->tabText(0), "Score and share found per game");
  EXPECT_EQ(tabs->tabText(2), "Word lengths found");
}

TEST_F(StatisticsTest, PlayAgainAndResultsOfAListedGame) {
  TfStatistics& window = ShowStatistics(History);
  std::string played;
  THistoryGame shown;
  window.OnPlayBoard = [&](const std::string& Code) { played = Code; };
  window.OnShowGame = [&](const THistoryGame& Game) { shown = Game; };
  // Row 1 of the newest-first list is the 5 x 5 game, so both the play-again callback and the
  // activation must hand over its board.
  window.GameList().setCurrentItem(window.GameList().topLevelItem(1));
  window.ButtonPlayAgainClick();
  EXPECT_EQ(played, "5x5-BBB-2");
  emit window.GameList().itemActivated(window.GameList().topLevelItem(1), 0);
  EXPECT_EQ(shown.BoardCode, "5x5-BBB-2");
  ASSERT_EQ(shown.Words.size(), 1u);
  EXPECT_EQ(shown.Words[0].Word, "STRANGERS");
}

// The score histogram's classes hold every score, at most twenty of them.
TEST(StatChartsTest, ScoreClassesHoldEveryScore) {
  const struct {
    int32_t Max;
    int32_t Width;
    int32_t Count;
  } cases[] = {{0, 1, 1}, {19, 1, 20}, {20, 2, 11}, {399, 20, 20}, {400, 21, 20}, {-5, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Max);
    const THistogramClasses classes = ScoreClasses(c.Max);
    EXPECT_EQ(classes.Width, c.Width);
    EXPECT_EQ(classes.Count, c.Count);
    EXPECT_LE(classes.Count, MaxHistogramClasses);
    // Width times Count must exceed the highest score, so that score falls inside the last class.
    EXPECT_GT(classes.Width * classes.Count, std::max(c.Max, 0));
  }
  // Scores 0 to 40 in 14 classes of 3; a negative score counts in the first.
  EXPECT_EQ(ScoreHistogram({0, 1, 2, 3, 40, -3}, ScoreClasses(40)),
            (std::vector<int64_t>{4, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
}

}  // namespace
