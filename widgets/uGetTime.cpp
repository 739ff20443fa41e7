/*
 * Edits a millisecond span through four rows of controls (hours, minutes, seconds, thousandths),
 * each with a track bar, a value label and spin arrows, on top of the range dialog's text field
 * and buttons. RangeChanged sets each track bar's range from MaxVal, and NowValChanged splits
 * NowVal into parts for the labels and bars. A moved bar adds all four bars back into one value
 * through TrackBarChange, and the arrows add or take PartSteps through Step. GetTime opens the
 * single kept dialog and runs it.
 */
#include "widgets/uGetTime.h"

#include <QLabel>
#include <algorithm>

#include "settings/uOptionText.h"

namespace {

// Held through QPointer, so it reads nullptr again once the kept dialog is deleted; GetTimeDialog
// returns it as it is.
QPointer<TfGetTime> GDialog;

constexpr int64_t Hour = 3600000;
constexpr int64_t Minute = 60000;
constexpr int64_t Second = 1000;
constexpr std::array<const char*, 4> PartNames = {"H", "M", "S", "D"};
// The parts' labels, in the order of PartNames.
constexpr std::array<const char*, 4> PartCaptions = {"Hours", "Minutes", "Seconds", "Thousandths"};

}  // namespace

// Built in two passes: every part label is made first, so the bars of all rows can share one left
// edge after the widest label.
TfGetTime::TfGetTime(QWidget* Parent)
    : TRangeDialog("fGetTime", Parent, {8, 8, 130, 21}, {8, 40, 346, 33}, "&Cur", "&Max", {150, 9}) {
  // The track bars begin after the widest part label, as its language writes it.
  std::array<QLabel*, 4> PartLabels{};
  int TrackLeft = 28;
  for (size_t i = 0; i < FRows.size(); ++i) {
    PartLabels[i] = MakeDialogLabel(this, (std::string("LabelPart") + PartNames[i]).c_str(), PartCaptions[i],
                                    {8, 88 + 42 * static_cast<int>(i)});
    // Label at x 8 plus a 4-pixel gap: a 60-pixel label gives 72, and the bars then take 278 - 72
    // = 206 pixels.
    TrackLeft = std::max(TrackLeft, 8 + PartLabels[i]->width() + 4);
  }
  for (size_t i = 0; i < FRows.size(); ++i) {
    const int Top = 82 + 42 * static_cast<int>(i);
    const auto Part = static_cast<TPart>(i);
    TPartRow& Row = FRows[i];
    Row.TrackBar = new QSlider(Qt::Horizontal, this);
    Row.TrackBar->setObjectName(QString("TrackBar") + PartNames[i]);
    Row.TrackBar->setGeometry(TrackLeft, Top, 278 - TrackLeft, 30);
    Row.TrackBar->setTickPosition(QSlider::TicksBelow);
    PartLabels[i]->setBuddy(Row.TrackBar);
    Row.Label = MakeDialogLabel(this, (std::string("Label") + PartNames[i]).c_str(), "", {0, 0});
    Row.Label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Row.Label->setGeometry(282, Top + 4, 48, 21);
    Row.Spin = new TUpDown(
        this, (std::string("SpinButton") + PartNames[i]).c_str(), [this, Part] { Step(Part, true); },
        [this, Part] { Step(Part, false); });
    Row.Spin->setGeometry(334, Top + 4, 17, 21);
    // Each bar's change recomputes the span from all four bars, not only the moved one.
    connect(Row.TrackBar, &QSlider::valueChanged, this, [this] { TrackBarChange(); });
  }
  FRows[tpMinutes].TrackBar->setPageStep(10);
  FRows[tpSeconds].TrackBar->setPageStep(10);
  FRows[tpMilliseconds].TrackBar->setPageStep(10);
  FRows[tpMilliseconds].TrackBar->setTickInterval(10);
  setFixedSize(362, 283);
  LayoutButtons(FRows[tpMilliseconds].TrackBar);
  FinishCreate();
}

