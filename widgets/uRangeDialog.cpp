/*
 * Carries out the shared range dialog: the constructor wires each of the four buttons to SetNowVal
 * and typing to EditInputChange, and Open must run before the dialog is shown because it sets the
 * range, resets messages and fills the edit. Every change of FNowVal goes through Refresh, which
 * reaches the subclass through NowValChanged, and is then handed to FOnApply when one is set.
 */
#include "widgets/uRangeDialog.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>

TRangeDialog::TRangeDialog(const std::string& Name, QWidget* Parent, QRect EditPlace, QRect ErrorPlace,
                           const char* CurCaption, const char* MaxCaption, QPoint ButtonsPlace)
    : TDDialog(Name, Parent) {
  FEditInput = new QLineEdit(this);
  FEditInput->setObjectName("EditInput");
  FEditInput->setGeometry(EditPlace);
  FEditInput->setMaxLength(15);
  // Buttons sit at a 50-pixel pitch with a 2-pixel gap, so N = 3 gives a left edge of
  // ButtonsPlace.x() + 150.
  const auto Place = [&](int32_t N) { return QRect(ButtonsPlace.x() + N * 50, ButtonsPlace.y(), 48, 18); };
  FButtonMin = MakeDialogButton(this, "ButtonMin", "&Min", Place(0));
  FButtonCur = MakeDialogButton(this, "ButtonCur", CurCaption, Place(1));
  FButtonDef = MakeDialogButton(this, "ButtonDef", "&Def", Place(2));
  FButtonMax = MakeDialogButton(this, "ButtonMax", MaxCaption, Place(3));
  FEditError = MakeErrorMemo(this, ErrorPlace);
  // textEdited fires only on user typing, not on setText, so ShowInEdit never re-enters this
  // handler.
  connect(FEditInput, &QLineEdit::textEdited, this, &TRangeDialog::EditInputChange);
  connect(FButtonMin, &QPushButton::clicked, this, [this] { SetNowVal(FMinVal); });
  connect(FButtonCur, &QPushButton::clicked, this, [this] { SetNowVal(FCurVal); });
  connect(FButtonDef, &QPushButton::clicked, this, [this] { SetNowVal(FDefVal); });
  connect(FButtonMax, &QPushButton::clicked, this, [this] { SetNowVal(FMaxVal); });
  ButtonApply().hide();
}

void TRangeDialog::Open(const std::string& Caption, int64_t Value, int64_t MinVal, int64_t DefVal, int64_t MaxVal,
                        TOnApplyValue OnApply) {
  // std::clamp needs low <= high, so an inverted range collapses to MinVal: 10..5 becomes 10..10.
  if (MaxVal < MinVal) MaxVal = MinVal;
  FMinVal = MinVal;
  FMaxVal = MaxVal;
  FDefVal = std::clamp(DefVal, MinVal, MaxVal);
  FCurVal = std::clamp(Value, MinVal, MaxVal);
  FNowVal = FCurVal;
  FOnApply = std::move(OnApply);
  SetCaption(DialogCaption(Caption));
  // The subclass learns the new range before Refresh calls NowValChanged.
  RangeChanged();
  FMessages.Clear();
  FEditError->clear();
  MarkErroneous(*FEditInput, false);
  ShowInEdit();
  Refresh();
  FEditInput->setFocus();
}

bool TRangeDialog::Run() {
  if (!FOnApply) return Execute();
  ShowLive();
  return true;
}

void TRangeDialog::Refresh() {
  FButtonMin->setEnabled(FNowVal != FMinVal);
  FButtonCur->setEnabled(FNowVal != FCurVal);
  FButtonDef->setEnabled(FNowVal != FDefVal);
  FButtonMax->setEnabled(FNowVal != FMaxVal);
  NowValChanged();
}

void TRangeDialog::ShowInEdit() {
  FEditInput->setText(QString::fromStdString(ValueText(FNowVal)));
  FEditInput->selectAll();
}

void TRangeDialog::EditInputChange(const QString& Text) {
  FNowVal = ReadText(Text.toStdString(), FMessages);
  FEditError->setPlainText(QString::fromStdString(FMessages.ToString()));
  MarkErroneous(*FEditInput, FMessages.Count() > 0);
  // Cleared so the next read starts empty.
  FMessages.Clear();
  Refresh();
  if (FOnApply) FOnApply(FNowVal);
}

void TRangeDialog::SetNowVal(int64_t Value) {
  FNowVal = Value;
  FEditError->clear();
  MarkErroneous(*FEditInput, false);
  Refresh();
  ShowInEdit();
  if (FOnApply) FOnApply(FNowVal);
}

void TRangeDialog::ButtonCancelClick() {
  // Sends the opening value back only when a different one was applied.
  if (Live() && FOnApply && FNowVal != FCurVal) FOnApply(FCurVal);
  CloseWith(false);
}
