/*
 * Builds and runs the time-span dialog: a text edit, Min/Cur/Def/Max buttons, an error memo, and
 * one row per part (track bar, value label, spin arrows) for hours, minutes, seconds and
 * milliseconds. Open clamps the range and the value and sets each track's range. Each later change
 * lands in FNowVal. Typing goes through EditInputChange; a track, an arrow or a button goes
 * through SetNowVal. UpdateView then splits FNowVal back into the parts, and Apply passes it to
 * the callback when one is set. GetTime reuses one kept dialog for every question.
 */
#include "settings/uGetTime.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>

#include "settings/uOptionText.h"

namespace {

// A QPointer, so it reads as nullptr before the dialog exists and again after the dialog is
// destroyed; GetTimeDialog returns it as it stands.
QPointer<TfGetTime> GDialog;

// Milliseconds per hour, minute and second; UpdateView divides and takes remainders by these to
// split FNowVal into parts.
constexpr int64_t Hour = 3600000;
constexpr int64_t Minute = 60000;
constexpr int64_t Second = 1000;
// Part letters in TPart order, used in each row's widget names and as the caption beside each
// track.
constexpr std::array<const char*, 4> PartNames = {"H", "M", "S", "D"};

}  // namespace

TfGetTime::TfGetTime(QWidget* Parent) : TDDialog("fGetTime", Parent) {
  FEditInput = new QLineEdit(this);
  FEditInput->setObjectName("EditInput");
  FEditInput->setGeometry(8, 8, 130, 21);
  FEditInput->setMaxLength(15);
  FButtonMin = MakeDialogButton(this, "ButtonMin", "&Min", {146, 9, 48, 18});
  FButtonCur = MakeDialogButton(this, "ButtonCur", "&Cur", {198, 9, 48, 18});
  FButtonDef = MakeDialogButton(this, "ButtonDef", "&Def", {250, 9, 48, 18});
  FButtonMax = MakeDialogButton(this, "ButtonMax", "&Max", {302, 9, 48, 18});
  FEditError = MakeErrorMemo(this, {8, 40, 346, 33});
  // Rows lie 42 pixels apart; each spin lambda captures its own Part, so Step knows which entry of
  // PartSteps to use.
  for (size_t i = 0; i < FRows.size(); ++i) {
    const int Top = 82 + 42 * static_cast<int>(i);
    const auto Part = static_cast<TPart>(i);
    TPartRow& Row = FRows[i];
    Row.TrackBar = new QSlider(Qt::Horizontal, this);
    Row.TrackBar->setObjectName(QString("TrackBar") + PartNames[i]);
    Row.TrackBar->setGeometry(28, Top, 250, 30);
    Row.TrackBar->setTickPosition(QSlider::TicksBelow);
    MakeDialogLabel(this, (std::string("LabelPart") + PartNames[i]).c_str(), PartNames[i], {8, Top + 6},
                    Row.TrackBar);
    Row.Label = MakeDialogLabel(this, (std::string("Label") + PartNames[i]).c_str(), "", {0, 0});
    Row.Label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Row.Label->setGeometry(282, Top + 4, 48, 21);
    Row.Spin = new TUpDown(
        this, (std::string("SpinButton") + PartNames[i]).c_str(), [this, Part] { Step(Part, true); },
        [this, Part] { Step(Part, false); });
    Row.Spin->setGeometry(334, Top + 4, 17, 21);
    // All four tracks share one handler, which rebuilds the whole span from every track rather
    // than from the one that moved.
    connect(Row.TrackBar, &QSlider::valueChanged, this, [this] { TrackBarChange(); });
  }
  // Paging moves minutes, seconds and milliseconds by 10 units; the millisecond track also gets a
  // tick every 10.
  FRows[tpMinutes].TrackBar->setPageStep(10);
  FRows[tpSeconds].TrackBar->setPageStep(10);
  FRows[tpMilliseconds].TrackBar->setPageStep(10);
  FRows[tpMilliseconds].TrackBar->setTickInterval(10);

  // textEdited fires only on user edits, so the setText in ShowInEdit does not loop back into
  // EditInputChange.
  connect(FEditInput, &QLineEdit::textEdited, this, &TfGetTime::EditInputChange);
  connect(FButtonMin, &QPushButton::clicked, this, [this] { SetNowVal(FMinVal); });
  connect(FButtonCur, &QPushButton::clicked, this, [this] { SetNowVal(FCurVal); });
  connect(FButtonDef, &QPushButton::clicked, this, [this] { SetNowVal(FDefVal); });
  connect(FButtonMax, &QPushButton::clicked, this, [this] { SetNowVal(FMaxVal); });

  // The Apply button stays hidden; every change already reaches the callback through Apply.
  ButtonApply().hide();
  setFixedSize(362, 283);
  LayoutButtons(FRows[tpMilliseconds].TrackBar);
  FinishCreate();
}

