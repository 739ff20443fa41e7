/*
 * Builds the results window: a found list and a missed list side by side, a total line, a summary
 * line and a Copy button. Open fills them from a TGameResults and keeps a copy of it, which Copy
 * later turns into text. ShowGameResults reuses the one dialog held in GDialog. On each call it
 * replaces the word-click callback, refills the lists, places the window beside the main window if
 * it is not already showing, and shows it without taking the keyboard. ResultsDialog hands out
 * that dialog.
 */
#include "game/ufResults.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include "foundation/uTranslate.h"
#include "game/ufWords.h"
#include "platform/gui/uClipboard.h"

namespace {

// A QPointer becomes null once the dialog is destroyed, so ResultsDialog returns nullptr then as
// well as before first use.
QPointer<TfResults> GDialog;

constexpr int32_t DialogWidth = 460;
constexpr int32_t DialogHeight = 420;
constexpr int32_t Margin = 8;
constexpr int32_t LabelHeight = 16;

// The found words as the lists show them.
std::vector<TFoundWord> FoundWords(const std::vector<TTypedWord>& Found) {
  std::vector<TFoundWord> Words;
  Words.reserve(Found.size());
  for (const TTypedWord& Word : Found) Words.push_back(TFoundWord{Word.Word, Word.Letters, Word.Points});
  return Words;
}

}  // namespace

TfResults::TfResults(QWidget* Parent) : TDDialog("fResults", Parent) {
  SetCaption("Game Results");
  setFixedSize(DialogWidth, DialogHeight);
  // Two equal columns between three margins: (460 - 3*8) / 2 = 218 px each; ListTop is 8 + 16 + 4
  // = 28 and ListHeight is 420 - 28 - 48 - 44 = 300, leaving room for the total, the summary and
  // the button row.
  const int32_t Half = (DialogWidth - 3 * Margin) / 2;
  const int32_t ListTop = Margin + LabelHeight + 4;
  const int32_t ListHeight = DialogHeight - ListTop - 3 * LabelHeight - 44;
  MakeDialogLabel(this, "LabelFound", "Found", {Margin, Margin}, nullptr);
  MakeDialogLabel(this, "LabelMissed", "Missed", {2 * Margin + Half, Margin}, nullptr);
  FListFound = MakeWordList(this, "ListFound", {Margin, ListTop, Half, ListHeight});
  FListMissed = MakeWordList(this, "ListMissed", {2 * Margin + Half, ListTop, Half, ListHeight});
  // The word clicked, or chosen with the arrow keys, shows its path.
  const auto ShowWord = [this](QTreeWidgetItem* Item) {
    // The item can be null when the current item is cleared, so the callback only gets a real word
    // from column 0.
    if (Item != nullptr && OnWordClick) OnWordClick(Item->text(0).toStdString());
  };
  for (QTreeWidget* List : {FListFound, FListMissed}) {
    connect(List, &QTreeWidget::itemClicked, this, ShowWord);
    connect(List, &QTreeWidget::currentItemChanged, this, ShowWord);
  }
  FLabelTotal = new QLabel(this);
  FLabelTotal->setObjectName("LabelTotal");
  FLabelTotal->setGeometry(Margin, ListTop + ListHeight + 4, Half, LabelHeight);
  FLabelSummary = new QLabel(this);
  FLabelSummary->setObjectName("LabelSummary");
  FLabelSummary->setGeometry(Margin, ListTop + ListHeight + 8 + LabelHeight, DialogWidth - 2 * Margin, LabelHeight);
  FButtonCopy = MakeDialogButton(this, "ButtonCopy", "&Copy", {Margin, DialogHeight - 32, ButtonWidth, ButtonHeight});
  connect(FButtonCopy, &QPushButton::clicked, this, [this] { ButtonCopyClick(); });
  // Cancel and Apply have no role in this window.
  ButtonCancel().hide();
  ButtonApply().hide();
  setTabOrder(FListFound, FListMissed);
  setTabOrder(FListMissed, FButtonCopy);
  LayoutButtons(FButtonCopy);
  FinishCreate();
}

void TfResults::Open(const TGameResults& Results) {
  // The copy lets Copy work from the results shown, whatever becomes of the caller's object.
  FResults = Results;
  SetWordItems(*FListFound, FoundWords(Results.Found));
  SetWordItems(*FListMissed, Results.Missed);
  FLabelTotal->setText(QString::fromStdString(TranslateText("Total") + ": " + std::to_string(Results.Points)));
  FLabelSummary->setText(QString::fromStdString(ResultsSummary(Results)));
  FListFound->setFocus();
}

void TfResults::ButtonCopyClick() { CopyTextToClipboard(ResultsText(FResults)); }

void ShowGameResults(const TGameResults& Results, std::function<void(const std::string& Word)> OnWordClick) {
  TfResults& Dialog = KeptDialog(GDialog);
  // Replaced on every call, so clicks go to the latest caller's handler.
  Dialog.OnWordClick = std::move(OnWordClick);
  Dialog.Open(Results);
  // Beside the main window where the work area has room, so that the board with a clicked
  // word's path stays in view. The main window keeps the keyboard for the next game; Escape
  // there, or in this window, closes it.
  if (const TDForm* Main = MainForm(); Main != nullptr && !Dialog.isVisible()) {
    // QRect::right() is left + width - 1, so right() + 1 is the first pixel past the frame; with a
    // frame at x 100 and 600 wide the window goes to x 700 if 700 plus its width fits the work
    // area.
    const QRect Frame = Main->frameGeometry();
    if (Frame.right() + 1 + Dialog.frameGeometry().width() <= Main->WorkArea().Right)
      Dialog.move(Frame.right() + 1, Frame.top());
  }
  Dialog.setAttribute(Qt::WA_ShowWithoutActivating);
  Dialog.show();
  // Raised even when already visible, so a later game's results come to the front without taking
  // focus.
  Dialog.raise();
}

TfResults* ResultsDialog() { return GDialog.data(); }
