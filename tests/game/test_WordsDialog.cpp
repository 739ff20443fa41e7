// The words dialog: its list, summary, sorting, copying and closing.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <memory>
#include <string>
#include <vector>

#include "foundation/uTranslate.h"
#include "game/ufWords.h"
#include "tests/platform/test_AppLoopKit.h"

namespace {

// Fixture that creates the shared test application once for the suite and clears both translators
// before each test, so label texts from earlier tests cannot change the strings compared here.
class WordsDialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    EnsureTestApplication();
  }
  void SetUp() override {
    SetTranslator({});
    SetPluralTranslator({});
  }

};

// Reads columns 0 and 1 of every top-level item in the order the tree shows them now, so the
// result reflects any sorting applied to the list.
std::vector<std::pair<std::string, std::string>> Rows(QTreeWidget& List) {
  std::vector<std::pair<std::string, std::string>> All;
  for (int i = 0; i < List.topLevelItemCount(); ++i)
    All.emplace_back(List.topLevelItem(i)->text(0).toStdString(), List.topLevelItem(i)->text(1).toStdString());
  return All;
}

// Four words whose points (the third value of each entry) sum to 1 + 2 + 11 + 2 = 16, the Total
// given here; 11 and 2 make a pair that sorts differently as text and as numbers.
TBoardWords Sample() {
  TBoardWords Found;
  Found.Words = {{"CAT", 3, 1}, {"QUIET", 5, 2}, {"QUIETEST", 8, 11}, {"TIERS", 5, 2}};
  Found.Total = 16;
  Found.MinLetters = 3;
  return Found;
}

TEST_F(WordsDialogTest, ListsTheWordsWithPointsAndSortsByEitherColumn) {
  TfWords Dialog;
  Dialog.Open(Sample(), "/usr/share/dict/american-english");
  using TRows = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(Rows(Dialog.ListWords()), (TRows{{"CAT", "1"}, {"QUIET", "2"}, {"QUIETEST", "11"}, {"TIERS", "2"}}));
  // The summary counts the entries (4) and shows the Total field (16), both in plural form.
  EXPECT_EQ(Dialog.LabelTotal().text().toStdString(), "4 words, 16 points");
  EXPECT_EQ(Dialog.LabelWordList().text().toStdString(), "Word List: /usr/share/dict/american-english");
  // Points sort as numbers (11 after 2), words of equal points keep no particular order.
  Dialog.ListWords().sortByColumn(1, Qt::DescendingOrder);
  // Descending by points, QUIETEST (11) comes first and CAT (1) last; the two 2-point words may be
  // in either order between them, so only the ends are checked.
  const TRows ByPoints = Rows(Dialog.ListWords());
  EXPECT_EQ(ByPoints.front(), (std::pair<std::string, std::string>{"QUIETEST", "11"}));
  EXPECT_EQ(ByPoints.back(), (std::pair<std::string, std::string>{"CAT", "1"}));
  // A second result replaces the first.
  TBoardWords One;
  One.Words = {{"DOG", 3, 1}};
  One.Total = 1;
  // Reopening replaces the list rather than appending to it, and the counts switch to the singular
  // forms; Copy stays enabled because the list is not empty.
  Dialog.Open(One, "list.txt");
  EXPECT_EQ(Rows(Dialog.ListWords()), (TRows{{"DOG", "1"}}));
  EXPECT_EQ(Dialog.LabelTotal().text().toStdString(), "1 word, 1 point");
  EXPECT_TRUE(Dialog.ButtonCopy().isEnabled());
}

TEST_F(WordsDialogTest, CopyPutsTheWordsAsTextAndAnEmptyListHasNothingToCopy) {
  TfWords Dialog;
  Dialog.Open(Sample(), "list.txt");
  // Clearing first ensures the text compared below can only come from the button.
  QGuiApplication::clipboard()->clear();
  Dialog.ButtonCopy().click();
  // Each word is written as word, tab, points, newline in list order, followed by a Total line
  // that carries the Total field (16).
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "CAT\t1\nQUIET\t2\nQUIETEST\t11\nTIERS\t2\nTotal\t16\n");
  // A default result has no words and zero points, so the list is empty and Copy is disabled.
  Dialog.Open(TBoardWords{}, "list.txt");
  EXPECT_EQ(Dialog.ListWords().topLevelItemCount(), 0);
  EXPECT_EQ(Dialog.LabelTotal().text().toStdString(), "0 words, 0 points");
  EXPECT_FALSE(Dialog.ButtonCopy().isEnabled());
}

TEST_F(WordsDialogTest, ShowBoardWordsWaitsUntilTheDialogIsClosed) {
  bool SeenShown = false;
  // A zero-delay timer fires inside the modal loop that ShowBoardWords runs, so the lambda sees
  // the dialog while it is still open.
  QTimer::singleShot(0, qApp, [&SeenShown] {
    TfWords* Dialog = WordsDialog();
    ASSERT_NE(Dialog, nullptr);
    // The dialog must be both visible and the active modal widget at that moment.
    SeenShown = Dialog->isVisible() && QApplication::activeModalWidget() == Dialog;
    EXPECT_EQ(Dialog->ListWords().topLevelItemCount(), 4);
    // Clicking Ok closes the dialog, which ends the modal loop and lets ShowBoardWords return.
    Dialog->ButtonOk().click();
  });
  ShowBoardWords(Sample(), "list.txt");
  EXPECT_TRUE(SeenShown);
  // After the call returns, the dialog object still exists but is hidden; the test deletes it so
  // it does not carry over into later tests.
  ASSERT_NE(WordsDialog(), nullptr);
  EXPECT_FALSE(WordsDialog()->isVisible());
  delete WordsDialog();
}

}  // namespace