// Track ranges: a part covers the whole range when the range ends below its next unit.
void TfGetTime::RangeChanged() {
  const int64_t Max = MaxVal();
  // Example with Max = 90000 (1.5 minutes): hours 0..0, minutes 0..1 since Max < Hour, seconds
  // 0..59, thousandths 0..1000. With Max = 500 only the last bar moves, over MinVal..500.
  const int HourRange = static_cast<int>(Max / Hour);
  const std::array<std::pair<int, int>, 4> Ranges = {{
      {0, HourRange},
      {0, Max < Hour ? static_cast<int>(Max / Minute) : 59},
      {0, Max < Minute ? static_cast<int>(Max / Second) : 59},
      Max < Second ? std::pair<int, int>{static_cast<int>(MinVal()), static_cast<int>(Max)}
                   : std::pair<int, int>{0, 1000},
  }};
  for (size_t i = 0; i < FRows.size(); ++i) {
    // setRange may clamp a bar's value; blocking keeps that clamp from reaching TrackBarChange and
    // changing NowVal.
    const QSignalBlocker Blocker(FRows[i].TrackBar);
    FRows[i].TrackBar->setRange(Ranges[i].first, Ranges[i].second);
  }
  // Above 112 hours the hour bar shows no tick marks.
  FRows[tpHours].TrackBar->setTickPosition(HourRange < 113 ? QSlider::TicksBelow : QSlider::NoTicks);
}

void TfGetTime::NowValChanged() {
  const int64_t Now = NowVal();
  // Example: Now = 5025123 splits into 1 hour, 23 minutes, 45 seconds and 123 thousandths.
  const std::array<int64_t, 4> Parts = {Now / Hour, Now % Hour / Minute, Now % Minute / Second, Now % Second};
  for (size_t i = 0; i < FRows.size(); ++i) {
    FRows[i].Label->setText(QString::number(Parts[i]));
    // Setting the bars from NowVal must not run TrackBarChange, which would set NowVal again from
    // the bars.
    const QSignalBlocker Blocker(FRows[i].TrackBar);
    FRows[i].TrackBar->setValue(static_cast<int>(Parts[i]));
  }
}

std::string TfGetTime::ValueText(int64_t Value) const { return DurationText(Value, MaxVal() >= Hour, true); }

// An unreadable text keeps the present value, so nothing typed so far is lost.
int64_t TfGetTime::ReadText(const std::string& Text, TParserMessages& Messages) const {
  return ReadDuration(Text, MinVal(), NowVal(), MaxVal(), Messages);
}

void TfGetTime::TrackBarChange() {
  // The sum is clamped because the bars together can exceed the range, e.g. 59 minutes 59 seconds
  // when MaxVal is less.
  const int64_t Sum = FRows[tpHours].TrackBar->value() * Hour + FRows[tpMinutes].TrackBar->value() * Minute +
                      FRows[tpSeconds].TrackBar->value() * Second + FRows[tpMilliseconds].TrackBar->value();
  SetNowVal(std::clamp(Sum, MinVal(), MaxVal()));
}

void TfGetTime::Step(TPart Part, bool Up) {
  const int64_t Size = PartSteps[Part];
  // Stops at the bound instead of passing it: Now 59500, MaxVal 60000 and a seconds step of 1000
  // give 60000.
  if (Up)
    SetNowVal(NowVal() > MaxVal() - Size ? MaxVal() : NowVal() + Size);
  else
    SetNowVal(NowVal() < MinVal() + Size ? MinVal() : NowVal() - Size);
}

TfGetTime* GetTimeDialog() { return GDialog.data(); }

bool GetTime(const std::string& Caption, int32_t& Value, int32_t MinVal, int32_t DefVal, int32_t MaxVal,
             TOnApplyTime OnApply) {
  TfGetTime& Dialog = KeptDialog(GDialog);
  // Read before OnApply is moved into Open.
  const bool Live = static_cast<bool>(OnApply);
  Dialog.Open(Caption, Value, MinVal, DefVal, MaxVal, std::move(OnApply));
  if (!Dialog.Run()) return false;
  // With an apply callback, Value is not written here.
  if (!Live) Value = static_cast<int32_t>(Dialog.NowVal());  // within MinVal..MaxVal
  return true;
}
