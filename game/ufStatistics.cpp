/*
 * Builds the statistics window: three filter boxes, a plain-text summary, a charts widget made
 * through a shared library opened on first need (or a label with the load error), and a list of
 * recent games with Export and Play Again. Open keeps only the address of the history, refills the
 * filters while keeping the earlier choice, and calls Refresh. Refresh reads the filtered
 * statistics into the summary, the charts and the list. Filter changes call Refresh, except while
 * FillFilters rebuilds the boxes under FFilling. ShowStatistics reuses one window held in GDialog.
 */
#include "game/ufStatistics.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <cmath>

#include "files/uFiles.h"
#include "foundation/uTranslate.h"
#include "game/charts/uStatCharts.h"
#include "messages/uMessages.h"
#include "platform/uEnvironment.h"
#include "platform/uSharedLibrary.h"

namespace {

QPointer<TfStatistics> GDialog;

constexpr int32_t DialogWidth = 760;
constexpr int32_t DialogHeight = 600;
constexpr int32_t Margin = 8;
constexpr int32_t RowHeight = 24;
constexpr int32_t SummaryWidth = 250;
constexpr int32_t ChartsHeight = 290;

// The charts library's entry points, listed once for VORKLE_LIBRARY_API.
#define VORKLE_CHARTS_FUNCTIONS(X) \
  X(VorkleCreateStatCharts)        \
  X(VorkleShowStatCharts)

VORKLE_LIBRARY_API(TChartsApi, VORKLE_CHARTS_FUNCTIONS)

// The charts' library, opened when the window first shows.
TLazyLibrary<TChartsApi>& ChartsLibrary() {
  // Both statics are built on the first call and reused; file is declared first, so it outlives
  // the library that was given its c_str.
  static const std::string file = ChartsLibraryFile();
  static TLazyLibrary<TChartsApi> library(file.c_str());
  return library;
}

QString Q(const std::string& Text) { return QString::fromStdString(Text); }
QString T(const char* Text) { return Q(TranslateText(Text)); }

// Rounds to whole percent, e.g. 0.456 gives lround(45.6) = 46, shown as "46 %".
std::string Percent(double Share) { return std::to_string(static_cast<int32_t>(std::lround(100 * Share))) + " %"; }

std::string SizeText(int32_t Width, int32_t Height) {
  // For example 5 and 4 give "5×4".
  return std::to_string(Width) + "\u00D7" + std::to_string(Height);
}

QComboBox* MakeFilter(QWidget* Parent, const char* Name, const char* Caption, int32_t Left, int32_t Width) {
  auto* Box = new QComboBox(Parent);
  Box->setObjectName(Name);
  // The box starts 90 px right of Left, and its label gets the 86 px before it; the label sits 4
  // px lower to line up with the box text.
  Box->setGeometry(Left + 90, Margin, Width, RowHeight);
  QLabel* Label = MakeDialogLabel(Parent, (std::string(Name) + "Label").c_str(), Caption, {Left, Margin + 4}, Box);
  Label->setFixedWidth(86);
  return Box;
}

}  // namespace

std::string ChartsLibraryFile() { return LibraryFile("libvorkle_charts.so"); }

TfStatistics::TfStatistics(QWidget* Parent) : TDDialog("fStatistics", Parent) {
  SetCaption("Statistics");
  setFixedSize(DialogWidth, DialogHeight);
  // Each label starts 8 px after the previous box ends: 8 + 90 + 120 = 218, then 226; 226 + 90 +
  // 190 = 506, then 514.
  FSize = MakeFilter(this, "FilterSize", "Board &size:", Margin, 120);
  FCubeSet = MakeFilter(this, "FilterCubeSet", "Cu&be set:", 226, 190);
  FLanguage = MakeFilter(this, "FilterLanguage", "&Language:", 514, 150);
  for (QComboBox* Box : {FSize, FCubeSet, FLanguage})
    connect(Box, &QComboBox::currentIndexChanged, this, [this] {
      if (!FFilling) Refresh();
    });
  const int32_t Top = 2 * Margin + RowHeight;
  FSummary = new QLabel(this);
  FSummary->setObjectName("LabelSummary");
  FSummary->setGeometry(Margin, Top, SummaryWidth, ChartsHeight);
  FSummary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  FSummary->setWordWrap(true);
  // Plain text, so words and names from the history are never read as markup; the tabs in
  // Refresh's lines separate caption and value.
  FSummary->setTextFormat(Qt::PlainText);
  FSummary->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Right of the summary: x = 2*8 + 250 = 266 and width 760 - 24 - 250 = 486.
  const QRect ChartsPlace(2 * Margin + SummaryWidth, Top, DialogWidth - 3 * Margin - SummaryWidth, ChartsHeight);
  std::string Error;
  // When Get gives no API, Error holds the reason, shown in place of the charts.
  if (const TChartsApi* Api = ChartsLibrary().Get(Error)) {
    FCharts = Api->VorkleCreateStatCharts(this);
    FCharts->setGeometry(ChartsPlace);
  } else {
    FChartsMissing = new QLabel(Q(InsertParams(TranslateText("The charts cannot be shown: %1"), {Error})), this);
    FChartsMissing->setObjectName("LabelChartsMissing");
    FChartsMissing->setGeometry(ChartsPlace);
    FChartsMissing->setWordWrap(true);
  }
  // 40 + 290 + 8 = 338; the list then takes 600 - 338 - 40 = 222 px above the buttons.
  const int32_t ListTop = Top + ChartsHeight + Margin;
  FGames = new QTreeWidget(this);
  FGames->setObjectName("ListGames");
  FGames->setGeometry(Margin, ListTop, DialogWidth - 2 * Margin, DialogHeight - ListTop - 40);
  FGames->setRootIsDecorated(false);
  FGames->setHeaderLabels({T("Played"), T("Board Code"), T("Size"), T("Cube Set"), T("Language"), T("Score"),
                           T("Found")});
  FGames->setUniformRowHeights(true);
  connect(FGames, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* Item, int) { GameActivated(Item); });
  QPushButton* Export = MakeDialogButton(this, "ButtonExport", "&Export...", {Margin, DialogHeight - 32, ButtonWidth + 8, ButtonHeight});
  connect(Export, &QPushButton::clicked, this, [this] { ButtonExportClick(); });
  QPushButton* Again = MakeDialogButton(this, "ButtonPlayAgain", "&Play This Board Again",
                                        {2 * Margin + ButtonWidth + 8, DialogHeight - 32, 180, ButtonHeight});
  connect(Again, &QPushButton::clicked, this, [this] { ButtonPlayAgainClick(); });
  ButtonOk().setText(T("&Close"));
  ButtonCancel().hide();
  ButtonApply().hide();
  setTabOrder(FLanguage, FGames);
  setTabOrder(FGames, Export);
  setTabOrder(Export, Again);
  LayoutButtons(Again);
  FinishCreate();
}

