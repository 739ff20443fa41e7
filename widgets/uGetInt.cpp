/*
 * Implements the number dialog on top of TRangeDialog, which holds the range and the present value
 * and calls the RangeChanged and NowValChanged overrides. This file adds spin arrows, a
 * present-value label, a slider and min/max labels. The slider sets the value through SetNowVal.
 * The overrides set the slider back with its signals blocked, so the update does not loop.
 * GetNumber reuses the one kept instance; the int32 overload widens to int64 and narrows the
 * answer back.
 */
#include "widgets/uGetInt.h"

#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <limits>

#include "graphics/uImageFiles.h"
#include "numbers/uInputFormat.h"
#include "numbers/uOutputFormat.h"

namespace {

QPointer<TfGetInt> GDialog;

// Caps the span used for tick spacing so the interval fits in an int.
constexpr int64_t MaxTrackWidth = 0x3FFFFFFF;

// A track position: values beyond the 32-bit range show at its ends.
int TrackValue(int64_t V) {
  return static_cast<int>(std::clamp<int64_t>(V, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

TfGetInt::TfGetInt(QWidget* Parent)
    : TRangeDialog("fGetInt", Parent, {8, 24, 96, 21}, {8, 62, 321, 33}, "C&ur", "M&ax", {127, 25}) {
  MakeDialogLabel(this, "LabelInput", "&Value", {8, 8}, &EditInput());
  // The arrows step by one and stop at the range ends.
  FUpDown = new TUpDown(
      this, "UpDown", [this] { if (NowVal() < MaxVal()) SetNowVal(NowVal() + 1); },
      [this] { if (NowVal() > MinVal()) SetNowVal(NowVal() - 1); });
  FUpDown->setGeometry(104, 24, 17, 21);
  FLabelNow = MakeDialogLabel(this, "LabelNow", "", {8, 47});
  FTrackBar = new QSlider(Qt::Horizontal, this);
  FTrackBar->setObjectName("TrackBar");
  FTrackBar->setGeometry(8, 104, 320, 26);
  FTrackBar->setTickPosition(QSlider::TicksBelow);
  FLabelMin = MakeDialogLabel(this, "LabelMin", "", {8, 132});
  FLabelMax = MakeDialogLabel(this, "LabelMax", "", {8, 132});
  FLabelMax->setAlignment(Qt::AlignRight);
  FLabelMax->setGeometry(168, 132, 160, FLabelMax->height());
  connect(FTrackBar, &QSlider::valueChanged, this, [this](int Position) { SetNowVal(Position); });
  setFixedSize(335, 193);
  LayoutButtons(FTrackBar);
  FinishCreate();
}

// The tick interval is a twentieth of the span, rounded up: 0..100 gives 5 and 0..1 gives 1. A
// zero span gives interval 0, while the page step stays at least 1.
void TfGetInt::RangeChanged() {
  FLabelMin->setText(QString::number(MinVal()));
  FLabelMin->adjustSize();
  FLabelMax->setText(QString::number(MaxVal()));
  const QSignalBlocker Blocker(FTrackBar);
  const int64_t Width = std::min(MaxVal() - MinVal(), MaxTrackWidth);
  const int Frequency = static_cast<int>((Width + 19) / 20);
  FTrackBar->setTickInterval(Frequency);
  FTrackBar->setPageStep(std::max(Frequency, 1));
  FTrackBar->setRange(TrackValue(MinVal()), TrackValue(MaxVal()));
}

void TfGetInt::NowValChanged() {
  FLabelNow->setText(QString::number(NowVal()));
  FLabelNow->adjustSize();
  const QSignalBlocker Blocker(FTrackBar);
  FTrackBar->setValue(TrackValue(NowVal()));
}

std::string TfGetInt::ValueText(int64_t Value) const { return FormatNumber(Value, nfLocale); }

int64_t TfGetInt::ReadText(const std::string& Text, TParserMessages& Messages) const {
  return ParseInt64Value(Text, ifDisplay, MinVal(), &Messages, 1, MaxVal(), NowVal());
}

TfGetInt* GetIntDialog() { return GDialog.data(); }

// In live use Value is left untouched and the answer goes to OnApply only.
bool GetNumber(const std::string& Caption, int64_t& Value, int64_t MinVal, int64_t DefVal, int64_t MaxVal,
               TOnApplyInt OnApply) {
  TfGetInt& Dialog = KeptDialog(GDialog);
  const bool Live = static_cast<bool>(OnApply);
  Dialog.Open(Caption, Value, MinVal, DefVal, MaxVal, std::move(OnApply));
  if (!Dialog.Run()) return false;
  if (!Live) Value = Dialog.NowVal();
  return true;
}

bool GetNumber(const std::string& Caption, int32_t& Value, int32_t MinVal, int32_t DefVal, int32_t MaxVal,
               TOnApplyInt OnApply) {
  int64_t Wide = Value;  // a modal answer lies in MinVal..MaxVal, so it fits
  const bool Result = GetNumber(Caption, Wide, MinVal, DefVal, MaxVal, std::move(OnApply));
  Value = static_cast<int32_t>(Wide);
  return Result;
}

// Calls the int32 overload without an apply callback, which is the modal use.
void InstallPictureNumberQuery() {
  SetPictureNumberQuery([](const std::string& Title, int32_t Min, int32_t Default, int32_t Max, int32_t& Value) {
    return GetNumber(Title, Value, Min, Default, Max);
  });
}