void TfGetTime::Open(const std::string& Caption, int64_t Value, int64_t MinVal, int64_t DefVal, int64_t MaxVal,
                     TOnApplyTime OnApply) {
  // An inverted range collapses to MinVal, so each std::clamp below gets a lower bound no greater
  // than its upper bound, as std::clamp requires.
  if (MaxVal < MinVal) MaxVal = MinVal;
  FMinVal = MinVal;
  FMaxVal = MaxVal;
  FDefVal = std::clamp(DefVal, MinVal, MaxVal);
  FCurVal = std::clamp(Value, MinVal, MaxVal);
  FNowVal = FCurVal;
  FOnApply = std::move(OnApply);
  SetCaption(DialogCaption(Caption));

  // Track ranges: a part covers the whole range when the range ends below its next unit.
  const int HourRange = static_cast<int>(MaxVal / Hour);
  // Example: MaxVal 90000 (1:30) gives hours 0..0, minutes 0..1 (90000 < Hour, 90000 / 60000 = 1),
  // seconds 0..59 and milliseconds 0..1000; with MaxVal 500 the millisecond track spans
  // MinVal..500.
  const std::array<std::pair<int, int>, 4> Ranges = {{
      {0, HourRange},
      {0, MaxVal < Hour ? static_cast<int>(MaxVal / Minute) : 59},
      {0, MaxVal < Minute ? static_cast<int>(MaxVal / Second) : 59},
      MaxVal < Second ? std::pair<int, int>{static_cast<int>(MinVal), static_cast<int>(MaxVal)}
                      : std::pair<int, int>{0, 1000},
  }};
  for (size_t i = 0; i < FRows.size(); ++i) {
    // Blocked because setRange may move a track's value, which would fire TrackBarChange and
    // overwrite FNowVal before it is shown.
    const QSignalBlocker Blocker(FRows[i].TrackBar);
    FRows[i].TrackBar->setRange(Ranges[i].first, Ranges[i].second);
  }
  FRows[tpHours].TrackBar->setTickPosition(HourRange < 113 ? QSlider::TicksBelow : QSlider::NoTicks);
  // Messages, error text and error mark from the previous question are cleared before the new
  // value is shown.
  FMessages.Clear();
  FEditError->clear();
  MarkErroneous(*FEditInput, false);
  ShowInEdit();
  UpdateView();
  FEditInput->setFocus();
}

void TfGetTime::UpdateView() {
  FButtonMin->setEnabled(FNowVal != FMinVal);
  FButtonCur->setEnabled(FNowVal != FCurVal);
  FButtonDef->setEnabled(FNowVal != FDefVal);
  FButtonMax->setEnabled(FNowVal != FMaxVal);
  // Example: FNowVal 5025500 gives 1 hour, then 1425500 / 60000 = 23 minutes, 45500 / 1000 = 45
  // seconds and 500 milliseconds.
  const std::array<int64_t, 4> Parts = {FNowVal / Hour, FNowVal % Hour / Minute, FNowVal % Minute / Second,
                                        FNowVal % Second};
  for (size_t i = 0; i < FRows.size(); ++i) {
    FRows[i].Label->setText(QString::number(Parts[i]));
    // Blocked so that placing a track at its part does not re-enter TrackBarChange.
    const QSignalBlocker Blocker(FRows[i].TrackBar);
    FRows[i].TrackBar->setValue(static_cast<int>(Parts[i]));
  }
}

