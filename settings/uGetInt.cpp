/*
 * Runs a dialog that picks a whole number between a minimum and a maximum through an edit box,
 * up/down arrows, Min/Cur/Def/Max buttons and a slider. Open clamps the bounds and the start
 * value, then fills the controls. Every input path sets FNowVal, refreshes the other controls and
 * passes the value to Apply. With an apply callback the dialog is live: each change is applied at
 * once, and Cancel sends back the start value. GetNumber reuses one dialog held in GDialog and
 * runs it live or modal.
 */
#include "settings/uGetInt.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>
#include <limits>

#include "foundation/uTranslate.h"
#include "graphics/uImageFiles.h"
#include "numbers/uInputFormat.h"
#include "numbers/uOutputFormat.h"

namespace {

QPointer<TfGetInt> GDialog;

// Caps the span used for tick spacing, so (Width + 19) / 20 stays well inside int.
constexpr int64_t MaxTrackWidth = 0x3FFFFFFF;

// The slider works in int, so values outside int's range sit at its ends.
int TrackValue(int64_t V) {
  return static_cast<int>(std::clamp<int64_t>(V, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

QString Plain(int64_t V) { return QString::number(V); }

}  // namespace

TfGetInt::TfGetInt(QWidget* Parent) : TDDialog("fGetInt", Parent) {
  FEditInput = new QLineEdit(this);
  FEditInput->setObjectName("EditInput");
  FEditInput->setGeometry(8, 24, 96, 21);
  FEditInput->setMaxLength(15);
  MakeDialogLabel(this, "LabelInput", "&Value", {8, 8}, FEditInput);
  // The arrows step by one and stop at FMinVal and FMaxVal.
  FUpDown = new TUpDown(
      this, "UpDown", [this] { if (FNowVal < FMaxVal) SetNowVal(FNowVal + 1); },
      [this] { if (FNowVal > FMinVal) SetNowVal(FNowVal - 1); });
  FUpDown->setGeometry(104, 24, 17, 21);
  FButtonMin = MakeDialogButton(this, "ButtonMin", "&Min", {127, 25, 48, 18});
  FButtonCur = MakeDialogButton(this, "ButtonCur", "C&ur", {177, 25, 48, 18});
  FButtonDef = MakeDialogButton(this, "ButtonDef", "&Def", {227, 25, 48, 18});
  FButtonMax = MakeDialogButton(this, "ButtonMax", "M&ax", {277, 25, 48, 18});
  FLabelNow = MakeDialogLabel(this, "LabelNow", "", {8, 47});
  FEditError = MakeErrorMemo(this, {8, 62, 321, 33});
  FTrackBar = new QSlider(Qt::Horizontal, this);
  FTrackBar->setObjectName("TrackBar");
  FTrackBar->setGeometry(8, 104, 320, 26);
  FTrackBar->setTickPosition(QSlider::TicksBelow);
  FLabelMin = MakeDialogLabel(this, "LabelMin", "", {8, 132});
  FLabelMax = MakeDialogLabel(this, "LabelMax", "", {8, 132});
  FLabelMax->setAlignment(Qt::AlignRight);
  FLabelMax->setGeometry(168, 132, 160, FLabelMax->height());

  connect(FEditInput, &QLineEdit::textEdited, this, &TfGetInt::EditInputChange);
  connect(FTrackBar, &QSlider::valueChanged, this, &TfGetInt::TrackBarChange);
  connect(FButtonMin, &QPushButton::clicked, this, [this] { SetNowVal(FMinVal); });
  connect(FButtonCur, &QPushButton::clicked, this, [this] { SetNowVal(FCurVal); });
  connect(FButtonDef, &QPushButton::clicked, this, [this] { SetNowVal(FDefVal); });
  connect(FButtonMax, &QPushButton::clicked, this, [this] { SetNowVal(FMaxVal); });

  ButtonApply().hide();
  setFixedSize(335, 193);
  LayoutButtons(FTrackBar);
  FinishCreate();
}

void TfGetInt::Open(const std::string& Caption, int64_t Value, int64_t MinVal, int64_t DefVal, int64_t MaxVal,
                    TOnApplyInt OnApply) {
  // An inverted range collapses to MinVal, e.g. Min 10, Max 3 gives 10..10, so every clamp below
  // has a valid range.
  if (MaxVal < MinVal) MaxVal = MinVal;
  FMinVal = MinVal;
  FMaxVal = MaxVal;
  FDefVal = std::clamp(DefVal, MinVal, MaxVal);
  FCurVal = std::clamp(Value, MinVal, MaxVal);
  FNowVal = FCurVal;
  FOnApply = std::move(OnApply);
  SetCaption(DialogCaption(Caption));
  FLabelMin->setText(Plain(MinVal));
  FLabelMin->adjustSize();
  FLabelMax->setText(Plain(MaxVal));

  // Without the blocker, setRange could emit valueChanged and TrackBarChange would overwrite
  // FNowVal and apply it before the edit box is filled.
  const QSignalBlocker Blocker(FTrackBar);
  const int64_t Width = std::min(MaxVal - MinVal, MaxTrackWidth);
  // About twenty ticks over the range: Min 0, Max 100 gives (100 + 19) / 20 = 5; Min = Max gives
  // 0, so the page step is held at 1.
  const int Frequency = static_cast<int>((Width + 19) / 20);
  FTrackBar->setTickInterval(Frequency);
  FTrackBar->setPageStep(std::max(Frequency, 1));
  FTrackBar->setRange(TrackValue(MinVal), TrackValue(MaxVal));
  FMessages.Clear();
  FEditError->clear();
  MarkErroneous(*FEditInput, false);
  ShowInEdit();
  UpdateView();
  FEditInput->setFocus();
}

void TfGetInt::UpdateView() {
  FButtonMin->setEnabled(FNowVal != FMinVal);
  FButtonCur->setEnabled(FNowVal != FCurVal);
  FButtonDef->setEnabled(FNowVal != FDefVal);
  FButtonMax->setEnabled(FNowVal != FMaxVal);
  FLabelNow->setText(Plain(FNowVal));
  FLabelNow->adjustSize();
  // Keeps setValue from calling TrackBarChange back, which would apply and rewrite the edit box.
  const QSignalBlocker Blocker(FTrackBar);
  FTrackBar->setValue(TrackValue(FNowVal));
}

void TfGetInt::ShowInEdit() {
  FEditInput->setText(QString::fromStdString(FormatNumber(FNowVal, nfLocale)));
  FEditInput->selectAll();
}

void TfGetInt::EditInputChange(const QString& Text) {
  // The text being typed is not rewritten (no ShowInEdit), only the other controls; the messages
  // are cleared after they are shown so the next parse starts empty.
  FNowVal = ParseInt64Value(Text.toStdString(), ifDisplay, FMinVal, &FMessages, 1, FMaxVal, FNowVal);
  FEditError->setPlainText(QString::fromStdString(FMessages.ToString()));
  MarkErroneous(*FEditInput, FMessages.Count() > 0);
  FMessages.Clear();
  UpdateView();
  Apply();
}

void TfGetInt::TrackBarChange(int Position) {
  FNowVal = Position;
  UpdateView();
  ShowInEdit();
  Apply();
}

// Values from the buttons and arrows are valid, so any error from typed text is cleared.
void TfGetInt::SetNowVal(int64_t Value) {
  FNowVal = Value;
  FEditError->clear();
  MarkErroneous(*FEditInput, false);
  UpdateView();
  ShowInEdit();
  Apply();
}

void TfGetInt::Apply() {
  if (FOnApply) FOnApply(FNowVal);
}

void TfGetInt::ButtonCancelClick() {
  // In live mode a changed value has already been applied, so Cancel applies the start value
  // again.
  if (Live() && FOnApply && FNowVal != FCurVal) FOnApply(FCurVal);
  CloseWith(false);
}

TfGetInt* GetIntDialog() { return GDialog.data(); }

bool GetNumber(const std::string& Caption, int64_t& Value, int64_t MinVal, int64_t DefVal, int64_t MaxVal,
               TOnApplyInt OnApply) {
  TfGetInt& Dialog = KeptDialog(GDialog);
  // Read before OnApply is moved into the dialog, which empties this copy.
  const bool Live = static_cast<bool>(OnApply);
  Dialog.Open(Caption, Value, MinVal, DefVal, MaxVal, std::move(OnApply));
  // A live dialog returns at once; its values reach the caller only through OnApply.
  if (Live) {
    Dialog.ShowLive();
    return true;
  }
  if (!Dialog.Execute()) return false;
  Value = Dialog.NowVal();
  return true;
}

bool GetNumber(const std::string& Caption, int32_t& Value, int32_t MinVal, int32_t DefVal, int32_t MaxVal,
               TOnApplyInt OnApply) {
  int64_t Wide = Value;  // a modal answer lies in MinVal..MaxVal, so it fits
  const bool Result = GetNumber(Caption, Wide, MinVal, DefVal, MaxVal, std::move(OnApply));
  Value = static_cast<int32_t>(Wide);
  return Result;
}

void InstallPictureNumberQuery() {
  // Lets picture code ask for a number through this dialog, modally, as no apply callback is
  // given.
  SetPictureNumberQuery([](const std::string& Title, int32_t Min, int32_t Default, int32_t Max, int32_t& Value) {
    return GetNumber(Title, Value, Min, Default, Max);
  });
}
