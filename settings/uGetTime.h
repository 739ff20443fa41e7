// TfGetTime and GetTime: the dialog that asks for a time span in milliseconds within a range.
// The span is typed as an expression in seconds ("1:30", "2*45"), or set part by part with the
// hour, minute, second and millisecond track bars and spin arrows, or with the Min, Cur, Def
// and Max buttons. With an apply callback it runs live as the number dialog does.
#pragma once

#include <QSlider>
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "numbers/uParserMsg.h"
#include "settings/uDDialog.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

using TOnApplyTime = std::function<void(int64_t Milliseconds)>;

class TfGetTime : public TDDialog {
  Q_OBJECT

 public:
  // The parts of a span, each with its row of controls: hours, minutes, seconds, milliseconds.
  enum TPart : uint8_t { tpHours, tpMinutes, tpSeconds, tpMilliseconds };
  // The milliseconds one step of each part's spin arrows adds or takes.
  static constexpr std::array<int64_t, 4> PartSteps = {3600000, 60000, 1000, 100};

  explicit TfGetTime(QWidget* Parent = nullptr);

  // Prepares the dialog for one question (see GetTime); it is shown by the caller.
  void Open(const std::string& Caption, int64_t Value, int64_t MinVal, int64_t DefVal, int64_t MaxVal,
            TOnApplyTime OnApply);

  int64_t NowVal() const { return FNowVal; }
  QLineEdit& EditInput() { return *FEditInput; }
  QPlainTextEdit& EditError() { return *FEditError; }
  QSlider& TrackBar(TPart Part) { return *FRows[Part].TrackBar; }
  QLabel& ValueLabel(TPart Part) { return *FRows[Part].Label; }
  TUpDown& SpinButton(TPart Part) { return *FRows[Part].Spin; }
  QPushButton& ButtonMin() { return *FButtonMin; }
  QPushButton& ButtonCur() { return *FButtonCur; }
  QPushButton& ButtonDef() { return *FButtonDef; }
  QPushButton& ButtonMax() { return *FButtonMax; }

  void ButtonCancelClick() override;

 private:
  struct TPartRow {
    QSlider* TrackBar = nullptr;
    QLabel* Label = nullptr;
    TUpDown* Spin = nullptr;
  };

  void EditInputChange(const QString& Text);
  void TrackBarChange();
  void Step(TPart Part, bool Up);
  void SetNowVal(int64_t Value);
  void UpdateView();
  void ShowInEdit();
  void Apply();

  TParserMessages FMessages;
  int64_t FMinVal = 0, FCurVal = 0, FDefVal = 0, FMaxVal = 0, FNowVal = 0;
  TOnApplyTime FOnApply;
  QLineEdit* FEditInput = nullptr;
  QPushButton* FButtonMin = nullptr;
  QPushButton* FButtonCur = nullptr;
  QPushButton* FButtonDef = nullptr;
  QPushButton* FButtonMax = nullptr;
  QPlainTextEdit* FEditError = nullptr;
  std::array<TPartRow, 4> FRows;
};

// Asks for a span in MinVal..MaxVal milliseconds as GetNumber asks for a number.
bool GetTime(const std::string& Caption, int32_t& Value, int32_t MinVal, int32_t DefVal, int32_t MaxVal,
             TOnApplyTime OnApply = {});
// The time dialog, created on first use and kept (nullptr before).
TfGetTime* GetTimeDialog();
