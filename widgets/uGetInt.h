// TfGetInt and GetNumber: the dialog that asks for one whole number in a range. The value is
// typed as an expression (messages shown below it), moved on a track bar, stepped with spin
// arrows or set with the Min, Cur (value at opening), Def and Max buttons. With an apply
// callback the dialog runs live: it stays on top without blocking and sends every change to
// the callback at once; Cancel then sends the opening value back.
#pragma once

#include <QSlider>
#include <cstdint>
#include <string>

#include "widgets/uRangeDialog.h"

class QLabel;

using TOnApplyInt = TOnApplyValue;

class TfGetInt : public TRangeDialog {
  Q_OBJECT

 public:
  explicit TfGetInt(QWidget* Parent = nullptr);

  QSlider& TrackBar() { return *FTrackBar; }
  TUpDown& UpDown() { return *FUpDown; }
  QLabel& LabelNow() { return *FLabelNow; }
  QLabel& LabelMin() { return *FLabelMin; }
  QLabel& LabelMax() { return *FLabelMax; }

 protected:
  void RangeChanged() override;
  void NowValChanged() override;
  std::string ValueText(int64_t Value) const override;
  int64_t ReadText(const std::string& Text, TParserMessages& Messages) const override;

 private:
  TUpDown* FUpDown = nullptr;
  QLabel* FLabelNow = nullptr;
  QSlider* FTrackBar = nullptr;
  QLabel* FLabelMin = nullptr;
  QLabel* FLabelMax = nullptr;
};

// Asks for a whole number in MinVal..MaxVal (MaxVal below MinVal counts as MinVal), starting
// from Value (clamped); DefVal is clamped likewise. Modal use (no OnApply): true and Value set
// when closed with OK. Live use (OnApply given): shown on top without blocking, true at once,
// Value untouched; the value reaches the caller through OnApply only.
bool GetNumber(const std::string& Caption, int64_t& Value, int64_t MinVal, int64_t DefVal, int64_t MaxVal,
               TOnApplyInt OnApply = {});
bool GetNumber(const std::string& Caption, int32_t& Value, int32_t MinVal, int32_t DefVal, int32_t MaxVal,
               TOnApplyInt OnApply = {});
// The number dialog, created on first use and kept (nullptr before).
TfGetInt* GetIntDialog();

// Makes the number dialog answer the picture files' number questions (the JPEG quality).
void InstallPictureNumberQuery();
