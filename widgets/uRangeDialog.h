// TRangeDialog: the common part of the number and time dialogs. It holds the range (minimum,
// value at opening, default, maximum) and the now-value, the input edit with its message
// field, and the Min, Cur, Def and Max buttons (each enabled while the now-value differs from
// its value). Typing reads the text (messages shown, the edit marked), every change is sent
// to the apply callback, and Cancel in live use sends the opening value back.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "numbers/uParserMsg.h"
#include "widgets/uDDialog.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

using TOnApplyValue = std::function<void(int64_t Value)>;

class TRangeDialog : public TDDialog {
  Q_OBJECT

 public:
  int64_t NowVal() const { return FNowVal; }
  int64_t MinVal() const { return FMinVal; }
  int64_t MaxVal() const { return FMaxVal; }
  int64_t CurVal() const { return FCurVal; }

  QLineEdit& EditInput() { return *FEditInput; }
  QPlainTextEdit& EditError() { return *FEditError; }
  QPushButton& ButtonMin() { return *FButtonMin; }
  QPushButton& ButtonCur() { return *FButtonCur; }
  QPushButton& ButtonDef() { return *FButtonDef; }
  QPushButton& ButtonMax() { return *FButtonMax; }

  // Prepares one question: MaxVal below MinVal counts as MinVal, Value and DefVal are clamped
  // into the range; the caption loses its access-key marks. Shown by the caller.
  void Open(const std::string& Caption, int64_t Value, int64_t MinVal, int64_t DefVal, int64_t MaxVal,
            TOnApplyValue OnApply);
  // Shows the dialog live when it has an apply callback (true at once), else modally.
  bool Run();

  void ButtonCancelClick() override;

 protected:
  // The places of the edit and the message field, the Cur and Max captions, and the left and
  // top of the row of the four buttons (48 x 18 each) are the dialog's own.
  TRangeDialog(const std::string& Name, QWidget* Parent, QRect EditPlace, QRect ErrorPlace, const char* CurCaption,
               const char* MaxCaption, QPoint ButtonsPlace);

  // A new now-value from a button, a track bar or the arrows: shown, then applied.
  void SetNowVal(int64_t Value);
  // Called after the range changed (Open) and after every change of the now-value.
  virtual void RangeChanged() {}
  virtual void NowValChanged() = 0;
  // The edit's text of a value, and a typed text read with the present value as default.
  virtual std::string ValueText(int64_t Value) const = 0;
  virtual int64_t ReadText(const std::string& Text, TParserMessages& Messages) const = 0;

 private:
  void EditInputChange(const QString& Text);
  void Refresh();
  void ShowInEdit();

  TParserMessages FMessages;
  int64_t FMinVal = 0, FCurVal = 0, FDefVal = 0, FMaxVal = 0, FNowVal = 0;
  TOnApplyValue FOnApply;
  QLineEdit* FEditInput = nullptr;
  QPlainTextEdit* FEditError = nullptr;
  QPushButton* FButtonMin = nullptr;
  QPushButton* FButtonCur = nullptr;
  QPushButton* FButtonDef = nullptr;
  QPushButton* FButtonMax = nullptr;
};