void TfGetTime::ShowInEdit() {
  // Hours appear once the range reaches an hour; the whole text is selected so that typing
  // replaces it.
  FEditInput->setText(QString::fromStdString(DurationText(FNowVal, FMaxVal >= Hour, true)));
  FEditInput->selectAll();
}

void TfGetTime::EditInputChange(const QString& Text) {
  // An unreadable text keeps the present value, so nothing typed so far is lost.
  FNowVal = ReadDuration(Text.toStdString(), FMinVal, FNowVal, FMaxVal, FMessages);
  // Messages are shown and the edit is marked while any exist; the list is then cleared so the
  // next keystroke starts empty.
  FEditError->setPlainText(QString::fromStdString(FMessages.ToString()));
  MarkErroneous(*FEditInput, FMessages.Count() > 0);
  FMessages.Clear();
  // ShowInEdit is not called here, so the typed text stays as written while the labels and tracks
  // follow the value read from it.
  UpdateView();
  Apply();
}

void TfGetTime::TrackBarChange() {
  // The track combination can exceed the range, so the sum is clamped: with MaxVal 90000, minute 1
  // and second 59 give 119000, which becomes 90000.
  const int64_t Sum = FRows[tpHours].TrackBar->value() * Hour + FRows[tpMinutes].TrackBar->value() * Minute +
                      FRows[tpSeconds].TrackBar->value() * Second + FRows[tpMilliseconds].TrackBar->value();
  SetNowVal(std::clamp(Sum, FMinVal, FMaxVal));
}

void TfGetTime::Step(TPart Part, bool Up) {
  // The bound is compared with FNowVal before stepping, so the result stops at the limit; with
  // MaxVal 60000, 59500 stepped up by a second exceeds 59000 and gives 60000.
  const int64_t Size = PartSteps[Part];
  if (Up)
    SetNowVal(FNowVal > FMaxVal - Size ? FMaxVal : FNowVal + Size);
  else
    SetNowVal(FNowVal < FMinVal + Size ? FMinVal : FNowVal - Size);
}

void TfGetTime::SetNowVal(int64_t Value) {
  FNowVal = Value;
  // Each value that arrives here comes from a bound or a clamp, so any error mark left from typing
  // is dropped and the edit is rewritten to the value.
  FEditError->clear();
  MarkErroneous(*FEditInput, false);
  UpdateView();
  ShowInEdit();
  Apply();
}

void TfGetTime::Apply() {
  // Without a callback (modal use) the value stays in FNowVal until GetTime reads NowVal after OK.
  if (FOnApply) FOnApply(FNowVal);
}

void TfGetTime::ButtonCancelClick() {
  // In live use the callback already holds the changed value, so Cancel sends back the opening
  // value; nothing is sent if the value never changed.
  if (Live() && FOnApply && FNowVal != FCurVal) FOnApply(FCurVal);
  CloseWith(false);
}

TfGetTime* GetTimeDialog() { return GDialog.data(); }

bool GetTime(const std::string& Caption, int32_t& Value, int32_t MinVal, int32_t DefVal, int32_t MaxVal,
             TOnApplyTime OnApply) {
  TfGetTime& Dialog = KeptDialog(GDialog);
  // Read before OnApply is moved into the dialog, after which the moved-from function can no
  // longer be relied on.
  const bool Live = static_cast<bool>(OnApply);
  Dialog.Open(Caption, Value, MinVal, DefVal, MaxVal, std::move(OnApply));
  if (Live) {
    Dialog.ShowLive();
    return true;
  }
  if (!Dialog.Execute()) return false;
  Value = static_cast<int32_t>(Dialog.NowVal());  // within MinVal..MaxVal
  return true;
}