THistoryFilter TfStatistics::Filter() const {
  // Item 0 of each box is its "All" entry, which carries no data: the size's QVariant is then
  // invalid, and the index test skips the others. So each field keeps its default, as it also does
  // before the boxes are filled (index -1).
  THistoryFilter F;
  if (const QVariant Size = FSize->currentData(); Size.isValid()) {
    F.Width = Size.toPoint().x();
    F.Height = Size.toPoint().y();
  }
  if (FCubeSet->currentIndex() > 0) F.CubeSet = FCubeSet->currentData().toString().toStdString();
  if (FLanguage->currentIndex() > 0) F.Language = FLanguage->currentData().toString().toStdString();
  return F;
}

void TfStatistics::FillFilters() {
  FFilling = true;
  const THistoryChoices Choices = FHistory->Choices();
  // Read before the boxes are cleared, so an earlier choice can be selected again. A choice no
  // longer offered falls back to item 0, which becomes current when added to an empty box.
  const THistoryFilter Old = Filter();
  FSize->clear();
  FSize->addItem(T("All sizes"));
  for (const auto& [W, H] : Choices.Sizes) {
    FSize->addItem(Q(SizeText(W, H)), QPoint(W, H));
    if (W == Old.Width && H == Old.Height) FSize->setCurrentIndex(FSize->count() - 1);
  }
  const auto Fill = [](QComboBox& Box, const char* All, const std::vector<std::string>& Values, const std::string& Chosen) {
    Box.clear();
    Box.addItem(T(All));
    for (const std::string& V : Values) {
      // The file's name alone, without its folder and extension.
      std::string Shown = V.substr(V.find_last_of("/\\") + 1);
      // Dot > 0 keeps a name that only starts with a dot whole.
      if (const size_t Dot = Shown.rfind('.'); Dot != std::string::npos && Dot > 0) Shown.resize(Dot);
      Box.addItem(Q(Shown), Q(V));
      // Matched on the full value, so two files with the same short name stay distinct.
      if (V == Chosen) Box.setCurrentIndex(Box.count() - 1);
    }
  };
  Fill(*FCubeSet, "All cube sets", Choices.CubeSets, Old.CubeSet);
  Fill(*FLanguage, "All languages", Choices.Languages, Old.Language);
  FFilling = false;
}

void TfStatistics::Open(const THistory& History) {
  // Only the address is kept, so History must live as long as the window can Refresh.
  FHistory = &History;
  FillFilters();
  Refresh();
}

