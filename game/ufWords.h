// The list of the words on the board: every word of the word list that the board holds, with
// its points, the number of words and their total points, and a button that copies them as
// text. The columns sort by a click on their captions.
#pragma once

#include <QPointer>
#include <QRect>
#include <string>
#include <vector>

#include "game/uWordSearch.h"
#include "widgets/uDDialog.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TfWords final : public TDDialog {
  Q_OBJECT

 public:
  explicit TfWords(QWidget* Parent = nullptr);

  // Fills the dialog with Found, read with the word list FileName; it is shown by the caller.
  void Open(const TBoardWords& Found, const std::string& FileName);
  // Puts the words on the clipboard (BoardWordsText).
  void ButtonCopyClick();

  QTreeWidget& ListWords() { return *FListWords; }
  QLabel& LabelWordList() { return *FLabelWordList; }
  QLabel& LabelTotal() { return *FLabelTotal; }
  QPushButton& ButtonCopy() { return *FButtonCopy; }

 private:
  TBoardWords FFound;
  QLabel* FLabelWordList = nullptr;
  QTreeWidget* FListWords = nullptr;
  QLabel* FLabelTotal = nullptr;
  QPushButton* FButtonCopy = nullptr;
};

// True when the meanings of words can be shown: the program speaks English and the WordNet
// database is installed.
bool MeaningsOffered();
// Shows the meanings of Word in a message window when they are offered; nothing otherwise.
void ShowMeanings(const std::string& Word);

// A list of words with their points in two columns ("Word", "Score") at Place in Parent; with
// OfferMeanings a double-click on a word shows its meanings where they are offered.
QTreeWidget* MakeWordList(QWidget* Parent, const char* Name, QRect Place, bool OfferMeanings = true);
// Replaces the items of List by Words in their order (sorting switched off; the caller may
// switch it on again).
void SetWordItems(QTreeWidget& List, const std::vector<TFoundWord>& Words);
// A new item of such a list: the word and its points.
QTreeWidgetItem* WordItem(const std::string& Word, int32_t Points);

// "12 words, 17 points": the count of words and their total points, translated.
std::string WordsSummary(const TBoardWords& Found);
// Shows Found in the words dialog (created on first use and kept) until it is closed.
void ShowBoardWords(const TBoardWords& Found, const std::string& FileName);
// The words dialog, nullptr before its first use.
TfWords* WordsDialog();
