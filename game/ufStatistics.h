// "Statistics": the figures of the game history (games played, total and average score, best
// game, best and longest word, average share of the possible points, the best game of today's
// board of the day), its charts, and the latest games, filtered by board size, cube set and
// language. A double click on a game shows its results; "Play This Board Again" plays its board
// code; "&Export..." writes the history as delimited text. It does not block the main window.
// The charts come from a library of their own, opened when the window first shows; without it
// the window says why and shows the rest.
#pragma once

#include <QPointer>
#include <functional>
#include <string>

#include "game/uHistory.h"
#include "widgets/uDDialog.h"

class QComboBox;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

// The most games the window lists; the figures and charts take every game.
inline constexpr int32_t StatisticsListedGames = 500;

class TfStatistics final : public TDDialog {
  Q_OBJECT

 public:
  explicit TfStatistics(QWidget* Parent = nullptr);

  // Plays a board code (the main window's "Play Board Code").
  std::function<void(const std::string& Code)> OnPlayBoard;
  // Shows the results of a stored game.
  std::function<void(const THistoryGame& Game)> OnShowGame;

  // Shows the figures of History for the filters chosen.
  void Open(const THistory& History);
  // Reads the figures again for the present filters.
  void Refresh();
  // Writes the filtered history as two files chosen in a file dialog.
  void ButtonExportClick();
  // Plays the board of the selected game.
  void ButtonPlayAgainClick();

  THistoryFilter Filter() const;
  QComboBox& SizeFilter() { return *FSize; }
  QComboBox& CubeSetFilter() { return *FCubeSet; }
  QComboBox& LanguageFilter() { return *FLanguage; }
  QLabel& Summary() { return *FSummary; }
  QTreeWidget& GameList() { return *FGames; }
  // The charts' widget, or nullptr when their library could not be opened.
  QWidget* Charts() { return FCharts; }

 private:
  void FillFilters();
  void GameActivated(QTreeWidgetItem* Item);

  const THistory* FHistory = nullptr;
  QComboBox* FSize = nullptr;
  QComboBox* FCubeSet = nullptr;
  QComboBox* FLanguage = nullptr;
  QLabel* FSummary = nullptr;
  QWidget* FCharts = nullptr;
  QLabel* FChartsMissing = nullptr;
  QTreeWidget* FGames = nullptr;
  bool FFilling = false;
};

// Shows the statistics of History in the kept window, without blocking.
TfStatistics& ShowStatistics(const THistory& History);
// The window, nullptr before its first use.
TfStatistics* StatisticsDialog();
// The charts' library file (LibraryFile "libvorkle_charts.so").
std::string ChartsLibraryFile();
