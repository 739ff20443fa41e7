// TfGetInt and GetNumber: the dialog that asks for one whole number in a range. The value is
// typed as an expression (messages shown below it), moved on a track bar, stepped with spin
// arrows or set with the Min, Cur (value at opening), Def and Max buttons. With an apply
// callback the dialog runs live: it stays on top without blocking and sends every change to
// the callback at once; Cancel then sends the opening value back.
#pragma once

#include <QSlider>
#include <cstdint>
#include <functional>
#include <string>

#include "numbers/uParserMsg.h"
#include "settings/uDDialog.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

using TOnApplyInt = std::function<void(int64_t Value)>;

class TfGetInt : public TDDialog {
  Q_OBJECT

 public:
  explicit TfGetInt(QWidget* Parent = nullptr);

  // Prepares the dialog for one question (see GetNumber); it is shown by the caller.
  void Open(const std::string& Caption, int64_t Value, int64_t MinVal, int64_t DefVal, int64_t MaxVal,
            TOnApplyInt OnApply);

  int64_t NowVal() const { return FNowVal; }
  int64_t MinVal() const { return FMinVal; }
  int64_t MaxVal() const { return FMaxVal; }
  int64_t CurVal() const { return FCurVal; }

  QLineEdit& EditInput() { return *FEditInput; }
  QPlainTextEdit& EditError() { return *FEditError; }
  QSlider& TrackBar() { return *FTrackBar; }
  TUpDown& UpDown() { return *FUpDown; }
  QPushButton& ButtonMin() { return *FButtonMin; }
  QPushButton& ButtonCur() { return *FButtonCur; }
  QPushButton& ButtonDef() { return *FButtonDef; }
  QPushButton& ButtonMax() { return *FButtonMax; }
  QLabel& LabelNow() { return *FLabelNow; }
  QLabel& LabelMin() { return *FLabelMin; }
  QLabel& LabelMax() { return *FLabelMax; }

  void ButtonCancelClick() override;

 private:
  void EditInputChange(const QString& Text);
  void TrackBarChange(int Position);
  // Sets the now-value from a button or an arrow, shows it in the edit and applies it.
  void SetNowVal(int64_t Value);
  // Buttons, the now-value label and the track position follow the now-value.
  void UpdateView();
  void ShowInEdit();
  void Apply();

  TParserMessages FMessages;
  int64_t FMinVal = 0, FCurVal = 0, FDefVal = 0, FMaxVal = 0, FNowVal = 0;
  TOnApplyInt FOnApply;
  QLineEdit* FEditInput = nullptr;
  TUpDown* FUpDown = nullptr;
  QPushButton* FButtonMin = nullptr;
  QPushButton* FButtonCur = nullptr;
  QPushButton* FButtonDef = nullptr;
  QPushButton* FButtonMax = nullptr;
  QLabel* FLabelNow = nullptr;
  QPlainTextEdit* FEditError = nullptr;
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
