// "Game Results": the end of a game of typed play. It lists the words found with their points
// and the total, the words of the list that the board held and nobody found (longest first),
// and how much of the board was found; a click on a word marks its path on the board, and
// "&Copy" puts the results on the clipboard as text. It does not block the main window;
// Escape closes it.
#pragma once

#include <QPointer>
#include <functional>
#include <string>

#include "game/uTypedPlay.h"
#include "widgets/uDDialog.h"

class QLabel;
class QPushButton;
class QTreeWidget;

class TfResults final : public TDDialog {
  Q_OBJECT

 public:
  explicit TfResults(QWidget* Parent = nullptr);

  // Runs with the word clicked or chosen by keyboard in either list (upper-case, as listed).
  std::function<void(const std::string& Word)> OnWordClick;

  // Fills the window with Results; it is shown by the caller.
  void Open(const TGameResults& Results);
  // Puts the results on the clipboard (ResultsText).
  void ButtonCopyClick();

  const TGameResults& Results() const { return FResults; }
  QTreeWidget& ListFound() { return *FListFound; }
  QTreeWidget& ListMissed() { return *FListMissed; }
  QLabel& LabelTotal() { return *FLabelTotal; }
  QLabel& LabelSummary() { return *FLabelSummary; }
  QPushButton& ButtonCopy() { return *FButtonCopy; }

 private:
  TGameResults FResults;
  QTreeWidget* FListFound = nullptr;
  QTreeWidget* FListMissed = nullptr;
  QLabel* FLabelTotal = nullptr;
  QLabel* FLabelSummary = nullptr;
  QPushButton* FButtonCopy = nullptr;
};

// Shows Results in the results window (created on first use and kept), without blocking and
// without taking the keyboard from the main window; OnWordClick runs with each word clicked.
void ShowGameResults(const TGameResults& Results, std::function<void(const std::string& Word)> OnWordClick);
// The results window, nullptr before its first use.
TfResults* ResultsDialog();
