/*
 * The words dialog and the word lists it is built from. ShowBoardWords gets the one dialog held in
 * GDialog through KeptDialog, fills it with Open and then runs it with Execute. Open keeps a copy
 * of the found words for the Copy button, rebuilds the list through SetWordItems and WordItem, and
 * shows the count and total from WordsSummary. MakeWordList builds the two-column tree used here.
 * When meanings are offered, a double-click on a row calls ShowMeanings, which shows something
 * only for English with WordNet installed.
 */
#include "game/ufWords.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include "foundation/uTranslate.h"
#include "game/uMeanings.h"
#include "localization/uDictionary.h"
#include "messages/uMessages.h"
#include "platform/gui/uClipboard.h"

namespace {

// A QPointer turns null by itself when the dialog is destroyed, so WordsDialog never returns a
// dangling pointer.
QPointer<TfWords> GDialog;

constexpr int32_t DialogWidth = 300;
constexpr int32_t DialogHeight = 400;
constexpr int32_t Margin = 8;
constexpr int32_t LabelHeight = 16;

}  // namespace

// A function-local static, built on the first call and shared by MeaningsOffered and ShowMeanings.
TWordNet& WordNet() {
  static TWordNet Net;
  return Net;
}

bool MeaningsOffered() {
  const TDictionary* Language = Dictionary();
  // Without a dictionary the program counts as English; otherwise the current language's name must
  // equal EnglishLanguageName.
  const bool English =
      Language == nullptr || Language->LanguageName(Language->LanguageIndex) == EnglishLanguageName;
  return English && WordNet().Installed();
}

void ShowMeanings(const std::string& Word) {
  if (!MeaningsOffered()) return;
  const std::vector<TMeaning> Meanings = WordNet().Meanings(Word);
  // An empty result still opens a window, with the word and a translated note in place of
  // meanings.
  ShowInformation(Meanings.empty() ? Word + "\n" + TranslateText("No meanings are known for this word.")
                                   : MeaningsText(Word, Meanings));
}

QTreeWidget* MakeWordList(QWidget* Parent, const char* Name, QRect Place, bool OfferMeanings) {
  auto* List = new QTreeWidget(Parent);
  List->setObjectName(Name);
  List->setGeometry(Place);
  List->setRootIsDecorated(false);
  List->setUniformRowHeights(true);
  List->setSelectionMode(QAbstractItemView::ExtendedSelection);
  List->setHeaderLabels({QString::fromStdString(TranslateText("Word")), QString::fromStdString(TranslateText("Score"))});
  // The Word column takes all spare width and Score fits its numbers, so the last section must not
  // stretch.
  List->header()->setStretchLastSection(false);
  List->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  List->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  // The list is the connection's context, so the connection ends with the list; column 0 holds the
  // word text.
  if (OfferMeanings)
    QObject::connect(List, &QTreeWidget::itemDoubleClicked, List,
                     [](QTreeWidgetItem* Item, int) { ShowMeanings(Item->text(0).toStdString()); });
  return List;
}

void SetWordItems(QTreeWidget& List, const std::vector<TFoundWord>& Words) {
  // With sorting on, Qt would sort while items are added, so it stays off here to keep the order
  // of Words.
  List.setSortingEnabled(false);
  List.clear();
  QList<QTreeWidgetItem*> Items;
  Items.reserve(static_cast<qsizetype>(Words.size()));
  for (const TFoundWord& Word : Words) Items.push_back(WordItem(Word.Word, Word.Points));
  // The list takes ownership of the new items; clear has already deleted the old ones.
  List.addTopLevelItems(Items);
}

QTreeWidgetItem* WordItem(const std::string& Word, int32_t Points) {
  auto* Item = new QTreeWidgetItem();
  Item->setText(0, QString::fromStdString(Word));
  Item->setData(1, Qt::DisplayRole, Points);  // a number, so the column sorts by value
  Item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
  return Item;
}

TfWords::TfWords(QWidget* Parent) : TDDialog("fWords", Parent) {
  SetCaption("Words on the Board");
  setFixedSize(DialogWidth, DialogHeight);
  // 300 - 2 * 8 = 284 pixels of inner width.
  const int32_t Inner = DialogWidth - 2 * Margin;
  FLabelWordList = new QLabel(this);
  FLabelWordList->setObjectName("LabelWordList");
  FLabelWordList->setGeometry(Margin, Margin, Inner, LabelHeight);
  const int32_t ListTop = Margin + LabelHeight + 4;
  // ListTop is 8 + 16 + 4 = 28, so ListHeight is 400 - 28 - 32 - 40 = 300, and the total label
  // sits at 332.
  const int32_t ListHeight = DialogHeight - ListTop - 2 * LabelHeight - 40;
  FListWords = MakeWordList(this, "ListWords", {Margin, ListTop, Inner, ListHeight});
  FListWords->setSortingEnabled(true);
  FLabelTotal = new QLabel(this);
  FLabelTotal->setObjectName("LabelTotal");
  FLabelTotal->setGeometry(Margin, ListTop + ListHeight + 4, Inner, LabelHeight);
  FButtonCopy = MakeDialogButton(this, "ButtonCopy", "&Copy", {Margin, DialogHeight - 32, ButtonWidth, ButtonHeight});
  connect(FButtonCopy, &QPushButton::clicked, this, [this] { ButtonCopyClick(); });
  // Only the Copy button and the dialog's remaining buttons stay visible.
  ButtonCancel().hide();
  ButtonApply().hide();
  setTabOrder(FListWords, FButtonCopy);
  LayoutButtons(FButtonCopy);
  FinishCreate();
}

void TfWords::Open(const TBoardWords& Found, const std::string& FileName) {
  // A copy is kept because ButtonCopyClick runs after the caller's data may be gone.
  FFound = Found;
  const QString Shown = QString::fromStdString(TranslateText("Word List") + ": " + FileName);
  // The label shows the middle-elided name at its own width; the tooltip carries the full name.
  FLabelWordList->setText(FLabelWordList->fontMetrics().elidedText(Shown, Qt::ElideMiddle, FLabelWordList->width()));
  FLabelWordList->setToolTip(QString::fromStdString(FileName));
  SetWordItems(*FListWords, Found.Words);
  FListWords->setSortingEnabled(true);
  // Each Open starts in ascending word order, whatever column the user sorted by before.
  FListWords->sortByColumn(0, Qt::AscendingOrder);
  FLabelTotal->setText(QString::fromStdString(WordsSummary(Found)));
  // With no words there is nothing to copy, so the button is disabled.
  FButtonCopy->setEnabled(!Found.Words.empty());
  FListWords->setFocus();
}

void TfWords::ButtonCopyClick() { CopyTextToClipboard(BoardWordsText(FFound)); }

std::string WordsSummary(const TBoardWords& Found) {
  const auto Count = static_cast<int64_t>(Found.Words.size());
  return std::to_string(Count) + " " + TranslatePlural(Count, "word", "words") + ", " + std::to_string(Found.Total) +
         " " + TranslatePlural(Found.Total, "point", "points");
}

void ShowBoardWords(const TBoardWords& Found, const std::string& FileName) {
  TfWords& Dialog = KeptDialog(GDialog);
  // Open comes first so the contents are in place before Execute shows the dialog.
  Dialog.Open(Found, FileName);
  Dialog.Execute();
}

TfWords* WordsDialog() { return GDialog.data(); }