void TfStatistics::Refresh() {
  // Before Open there is no history, and filter changes do nothing.
  if (!FHistory) return;
  const THistoryFilter F = Filter();
  const THistoryStatistics Stat = FHistory->Statistics(F);
  const THistorySummary& S = Stat.Summary;
  // Each line is caption, tab, value, e.g. "Games played:\t12\n".
  const auto Line = [](const char* Caption, const std::string& Value) { return TranslateText(Caption) + "\t" + Value + "\n"; };
  std::string Text = Line("Games played:", std::to_string(S.Games));
  // The averages and best game are read only when some game matched, so BestGameId is never looked
  // up for an empty set.
  if (S.Games > 0) {
    char Average[32];
    // One decimal, e.g. 37.46 gives "37.5".
    std::snprintf(Average, sizeof Average, "%.1f", S.AverageScore);
    Text += Line("Total score:", std::to_string(S.TotalScore)) + Line("Average score:", Average);
    const THistoryGame Best = FHistory->Game(S.BestGameId);
    Text += Line("Best game:", std::to_string(S.BestScore) + " (" + Best.Played.substr(0, 10) + ")");
    if (!S.BestWord.empty()) Text += Line("Best word:", S.BestWord + " (" + std::to_string(S.BestWordPoints) + ")");
    if (!S.LongestWord.empty()) Text += Line("Longest word:", S.LongestWord);
    Text += Line("Average share found:", Percent(S.AverageShare));
  }
  // Not tied to the filter or to Games; an Id of 0 means no game for today's board.
  if (const THistoryGame Day = FHistory->BestOfDay(HistoryToday()); Day.Id != 0)
    Text += Line("Best board of the day today:", std::to_string(Day.Score));
  FSummary->setText(Q(Text));

  if (FCharts) {
    std::string Error;
    TStatChartData Data{{}, {}, Stat.WordLengths,
                        {TranslateText("Score and share found per game"), TranslateText("Score"),
                         TranslateText("Share found (%)"), TranslateText("Game"), TranslateText("Points per game"),
                         TranslateText("Games"), TranslateText("Word lengths found"), TranslateText("Letters"),
                         TranslateText("Words")}};
    for (const THistoryPoint& P : Stat.Points) {
      Data.Scores.push_back(P.Score);
      Data.Shares.push_back(P.Share);
    }
    // The library is already open after the constructor's call, so Get only hands back the same
    // API here.
    if (const TChartsApi* Api = ChartsLibrary().Get(Error)) Api->VorkleShowStatCharts(FCharts, &Data);
  }

  FGames->clear();
  QList<QTreeWidgetItem*> Items;
  for (const THistoryGame& G : FHistory->RecentGames(F, StatisticsListedGames)) {
    // Capped at 1 and 0 when no points were possible: 30 of 120 gives "25 %", and a score above
    // the possible points shows "100 %".
    const double Share = G.PossiblePoints > 0 ? std::min(1.0, static_cast<double>(G.Score) / G.PossiblePoints) : 0.0;
    auto* Item = new QTreeWidgetItem(QStringList{Q(G.Played), Q(G.BoardCode), Q(SizeText(G.Width, G.Height)),
                                                 Q(G.CubeSet.substr(G.CubeSet.find_last_of("/\\") + 1)),
                                                 Q(G.Language), QString::number(G.Score), Q(Percent(Share))});
    // GameActivated reads this Id back to fetch the stored game.
    Item->setData(0, Qt::UserRole, QVariant::fromValue<qlonglong>(G.Id));
    Items.append(Item);
  }
  FGames->addTopLevelItems(Items);
  // The columns fit their texts once per filling, not at every layout.
  for (int Column = 0; Column < FGames->columnCount(); ++Column) FGames->resizeColumnToContents(Column);
  // The first row is made current, so Play Again has a board at once.
  if (!Items.isEmpty()) FGames->setCurrentItem(Items.first());
}

void TfStatistics::GameActivated(QTreeWidgetItem* Item) {
  if (!Item || !FHistory || !OnShowGame) return;
  // An Id of 0 from Game means no stored game matched.
  const THistoryGame Game = FHistory->Game(Item->data(0, Qt::UserRole).toLongLong());
  if (Game.Id != 0) OnShowGame(Game);
}

void TfStatistics::ButtonPlayAgainClick() {
  const QTreeWidgetItem* Item = FGames->currentItem();
  if (!Item || !OnPlayBoard) return;
  // Column 1 holds the board code.
  OnPlayBoard(Item->text(1).toStdString());
}

void TfStatistics::ButtonExportClick() {
  if (!FHistory) return;
  const QString Name = QFileDialog::getSaveFileName(this, T("Export"), Q(HomeFolder() + "Vorkle history.csv"),
                                                    T("Delimited text") + " (*.csv)");
  if (Name.isEmpty()) return;
  std::string Games = Name.toStdString();
  // Adds ".csv" when missing (case-sensitive): "stats" becomes "stats.csv", and the words go to
  // "stats words.csv".
  if (Games.size() < 4 || Games.compare(Games.size() - 4, 4, ".csv") != 0) Games += ".csv";
  const std::string Words = Games.substr(0, Games.size() - 4) + " words.csv";
  if (ExportHistory(*FHistory, Filter(), Games, Words))
    ShowInformation(InsertParams(TranslateText("The history was written to %1 and %2."), {Games, Words}));
}

TfStatistics& ShowStatistics(const THistory& History) {
  TfStatistics& Dialog = KeptDialog(GDialog);
  Dialog.Open(History);
  Dialog.ShowLive();
  Dialog.raise();
  // Unlike the results window, this one takes focus.
  Dialog.activateWindow();
  return Dialog;
}

TfStatistics* StatisticsDialog() { return GDialog.data(); }
