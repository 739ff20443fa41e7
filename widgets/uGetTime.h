// TfGetTime and GetTime: the dialog that asks for a time span in milliseconds within a range.
// The span is typed as an expression in seconds ("1:30", "2*45"), or set part by part with the
// hour, minute, second and millisecond track bars and spin arrows, or with the Min, Cur, Def
// and Max buttons. With an apply callback it runs live as the number dialog does.
#pragma once

#include <QSlider>
#include <array>
#include <cstdint>
#include <string>

#include "widgets/uRangeDialog.h"

class QLabel;

using TOnApplyTime = TOnApplyValue;

class TfGetTime : public TRangeDialog {
  Q_OBJECT

 public:
  // The parts of a span, each with its row of controls: hours, minutes, seconds, milliseconds.
  enum TPart : uint8_t { tpHours, tpMinutes, tpSeconds, tpMilliseconds };
  // The milliseconds one step of each part's spin arrows adds or takes.
  static constexpr std::array<int64_t, 4> PartSteps = {3600000, 60000, 1000, 100};

  explicit TfGetTime(QWidget* Parent = nullptr);

  QSlider& TrackBar(TPart Part) { return *FRows[Part].TrackBar; }
  QLabel& ValueLabel(TPart Part) { return *FRows[Part].Label; }
  TUpDown& SpinButton(TPart Part) { return *FRows[Part].Spin; }

 protected:
  void RangeChanged() override;
  void NowValChanged() override;
  std::string ValueText(int64_t Value) const override;
  int64_t ReadText(const std::string& Text, TParserMessages& Messages) const override;

 private:
  struct TPartRow {
    QSlider* TrackBar = nullptr;
    QLabel* Label = nullptr;
    TUpDown* Spin = nullptr;
  };

  void TrackBarChange();
  void Step(TPart Part, bool Up);

  std::array<TPartRow, 4> FRows;
};

// Asks for a span in MinVal..MaxVal milliseconds as GetNumber asks for a number.
bool GetTime(const std::string& Caption, int32_t& Value, int32_t MinVal, int32_t DefVal, int32_t MaxVal,
             TOnApplyTime OnApply = {});
// The time dialog, created on first use and kept (nullptr before).
TfGetTime* GetTimeDialog();
